// The firm standard in force for this window, as the shell delivers it (the whole state at every
// delivery): { author: { rule }, name?, toolStyles?, measureFormats?, subjects?, statuses? }.
// - Locked tool styles are forced on the tools and on every markup they draw.
// - Measurements are labelled with the display and precision the standard gives the unit system of
//   their scale (the scales module asks `labels`).
// - Under the author rule "initials", new and edited markups carry the initials of the author's name.
// The subject and status lists are kept for the shell; the native side refuses edits they forbid.

import { isObject } from '../core/bridge.mjs';
import * as M from '../markup/measure.mjs';

const IMPERIAL_UNITS = new Set(['in', 'ft', 'yd', 'mi']);

// The first letter or digit of each piece of the name (split at spaces, hyphens and tabs), upper-cased,
// of the first three pieces that have one: "Tova P Wren" gives "TPW".
export function initialsOf(name) {
  const out = [];
  for (const piece of String(name ?? '').split(/[ \-\t]+/)) {
    const first = piece.match(/[\p{L}\p{N}]/u);
    if (!first) continue;
    out.push(first[0].toUpperCase());
    if (out.length === 3) break;
  }
  return out.join('');
}

// The keys a locked tool entry forces: its style's (null values remove the key); a locked stroke
// without a colour of its own also sets the colour. Null for a tool that is not locked.
export function lockedStyleOf(standard, type) {
  const entry = isObject(standard?.toolStyles) ? standard.toolStyles[type] : null;
  if (!isObject(entry) || entry.locked !== true || !isObject(entry.style)) return null;
  const style = { ...entry.style };
  if (typeof style.stroke === 'string' && !('color' in style)) style.color = style.stroke;
  return style;
}

// The style with the forced keys put in.
export function forcedStyle(style, forced) {
  const out = { ...(isObject(style) ? style : {}) };
  for (const [k, v] of Object.entries(forced)) {
    if (v === null) delete out[k];
    else out[k] = v;
  }
  return out;
}

// The display and precision the standard gives a scale in `worldUnit`; null when it gives none.
export function labelsOf(standard, worldUnit) {
  const formats = standard?.measureFormats;
  if (!isObject(formats)) return null;
  const side = formats[IMPERIAL_UNITS.has(worldUnit) ? 'imperial' : 'metric'];
  if (!isObject(side)) return null;
  const labels = {};
  const display = M.labelDisplay(side.display);
  if (display) labels.display = display;
  if (Number.isInteger(side.precision) && side.precision >= 0) labels.precision = side.precision;
  return Object.keys(labels).length ? labels : null;
}

export function install(ctx) {
  let held = null;

  ctx.provideAuthorRule((name) => (held?.author?.rule === 'initials' ? initialsOf(name) : name));

  // A markup a tool draws takes its tool's locked style.
  ctx.on('commit', (puts) => {
    if (!held) return;
    for (let i = 0; i < puts.length; i++) {
      const r = puts[i];
      if (!r || ctx.model.get(r.id)) continue;
      const forced = lockedStyleOf(held, r.type);
      if (forced) puts[i] = { ...r, style: forcedStyle(r.style, forced) };
    }
  });

  // The tool chosen draws in its locked style from the start.
  let tool = null;
  function forceTool() {
    const forced = held && tool && lockedStyleOf(held, tool);
    if (forced) ctx.api.setStyle(forced);
  }
  ctx.on('tool', (id) => {
    tool = id;
    forceTool();
  });

  // Measurements take the new labels at once; the file is not changed by it.
  function relabel() {
    const puts = ctx.model.markups.filter((m) => M.measureKind(m.type)).map((m) => ({ record: ctx.derive(m) }));
    if (!puts.length) return;
    ctx.model.place(puts, []);
    ctx.changed(puts.map((p) => p.record.id), { dirty: false });
  }

  return {
    calls: {
      // The standard in force, replacing what was held; null for none.
      'standards.set'(standard) {
        if (standard !== null && !isObject(standard)) throw new Error('A standard is an object, or null for none.');
        held = standard === null ? null : structuredClone(standard);
        forceTool();
        relabel();
      },
      // What is held, as JSON text ("null" for none).
      'standards.get'() { return JSON.stringify(held); },
      // The measurement labels of a scale in `worldUnit`: { display?, precision? }, or null.
      'standards.labels'(worldUnit) { return labelsOf(held, worldUnit); },
    },
    messages: [],
  };
}
