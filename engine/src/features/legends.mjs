// Legends: a markup of type "legend" that draws, at the top right of a sheet, a table of the markups of
// that sheet (or of the whole document) grouped by subject, status, author, layer or space, with their
// swatches, counts and measurement totals. A live legend follows the markups: a change to them rebuilds
// its rows shortly after, outside the undo history (undoing the change rebuilds them again). A revision
// schedule (legend "kind" "revisions") belongs to the revisions feature and is left alone here.
//
// Calls: insertLegend(options) (answers the new legend's id), refreshLegend(id), flushLegends() (settles
// once the pending rebuilds are done).

import { isObject } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { helveticaMeasure } from '../markup/annotations.mjs';
import { normRect } from '../geometry/geometry.mjs';
import { legendRows, legendLayout, legendColumns } from '../geometry/legendTable.mjs';

const GROUPS = ['subject', 'status', 'author', 'layer', 'space'];
const MARGIN = 36;
const LIVE_DELAY_MS = 60;

const sameJson = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The options of a new legend, each falling back to its default.
export function legendOptions(options) {
  const o = isObject(options) ? options : {};
  return {
    title: typeof o.title === 'string' && o.title.trim() ? o.title : 'Legend',
    groupBy: GROUPS.includes(o.groupBy) ? o.groupBy : 'subject',
    scope: o.scope === 'document' ? 'document' : 'sheet',
    columns: legendColumns(o.columns),
  };
}

export function install(ctx) {
  const { model } = ctx;
  let measure = null;
  let timer = null;
  let work = Promise.resolve();

  const isLegend = (m) => !!m && m.type === 'legend' && isObject(m.legend) && m.legend.kind !== 'revisions';

  async function measurer() {
    if (!measure) measure = helveticaMeasure(await libs.pdfLib()).measure;
    return measure;
  }

  function sheetName(page) {
    const label = model.pages[page]?.label;
    return typeof label === 'string' && label.trim() ? `Sheet ${label.trim()}` : `Sheet ${page + 1}`;
  }

  // The legend with its rows, heading, table text and box made again from the markups now; its top
  // right corner stays where it is, so a legend at the top right of a sheet stays within its margin.
  function rebuilt(m, measureText) {
    const scope = m.legend.scope === 'document' ? 'document' : 'sheet';
    const records = model.markups.filter((r) => r.type !== 'legend' && (scope === 'document' || r.page === m.page));
    const groupBy = GROUPS.includes(m.legend.groupBy) ? m.legend.groupBy : 'subject';
    const legend = {
      ...m.legend,
      scope,
      groupBy,
      columns: legendColumns(m.legend.columns),
      live: m.legend.live !== false,
      scopeText: scope === 'document' ? 'All sheets' : sheetName(m.page),
      rows: legendRows(records, groupBy),
    };
    const layout = legendLayout(legend, measureText);
    const [, , x2, y2] = normRect(m.geometry?.rect || [0, 0, 0, 0]);
    const rect = [x2 - layout.width, y2 - layout.height, x2, y2].map((v) => Math.round(v * 100) / 100);
    const contents = [layout.title, legend.scopeText, ...legend.rows.map((r) => `${r.name}: ${r.count}`)].filter(Boolean).join('\n');
    return { ...m, legend, contents, geometry: { ...m.geometry, rect } };
  }

  const differs = (a, b) => !sameJson(a.legend, b.legend) || !sameJson(a.geometry, b.geometry) || a.contents !== b.contents;

  // Rebuilds the live legends that no longer match the markups, outside the undo history.
  async function followMarkups() {
    const measureText = await measurer();
    const puts = model.markups.filter((m) => isLegend(m) && m.legend.live !== false)
      .map((m) => [m, rebuilt(m, measureText)]).filter(([m, r]) => differs(m, r))
      .map(([, r]) => ({ record: ctx.derive(r) }));
    if (!puts.length) return;
    const ids = puts.map((p) => p.record.id);
    model.place(puts, []);
    model.note(ids);
    ctx.changed(ids);
  }

  function schedule() {
    if (timer !== null) return;
    timer = ctx.timers.setTimeout(() => {
      timer = null;
      work = work.then(followMarkups).catch((e) => ctx.post({ type: 'log', text: `legend update failed: ${e?.message || e}` }));
    }, LIVE_DELAY_MS);
  }

  ctx.on('reset', () => {
    if (timer !== null) ctx.timers.clearTimeout(timer);
    timer = null;
  });

  // Any change may change what the legends list, their own options included; a rebuild that changes
  // nothing writes nothing, so a legend's own update ends there.
  ctx.on('changed', () => {
    if (model.markups.some((m) => isLegend(m) && m.legend.live !== false)) schedule();
  });

  const calls = {
    // Adds a live legend with these options at the top right of the sheet shown; answers its id.
    async insertLegend(options) {
      ctx.document.requireEditable();
      const o = legendOptions(options);
      const page = ctx.view.current();
      ctx.document.requirePage(page);
      const measureText = await measurer();
      const size = model.pages[page] || {};
      const width = Number(size.width) > 0 ? Number(size.width) : 612;
      const height = Number(size.height) > 0 ? Number(size.height) : 792;
      const corner = [width - MARGIN, height - MARGIN];
      const record = ctx.newRecord('legend', page, { rect: [...corner, ...corner] }, {
        subject: 'Legend',
        style: { stroke: '#404040', width: 1, fill: '#FFFFFF', color: '#000000', fontSize: 9, opacity: 1 },
        legend: { ...o, fontSize: 9, live: true },
      });
      const placed = rebuilt(record, measureText);
      ctx.commit([ctx.derive(placed)], [], 'Insert Legend');
      ctx.select([placed.id]);
      return placed.id;
    },
    // Rebuilds one legend now, live or not, as one undo step.
    async refreshLegend(id) {
      ctx.document.requireEditable();
      const m = model.get(id);
      if (!isLegend(m)) throw new Error('There is no legend with that id.');
      const r = rebuilt(m, await measurer());
      if (differs(m, r)) ctx.commit([ctx.derive(ctx.touched(r))], [], 'Refresh Legend');
    },
    // Settles once the live legends have followed every change made so far.
    async flushLegends() {
      if (timer !== null) {
        ctx.timers.clearTimeout(timer);
        timer = null;
        work = work.then(followMarkups);
      }
      await work;
    },
  };

  return { calls, messages: [] };
}
