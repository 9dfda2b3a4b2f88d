// Redaction marks: the selected text, the text hits of a search, or a given area of a sheet, marked as
// markups of type "redact". The file keeps each as a standard redaction annotation (QuadPoints, IC,
// OverlayText) beside our own record, so other readers show the marks before they are applied. Nothing
// under a mark is removed by marking; applying the marks (redactApply.mjs) takes it out of a copy
// written whole, which is then checked.

import { isObject, messageOf } from '../core/bridge.mjs';
import { libs } from '../core/libs.mjs';
import { textMarkupGeometry } from '../core/textLayer.mjs';
import { normRect } from '../geometry/geometry.mjs';
import { toolTitle } from '../markup/toolCatalog.mjs';
import { redactDocument, readableUnderMarks } from '../pdf/redactApply.mjs';

// The style keys a mark takes from the shell; anything else is the tool's own.
const REDACT_STYLE_KEYS = ['fill', 'color', 'overlayText', 'stroke'];
const REDACT_HEX = /^#[0-9A-Fa-f]{6}$/;

export function redactStyleOf(style) {
  const out = {};
  if (!isObject(style)) return out;
  for (const key of REDACT_STYLE_KEYS) {
    const v = style[key];
    if (typeof v !== 'string') continue;
    if (key !== 'overlayText' && !REDACT_HEX.test(v)) continue;
    out[key] = key === 'overlayText' ? v : v.toUpperCase();
  }
  return out;
}

const isRect = (r) => Array.isArray(r) && r.length === 4 && r.every(Number.isFinite);

export function install(ctx) {
  let attachments = [];
  // The terms of the searches marked, first first, each once.
  let searched = [];

  ctx.on('reset', () => { attachments = []; searched = []; });
  ctx.on('opened', async ({ pdf, current }) => {
    try {
      const found = await pdf.getAttachments();
      if (!current()) return;
      attachments = Object.values(found || {}).map((a) => ({ name: String(a?.filename ?? ''), where: 'document' }))
        .filter((a) => a.name);
    } catch {
      attachments = [];
    }
  });

  // A new mark on sheet `page` over `geometry`, the tool's style with the shell's keys on top.
  function markRecord(page, geometry, style, contents = '') {
    const record = ctx.newRecord('redact', page, geometry, { contents });
    record.style = { ...(record.style || {}), ...redactStyleOf(style) };
    return ctx.derive(record);
  }

  function commitMarks(records) {
    if (!records.length) return;
    ctx.commit(records, [], toolTitle('redact'));
    ctx.select(records.map((r) => r.id));
  }

  return {
    calls: {
      // Marks the text selected on the sheets, one mark per sheet, a quadrilateral per line.
      'redact.markText'(style) {
        ctx.document.requireEditable();
        const parts = ctx.view.textSelection ? ctx.view.textSelection() : [];
        if (!parts.length) throw new Error('No text of the drawing is selected.');
        const records = parts.map(({ page, lines, text }) => markRecord(page, textMarkupGeometry(lines), style, text));
        commitMarks(records);
        ctx.view.clearTextSelection?.();
        return records.length;
      },
      // Finds `q` in the text of the sheets (never in markups) and marks every hit, in one undo step;
      // answers how many marks were made.
      async 'redact.markSearch'(q, o, s) {
        ctx.document.requireEditable();
        if (typeof q !== 'string' || !q) return 0;
        const options = { ...(isObject(o) ? o : {}), markups: false, text: true };
        const hits = await ctx.api.search(q, options);
        const records = (Array.isArray(hits) ? hits : [])
          .filter((h) => h && h.kind === 'text' && Number.isInteger(h.page) && isRect(h.rect))
          .map((h) => {
            const r = normRect(h.rect);
            return markRecord(h.page, { rect: r, lines: [r] }, s, q);
          });
        commitMarks(records);
        if (records.length && !searched.includes(q)) searched = [...searched, q];
        return records.length;
      },
      // Marks the find pane's hits as they were found: a symbol's box for a visual hit, the matched
      // words for a text hit; hits of markups, of another file or without a box are passed over. One
      // undo step; answers JSON text of the new marks' ids.
      'redact.markHits'(hits, s) {
        ctx.document.requireEditable();
        const records = (Array.isArray(hits) ? hits : [])
          .filter((h) => isObject(h) && (h.kind === 'visual' || h.kind === 'text') && Number.isInteger(h.page) &&
            h.page >= 0 && h.page < ctx.document.pageCount && isRect(h.rect))
          .map((h) => {
            const r = normRect(h.rect);
            if (h.kind === 'visual') return markRecord(h.page, { rect: r }, s);
            const words = typeof h.snippet === 'string' && Array.isArray(h.match) ? h.snippet.slice(h.match[0], h.match[1]) : '';
            return markRecord(h.page, { rect: r, lines: [r] }, s, words);
          });
        commitMarks(records);
        return JSON.stringify(records.map((r) => r.id));
      },
      // Marks an area given in sheet space: its rectangle, or the quadrilaterals' bounds.
      'redact.mark'(m) {
        ctx.document.requireEditable();
        if (!isObject(m)) throw new Error('A redaction mark needs a sheet and a rectangle.');
        const page = m.page ?? 0;
        ctx.document.requirePage(page);
        const lines = Array.isArray(m.quads) ? m.quads.filter(isRect).map(normRect) : [];
        let geometry;
        if (lines.length) geometry = textMarkupGeometry(lines);
        else if (isRect(m.rect)) geometry = { rect: normRect(m.rect) };
        else throw new Error('A redaction mark needs a "rect" of four numbers or "quads".');
        const style = { ...(isObject(m.style) ? m.style : {}) };
        for (const key of REDACT_STYLE_KEYS) if (typeof m[key] === 'string' && style[key] === undefined) style[key] = m[key];
        const record = markRecord(page, geometry, style);
        commitMarks([record]);
        return record.id;
      },
      'redact.count'() {
        return ctx.model.markups.filter((r) => r.type === 'redact').length;
      },
      // The files embedded in the document, as JSON text [{name, where}].
      'redact.embeddedFiles'() {
        return JSON.stringify(attachments);
      },
      // The terms of the searches marked for redaction, as JSON text.
      'redact.searches'() {
        return JSON.stringify(searched);
      },
      // Takes out of the document what lies under every redaction mark and paints the marks' areas; the
      // file is written whole (an appended update would keep the old revision). With "replace" it is
      // saved over the document's own file and opened again; otherwise it goes with the export flag to
      // the file the shell chose, and this document keeps its marks. Answers the report as JSON text.
      async 'redact.apply'(o) {
        ctx.document.requireEditable();
        const options = isObject(o) ? o : {};
        const marks = ctx.model.markups.filter((r) => r.type === 'redact');
        if (!marks.length) throw new Error('There are no redaction marks to apply.');
        const lib = await libs.pdfLib();
        // The document as a save would write it, but for new marks: every redaction annotation goes.
        const pdf = await ctx.document.writtenDocument({ leaveOut: (m) => m.type === 'redact' });
        const report = await redactDocument(lib, pdf, marks, {
          removeMetadata: options.removeMetadata === true,
          removeEmbeddedFiles: options.removeEmbeddedFiles === true,
          terms: searched,
        });
        const bytes = await pdf.save({ useObjectStreams: false });
        // The written copy is read again: whatever text can still be read under a mark is said.
        let verification;
        try {
          const left = await readableUnderMarks(libs.pdfjs, bytes, marks, libs.worker ? { worker: libs.worker } : {});
          const warnings = new Set(report.warnings);
          for (const l of left) warnings.add(`Text can still be read under a mark on sheet ${l.page + 1}: \u201c${l.text}\u201d.`);
          report.warnings = [...warnings].sort();
          verification = left.length
            ? `The redacted file was checked: text can still be read under the marks in ${left.length} place${left.length === 1 ? '' : 's'}.`
            : 'The redacted file was checked: no text can be read under the marks.';
        } catch (e) {
          verification = `The redacted file could not be checked: ${messageOf(e)}`;
        }
        report.verification = verification;
        const replace = options.replace === true;
        const url = replace
          ? `${ctx.document.url}?mode=rewrite&reason=${encodeURIComponent('Redactions were applied.')}`
          : `${ctx.document.url}?export=1`;
        const response = await ctx.fetch(url, { method: 'PUT', body: bytes, headers: { 'Content-Type': 'application/pdf' }, cache: 'no-store' });
        if (!(response.status >= 200 && response.status < 300)) {
          let text = '';
          try { text = (await response.text()).trim(); } catch { text = ''; }
          throw new Error(text || `The redacted file could not be written (status ${response.status}).`);
        }
        if (replace) await ctx.document.open(ctx.document.url, { bytes });
        return JSON.stringify(report);
      },
    },
  };
}
