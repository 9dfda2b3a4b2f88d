// The calls the engine receives, noted when the page was opened for tests (viewer.html?record): a copy of
// the assembled interface whose every function notes its dotted name and its arguments, then runs.
// Calls the engine makes to itself go to the interface underneath and are not noted. `state` is data.

import { isObject } from './bridge.mjs';

export function recordCalls(api, recording) {
  const calls = [];
  const wrap = (obj, prefix) => {
    const out = {};
    for (const [name, value] of Object.entries(obj)) {
      if (typeof value === 'function') {
        const full = prefix + name;
        out[name] = function recorded(...args) {
          let copy;
          try { copy = JSON.parse(JSON.stringify(args)); } catch { copy = null; }
          calls.push({ name: full, args: copy });
          return value.apply(this, args);
        };
      } else if (isObject(value) && name !== 'state') {
        out[name] = wrap(value, `${prefix}${name}.`);
      } else {
        out[name] = value;
      }
    }
    return out;
  };
  const outer = recording ? wrap(api, '') : { ...api };
  outer.recordedCalls = () => JSON.stringify(calls);
  return outer;
}
