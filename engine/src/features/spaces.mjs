// Spaces: named, coloured regions of a sheet (rooms, zones). A space is a polygon annotation of the
// sheet that other readers show; its name and colour are kept in our record. A markup whose centre lies
// inside a space carries the space's name in "space", set as it is drawn, moved or edited and whenever
// the spaces change. The module reports the shown sheet's spaces to the shell ("spaces"), tells it of a
// space just drawn ("spaceAdded"), and finds rooms on the sheets' drawing to propose as spaces.

import * as G from '../geometry/geometry.mjs';
import { convert } from '../markup/measure.mjs';
import { closedRegions } from '../geometry/fill.mjs';
import { libs } from '../core/libs.mjs';

// The colours new spaces take in turn.
export const SPACE_COLOURS = ['#2563C9', '#E5007D', '#00A86B', '#FF6A00', '#7A3FD1', '#00A3C4'];

const HEX_COLOUR = /^#[0-9A-Fa-f]{6}$/;
// A room smaller than this, in square feet at the sheet's scale, is no room.
const SMALLEST_ROOM_SQFT = 20;
// On a sheet without a scale, a room is at least a square inch of paper.
const SMALLEST_ROOM_PAPER_SQPT = 72 * 72;
// Rooms are found on the sheet drawn at this many pixels a point.
const ROOMS_RASTER_SCALE = 1;

const spaceName = (v) => (typeof v === 'string' ? v : '');
const centreOf = (record) => {
  const b = G.bbox(record.geometry);
  return b ? [(b[0] + b[2]) / 2, (b[1] + b[3]) / 2] : null;
};

// The name a space gets from text: line breaks and runs of blanks become one blank, trimmed.
export function tidyName(text) {
  return String(text ?? '').replace(/\s+/g, ' ').trim();
}

// The area of a room in square feet, or null when the measure is in no length unit.
function squareFeet(measure) {
  const unit = typeof measure?.unit === 'string' ? measure.unit.replace(/^sq /, '') : '';
  try {
    const f = convert(1, unit, 'ft');
    return Number.isFinite(f) ? measure.value * f * f : null;
  } catch {
    return null;
  }
}

// Rooms are looked for on this many sheets at once: each sheet drawn waits with its pixels (4 bytes a
// square point at most) for its turn on a worker.
const ROOMS_AHEAD = 3;

// Workers that find closed regions (regionsWorker.mjs), kept while sheets come to them one after
// another and let go after this long without one.
const REGIONS_WORKERS = 2;
const REGIONS_WORKER_IDLE_MS = 20000;
const regionsWorkers = [];  // { worker, idle, waiting: [{ resolve, reject }] }

function regionsWorker() {
  if (regionsWorkers.length >= REGIONS_WORKERS) return regionsWorkers.reduce((a, b) => (b.waiting.length < a.waiting.length ? b : a));
  const worker = new Worker(new URL('../geometry/regionsWorker.mjs', import.meta.url), { type: 'module' });
  const kept = { worker, idle: null, waiting: [] };
  const release = () => {
    const at = regionsWorkers.indexOf(kept);
    if (at >= 0) regionsWorkers.splice(at, 1);
    kept.worker.terminate();
  };
  worker.onmessage = (e) => {
    const next = kept.waiting.shift();
    if (!kept.waiting.length) kept.idle = setTimeout(release, REGIONS_WORKER_IDLE_MS);
    if (!next) return;
    if (e.data && e.data.ok) next.resolve(e.data.regions);
    else next.reject(new Error(`The rooms could not be found: ${e.data?.error || 'the worker failed'}.`));
  };
  worker.onerror = (e) => {
    release();
    for (const w of kept.waiting.splice(0)) w.reject(new Error(`The rooms could not be found: ${e.message || 'the worker failed'}.`));
  };
  regionsWorkers.push(kept);
  return kept;
}

// fill.mjs's closedRegions of `raster`, on a kept worker in the page (the raster's pixels go to it);
// in place under Node or where no worker starts.
export function regionsOff(raster, options) {
  if (libs.inNode || typeof Worker === 'undefined') return Promise.resolve(closedRegions(raster, options));
  let kept;
  try {
    kept = regionsWorker();
  } catch {
    return Promise.resolve(closedRegions(raster, options));
  }
  clearTimeout(kept.idle);
  return new Promise((resolve, reject) => {
    kept.waiting.push({ resolve, reject });
    const { width, height, data } = raster;
    kept.worker.postMessage({ width, height, data, gap: options.gap, minPixels: options.minPixels }, [data.buffer]);
  });
}

export function install(ctx) {
  const { model } = ctx;
  let visible = false;

  const spacesOn = (page) => model.markups.filter((m) => m.type === 'space' && m.page === page);
  const colourOf = (m) => (HEX_COLOUR.test(m.colour) ? m.colour : SPACE_COLOURS[0]);
  const entry = (m) => ({ id: m.id, name: spaceName(m.name), colour: colourOf(m) });

  // The space whose outline holds the centre of `record`, among `spaces` (the latest drawn wins).
  function spaceAt(record, spaces) {
    const c = centreOf(record);
    if (!c) return null;
    for (let i = spaces.length - 1; i >= 0; i--) {
      if (spaces[i].page === record.page && G.insidePolygon(c, spaces[i].geometry.points)) return spaces[i];
    }
    return null;
  }

  // A space just drawn with the space tool gets the next colour of its sheet and a name, and the shell
  // is asked to name it.
  ctx.on('commit', (puts) => {
    for (let i = 0; i < puts.length; i++) {
      const r = puts[i];
      if (r.type !== 'space' || model.has(r.id) || typeof r.name === 'string') continue;
      const count = spacesOn(r.page).length;
      puts[i] = ctx.derive({ ...r, name: `Space ${count + 1}`, colour: SPACE_COLOURS[count % SPACE_COLOURS.length] });
      ctx.timers.setTimeout(() => ctx.post({ type: 'spaceAdded', id: r.id, name: `Space ${count + 1}` }), 0);
    }
  });

  // Before an edit becomes a revision, in the same undo step: a markup drawn or moved takes the name of
  // the space it lies in (a name the user chose for it otherwise stays), and when spaces are made,
  // changed or removed, the markups under them, before or after, take the name of the space they now lie in.
  ctx.on('commit', (puts, removes) => {
    const gone = new Set(removes);
    const putIds = new Set(puts.map((r) => r.id));
    const after = new Map(model.markups.filter((m) => m.type === 'space' && !gone.has(m.id)).map((m) => [m.id, m]));
    const touched = [];  // the outlines of the spaces this edit makes, changes or removes, before and after
    for (const r of puts) {
      if (r.type !== 'space') continue;
      after.set(r.id, r);
      const before = model.get(r.id);
      touched.push(r);
      if (before) touched.push(before);
    }
    for (const id of removes) { const m = model.get(id); if (m && m.type === 'space') touched.push(m); }
    const spaces = [...after.values()];
    const named = (r) => {
      const s = spaceAt(r, spaces);
      return s ? spaceName(s.name) || null : null;
    };
    const renamed = (r, name) => (name === null ? withoutSpace(r) : { ...r, space: name });
    for (let i = 0; i < puts.length; i++) {
      const r = puts[i];
      if (r.type === 'space') continue;
      const before = model.get(r.id);
      const placed = !before || JSON.stringify(before.geometry) !== JSON.stringify(r.geometry) || r.page !== before.page;
      const under = touched.length && spaceAt(r, touched);
      if (!placed && !under) continue;
      const name = named(r);
      // A markup that comes with a space of its own (pasted, imported, written by another program) and
      // lies in no space keeps it.
      if (!before && name === null) continue;
      if ((r.space ?? null) !== name) puts[i] = renamed(r, name);
    }
    if (!touched.length) return;
    for (const m of model.markups) {
      if (m.type === 'space' || putIds.has(m.id) || gone.has(m.id) || !spaceAt(m, touched)) continue;
      const name = named(m);
      if ((m.space ?? null) !== name) puts.push(renamed(m, name));
    }
  });

  function withoutSpace(r) {
    const out = { ...r };
    delete out.space;
    return out;
  }

  // A space's record keeps its colour as the colour it is drawn in.
  ctx.on('record', (r) => {
    if (r.type !== 'space') return;
    // A space the space tool just drew has no name yet: it takes one as it is committed.
    if (r.name !== undefined) r.name = spaceName(r.name);
    r.colour = colourOf(r);
    r.style = { ...(r.style || {}), stroke: r.colour, fill: r.colour };
    r.contents = spaceName(r.name);
  });

  // The stage draws spaces only while they are shown or being drawn.
  ctx.provideHiding((record, tool) => record.type === 'space' && !visible && tool !== 'space');
  // Hidden spaces show while the space tool draws, and go again after.
  let lastTool = 'select';
  ctx.on('tool', (id) => {
    const was = lastTool;
    lastTool = id;
    if (visible || (was !== 'space' && id !== 'space')) return;
    const ids = model.markups.filter((m) => m.type === 'space').map((m) => m.id);
    if (ids.length) ctx.changed(ids, { dirty: false });
  });

  // ---- What the shell hears.

  // The shell starts each document with no spaces: it hears of them when that changes.
  const NONE = '[]';
  let lastReport = NONE;
  function report() {
    if (!ctx.document.pdf) return;
    const page = ctx.api.state.pageIndex;
    const spaces = spacesOn(page).map(entry);
    const text = JSON.stringify(spaces);
    if (text === lastReport) return;
    lastReport = text;
    ctx.post({ type: 'spaces', page, spaces });
  }
  ctx.on('changed', () => report());
  ctx.on('shown', () => report());
  ctx.on('opened', ({ current }) => {
    lastReport = NONE;
    Promise.resolve(ctx.document.loaded).then(() => { if (current()) report(); }, () => {});
  });
  ctx.on('reset', () => { lastReport = NONE; });

  function requireSpace(id) {
    const m = typeof id === 'string' ? model.get(id) : null;
    if (!m || m.type !== 'space') throw new Error(`There is no space "${String(id)}".`);
    return m;
  }

  // Lists of points of a polygon with at least three corners, in the sheet's points.
  function outlineOf(points) {
    if (!Array.isArray(points) || points.length < 3) return null;
    const pts = points.map((p) => (Array.isArray(p) ? [Number(p[0]), Number(p[1])] : [NaN, NaN]));
    return pts.every((p) => p.every(Number.isFinite)) ? pts.map((p) => p.map(G.round2)) : null;
  }

  // ---- Rooms.

  // The text of sheet `page` whose middle lies inside `points`, in reading order.
  function textInside(runs, points) {
    const inside = runs.filter((r) => G.insidePolygon([(r.rect[0] + r.rect[2]) / 2, (r.rect[1] + r.rect[3]) / 2], points));
    inside.sort((a, b) => (Math.abs(b.rect[3] - a.rect[3]) > 2 ? b.rect[3] - a.rect[3] : a.rect[0] - b.rect[0]));
    return tidyName(inside.map((r) => r.text).join(' '));
  }

  // A sheet drawn for its rooms, and its text: asked for together, while the sheets before are searched.
  function sheetOf(page) {
    const asked = Promise.all([ctx.view.sheetRaster(page, ROOMS_RASTER_SCALE), ctx.view.sheetText(page)]);
    asked.catch(() => {});  // a sheet asked for ahead is awaited, or dropped with the search
    return asked;
  }

  async function roomsOn(page, gap, asked) {
    const [raster, runs] = await asked;
    const scaled = ctx.pageRecord(page).scaleSet === true;
    // How many square points a pixel is, and the smallest room in pixels.
    const perPixel = 1 / (raster.scale * raster.scale);
    let smallest = SMALLEST_ROOM_PAPER_SQPT;
    if (scaled) {
      const probe = ctx.derive({ type: 'measureArea', page, geometry: { points: [[0, 0], [1, 0], [1, 1], [0, 1]] } });
      const sqft = squareFeet(probe.measure);
      if (sqft > 0) smallest = SMALLEST_ROOM_SQFT / sqft;
    }
    const regions = await regionsOff(raster, { gap: gap * raster.scale, minPixels: Math.max(1, Math.floor(smallest / perPixel)) });
    // The region around the plan (inside a sheet's frame) holds other regions: it is no room.
    const inner = (a, b) => a !== b && a.box[0] <= b.box[0] && a.box[1] <= b.box[1] && a.box[2] >= b.box[2] && a.box[3] >= b.box[3];
    const rooms = regions.filter((a) => !regions.some((b) => inner(a, b)));
    const existing = spacesOn(page);
    const label = ctx.pageRecord(page).label;
    const sheetLabel = typeof label === 'string' && label ? label : `Sheet ${page + 1}`;
    return rooms.map((room) => {
      const points = room.outline.map((q) => raster.toPdf(q).map(G.round2));
      const measured = ctx.derive({ type: 'measureArea', page, geometry: { points } });
      const name = textInside(runs, points) || `Room ${page + 1}.${rooms.indexOf(room) + 1}`;
      const proposal = { name, page, label: sheetLabel, areaText: measured.measureText || '', points };
      // A space already covers more than half of the room's pixels.
      const [bx1, by1, bx2] = room.box;
      const bw = bx2 - bx1 + 1;
      for (const s of existing) {
        let covered = 0;
        let total = 0;
        for (let i = 0; i < room.mask.length; i++) {
          if (!room.mask[i]) continue;
          total++;
          const x = (i % bw) + bx1 + 0.5;
          const y = Math.floor(i / bw) + by1 + 0.5;
          if (G.insidePolygon(raster.toPdf([x, y]), s.geometry.points)) covered++;
        }
        if (covered * 2 > total) {
          proposal.skip = 'already a Space';
          proposal.existing = spaceName(s.name);
          break;
        }
      }
      return proposal;
    });
  }

  return {
    calls: {
      'spaces.setVisible'(on) {
        if (typeof on !== 'boolean') throw new Error('spaces.setVisible needs true or false.');
        if (on === visible) return;
        visible = on;
        const ids = model.markups.filter((m) => m.type === 'space').map((m) => m.id);
        if (ids.length) ctx.changed(ids, { dirty: false });
      },
      'spaces.visible'() { return visible; },
      // The spaces of sheet `page` (the shown one when none is given): [{ id, name, colour }].
      'spaces.list'(page) {
        ctx.document.requireOpen();
        return spacesOn(Number.isInteger(page) ? page : ctx.api.state.pageIndex).map(entry);
      },
      'spaces.rename'(id, name) {
        ctx.document.requireEditable();
        const m = requireSpace(id);
        const tidy = tidyName(name);
        if (!tidy || tidy === m.name) return;
        ctx.commit([ctx.derive(ctx.touched({ ...m, name: tidy }))], [], 'Rename Space');
      },
      'spaces.remove'(ids) {
        ctx.document.requireEditable();
        const list = (Array.isArray(ids) ? ids : [ids]).filter((id) => typeof id === 'string' && model.get(id)?.type === 'space');
        if (list.length) ctx.commit([], [...new Set(list)], list.length === 1 ? 'Delete Space' : 'Delete Spaces');
      },
      // Puts the spaces of sheet `page` on every other sheet, in the same place, skipping a sheet that
      // has a space of the same name; one undo step. Answers how many it placed.
      'spaces.copyToAll'(page) {
        ctx.document.requireEditable();
        ctx.document.requirePage(page);
        const from = spacesOn(page);
        const puts = [];
        for (let k = 0; k < ctx.document.pageCount; k++) {
          if (k === page) continue;
          const names = new Set(spacesOn(k).map((s) => s.name));
          for (const s of from) {
            if (names.has(s.name)) continue;
            puts.push(ctx.newRecord('space', k, { points: s.geometry.points.map((p) => [...p]) }, { name: s.name, colour: s.colour, style: { ...s.style } }));
          }
        }
        if (puts.length) ctx.commit(puts, [], 'Copy Spaces to All Sheets');
        return puts.length;
      },
      // Makes a space of each { page, name, points, colour } as one undo step; answers the new spaces'
      // ids. An entry on no sheet of the document, or with fewer than three corners, is left out.
      'spaces.addMany'(list) {
        ctx.document.requireEditable();
        if (!Array.isArray(list)) throw new Error('spaces.addMany needs a list of spaces.');
        const puts = [];
        for (const item of list) {
          const page = item?.page;
          const points = outlineOf(item?.points);
          if (!Number.isInteger(page) || page < 0 || page >= ctx.document.pageCount || !points) continue;
          const colour = HEX_COLOUR.test(item.colour) ? item.colour : SPACE_COLOURS[puts.length % SPACE_COLOURS.length];
          puts.push(ctx.newRecord('space', page, { points }, { name: tidyName(item.name), colour }));
        }
        if (puts.length) ctx.commit(puts, [], puts.length === 1 ? 'Create Space' : 'Create Spaces');
        return puts.map((r) => r.id);
      },
      // Proposes a space for each room of the sheets `pages` ("all" or a list of indices): JSON text of
      // { proposals: [{ name, page, label, areaText, points, skip?, existing? }] }. Tells the shell its
      // progress after each sheet ("spacesFromRoomsProgress").
      async 'spaces.fromRooms'(options) {
        ctx.document.requireOpen();
        const asked = options?.pages;
        const count = ctx.document.pageCount;
        const pages = asked === 'all'
          ? Array.from({ length: count }, (_, i) => i)
          : (Array.isArray(asked) ? asked : []).filter((i) => Number.isInteger(i) && i >= 0 && i < count);
        const gap = Number(JSON.parse(ctx.api.preferences()).fillGap) || 0;
        const proposals = [];
        let done = 0;
        // Up to ROOMS_AHEAD sheets are drawn and searched at once; their rooms are taken in order.
        const found = new Array(pages.length);
        let started = 0;
        const start = () => {
          const k = started++;
          found[k] = roomsOn(pages[k], gap, sheetOf(pages[k]));
          found[k].catch(() => {});  // awaited in turn, or dropped with the search
        };
        while (started < Math.min(ROOMS_AHEAD, pages.length)) start();
        for (let k = 0; k < pages.length; k++) {
          const rooms = await found[k];
          found[k] = null;
          if (started < pages.length) start();
          proposals.push(...rooms);
          done++;
          ctx.post({ type: 'spacesFromRoomsProgress', done, total: pages.length, n: rooms.length });
        }
        return JSON.stringify({ proposals });
      },
    },
    messages: ['spaces', 'spaceAdded', 'spacesFromRoomsProgress'],
  };
}
