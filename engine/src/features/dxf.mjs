// Export to DXF: the markups of the sheet shown, or of every sheet with markups, as one DXF drawing
// each (dxfWriter.mjs writes them) for the shell to name and write.
//
// Call: exportDxf(o), o = { sheets: "all" | "current", layerBy: "subject" | "layer", sheetNames:
// { "<index>": label } }. Answers JSON text of { files: [{ text, sheet, page, units, markups, spaces,
// entities, layers, skipped, note? }] }, sheets in order; none when there is nothing to write.

import { isObject } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { helveticaMeasure } from '../markup/annotations.mjs';
import { dxfDrawing } from '../markup/dxfWriter.mjs';

export function install(ctx) {
  const { model } = ctx;
  let measure = null;

  function sheetName(i, names) {
    const given = isObject(names) && typeof names[String(i)] === 'string' ? names[String(i)].trim() : '';
    if (given) return given;
    const p = model.pages[i] || {};
    for (const key of ['label', 'sheet']) if (typeof p[key] === 'string' && p[key].trim()) return p[key].trim();
    return `Sheet ${i + 1}`;
  }

  async function exportDxf(o) {
    await ctx.document.loaded;
    ctx.document.requireOpen();
    const options = isObject(o) ? o : {};
    const layerBy = options.layerBy === 'subject' ? 'subject' : 'layer';
    if (!measure) measure = helveticaMeasure(await libs.pdfLib()).measure;
    const byPage = new Map();
    for (const m of model.markups) {
      if (!byPage.has(m.page)) byPage.set(m.page, []);
      byPage.get(m.page).push(m);
    }
    const pages = options.sheets === 'all' ? [...byPage.keys()].sort((a, b) => a - b) : [ctx.view.current()];
    const files = [];
    for (const page of pages) {
      const records = byPage.get(page) || [];
      if (!records.length || !model.pages[page]) continue;
      const scale = JSON.parse(await ctx.api.sheetScale(page));
      const { width, height } = model.pages[page];
      const sheet = sheetName(page, options.sheetNames);
      const drawing = dxfDrawing({ records, width, height, scale, layerBy, measure });
      const file = { ...drawing, sheet, page, spaces: 0 };
      if (drawing.units === 'pt') file.note = `${sheet} has no scale: it is written in points.`;
      files.push(file);
    }
    return JSON.stringify({ files });
  }

  return { calls: { exportDxf }, messages: [] };
}
