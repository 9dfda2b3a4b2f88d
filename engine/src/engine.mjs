// The engine behind window.quova, assembled in this one place: the core and the feature modules in the
// order they install; then the recorder wraps what was assembled.
// Options: those of createCore (core/core.mjs), and `recording` to note every call received.

import { createCore } from './core/core.mjs';
import { recordCalls } from './core/recorder.mjs';
import * as scales from './features/scales.mjs';
import * as tools from './features/tools.mjs';
import * as commands from './features/commands.mjs';
import * as sheets from './features/sheets.mjs';
import * as thumbnails from './features/thumbnails.mjs';
import * as outline from './features/outline.mjs';
import * as layers from './features/layers.mjs';
import * as toolsets from './features/toolsets.mjs';
import * as slipsheet from './features/slipsheet.mjs';
import * as ocr from './features/ocr.mjs';
import * as devtools from './features/devtools.mjs';
import * as view from './features/view.mjs';
import * as preferences from './features/preferences.mjs';
import * as textMarkup from './features/textMarkup.mjs';
import * as position from './features/position.mjs';
import * as columns from './features/columns.mjs';
import * as exports from './features/exports.mjs';
import * as editops from './features/editops.mjs';
import * as sequences from './features/sequences.mjs';
import * as history from './features/history.mjs';
import * as legends from './features/legends.mjs';
import * as clipboard from './features/clipboard.mjs';
import * as links from './features/links.mjs';
import * as viewsync from './features/viewsync.mjs';
import * as autolink from './features/autolink.mjs';
import * as digitalSignatures from './features/digitalSignatures.mjs';
import * as dxf from './features/dxf.mjs';
import * as batch from './features/batch.mjs';
import * as compare from './features/compare.mjs';
import * as forms from './features/forms.mjs';
import * as revisions from './features/revisions.mjs';
import * as print from './features/print.mjs';
import * as search from './features/search.mjs';
import * as pageTools from './features/pageTools.mjs';
import * as snapping from './features/snapping.mjs';
import * as paperEdits from './features/paperEdits.mjs';
import * as imagePages from './features/imagePages.mjs';
import * as sheetCrop from './features/sheetCrop.mjs';
import * as stampAll from './features/stampAll.mjs';
import * as stamps from './features/stamps.mjs';
import * as exchange from './features/exchange.mjs';
import * as optimize from './features/optimize.mjs';
import * as spaces from './features/spaces.mjs';
import * as overlay from './features/overlay.mjs';
import * as combine from './features/combine.mjs';
import * as revuProfile from './features/revuProfile.mjs';
import * as modelAdd from './features/modelAdd.mjs';
import * as sheetIndex from './features/sheetIndex.mjs';
import * as pdfa from './features/pdfa.mjs';
import * as sync from './features/sync.mjs';
import * as redaction from './features/redaction.mjs';
import * as headerFooter from './features/headerFooter.mjs';
import * as textIndex from './features/textIndex.mjs';
import * as liveSync from './features/liveSync.mjs';
import * as standards from './features/standards.mjs';
import * as presence from './features/presence.mjs';
import * as syncHistory from './features/syncHistory.mjs';
import * as flattening from './features/flattening.mjs';

// The feature modules, by the area each owns.
export const FEATURES = { scales, tools, commands, sheets, thumbnails, outline, layers, toolsets, slipsheet, ocr, devtools, view, preferences, textMarkup, position, columns, exports, editops, sequences,
  history,
  legends,
  clipboard,
  links,
  viewsync,
  autolink,
  digitalSignatures,
  dxf,
  batch,
  compare,
  forms,
  revisions,
  print,
  search,
  pageTools,
  snapping,
  paperEdits,
  imagePages,
  stamps,
  exchange,
  optimize,
  spaces,
  overlay,
  sheetCrop,
  stampAll,
  combine,
  pdfa,
  revuProfile,
  sheetIndex,
  sync,
  redaction,
  headerFooter,
  textIndex,
  liveSync,
  standards,
  modelAdd,
  presence,
  syncHistory,
  flattening,
};

// Builds the nested interface from owners' calls by dotted name ("ocr.preload" is api.ocr.preload).
// A name owned twice is a mistake of the assembly, found at once.
function assemble(owners) {
  const api = {};
  const owned = new Map();
  const messages = new Map();
  const put = (name, value, owner) => {
    if (owned.has(name)) throw new Error(`"${name}" is owned by both ${owned.get(name)} and ${owner}.`);
    owned.set(name, owner);
    const path = name.split('.');
    let at = api;
    for (const part of path.slice(0, -1)) {
      if (!Object.hasOwn(at, part)) at[part] = {};
      at = at[part];
    }
    at[path.at(-1)] = value;
  };
  for (const { owner, calls = {}, values = {}, messages: types = [] } of owners) {
    for (const [name, value] of Object.entries({ ...values, ...calls })) put(name, value, owner);
    for (const type of types) {
      if (messages.has(type)) throw new Error(`The message "${type}" is posted by both ${messages.get(type)} and ${owner}.`);
      messages.set(type, owner);
    }
  }
  return { api, owned, messages };
}

export function createEngine({ recording = false, ...options }) {
  const core = createCore(options);
  const owners = [{ owner: 'core', calls: core.calls, values: core.values, messages: core.messages }];
  for (const [owner, feature] of Object.entries(FEATURES)) owners.push({ owner, ...feature.install(core.context) });
  const { api, owned, messages } = assemble(owners);
  core.useInterface(api);

  return {
    api: recordCalls(api, recording),
    host: core.host,
    model: core.model,
    get loaded() { return core.loaded; },
    get saving() { return core.saving; },
    get dirty() { return core.dirty; },
    flushPush: core.flushPush,
    // Every call and value (dotted names) and every message type with the area that owns it.
    contract: {
      calls: [...owned].filter(([name]) => !Object.hasOwn(core.values, name)).map(([name, owner]) => ({ name, owner }))
        .concat({ name: 'recordedCalls', owner: 'core' }),
      values: Object.entries(core.values).flatMap(([name, value]) => [name, ...Object.keys(value).map((key) => `${name}.${key}`)])
        .map((name) => ({ name, owner: 'core' })),
      messages: [...messages].map(([type, owner]) => ({ type, owner })),
    },
  };
}
