// Recognised text: the words the shell read on sheets that are pictures only. The engine keeps them per
// sheet, with the user's corrections; names the sheets that have no text of their own; hands the words
// to the search and the text tools (`words`, `textItems` through ctx.api); writes them into the file as
// an invisible text layer; and gives
// them back to the shell as the document's sidecar text, which comes back unchanged at the next load.

// The sidecar text's format.
const OCR_FORMAT = 1;
// The page key that marks a text layer already written into a page, so a later save adds none.
const OCR_LAYER_KEY = 'QuovaTextLayer';
// The font the text layer is written in, under this resource name.
const OCR_FONT = 'QuovaOcrF1';
// The part of a sheet, as it is shown, where an automatic reading looks for the title block: the
// bottom right, this share of the sheet's width and height.
const OCR_TITLE_WIDTH = 0.4;
const OCR_TITLE_HEIGHT = 0.3;

const ocrIsQuad = (q) => Array.isArray(q) && q.length === 8 && q.every(Number.isFinite);

// A word as given: { text, quad, conf }; null when it is not one.
export function ocrWord(w) {
  if (!w || typeof w !== 'object' || typeof w.text !== 'string' || !w.text.trim() || !ocrIsQuad(w.quad)) return null;
  return { text: w.text, quad: w.quad.slice(), conf: Number.isFinite(w.conf) ? w.conf : 0 };
}

// The box [x1, y1, x2, y2] around a quad.
export function ocrBox(q) {
  const xs = [q[0], q[2], q[4], q[6]];
  const ys = [q[1], q[3], q[5], q[7]];
  return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
}

const ocrCentre = (q) => [(q[0] + q[2] + q[4] + q[6]) / 4, (q[1] + q[3] + q[5] + q[7]) / 4];
const ocrInside = ([x, y], [x1, y1, x2, y2]) => x >= x1 && x <= x2 && y >= y1 && y <= y2;

// The words of a sheet after a new reading: `fresh` replaces what was read before (within `region` only,
// when one was read); with `keep`, a word that lands where the user corrected one takes the correction
// (a removal removes it). Answer: { words, corrections }.
export function mergeWords(before, fresh, { keep = false, region = null } = {}) {
  const prior = before || { words: [], corrections: [] };
  const inRegion = (w) => !region || ocrInside(ocrCentre(w.quad), region);
  const words = prior.words.filter((w) => !inRegion(w));
  const corrections = keep ? prior.corrections.slice() : [];
  for (const w of fresh) {
    const c = corrections.find((k) => ocrInside(ocrCentre(w.quad), ocrBox(k.quad)));
    if (!c) words.push(w);
    else if (c.text) words.push({ ...w, text: c.text });
  }
  return { words, corrections };
}

// A pdf.js-like text item of a word ({ str, transform, width, height }), so that the search and the text
// tools read it as they read a sheet's own text.
export function ocrTextItem(w) {
  const [x0, y0, x1, y1, , , x3, y3] = w.quad;
  const width = Math.hypot(x1 - x0, y1 - y0);
  const height = Math.hypot(x3 - x0, y3 - y0) || 1;
  const u = width ? [(x1 - x0) / width, (y1 - y0) / width] : [1, 0];
  return { str: w.text, transform: [u[0] * height, u[1] * height, -u[1] * height, u[0] * height, x0, y0], width, height, hasEOL: true };
}

// The content stream of a sheet's invisible text: each word in render mode 3 (neither filled nor
// stroked), in the standard font at the height of its box, stretched to its width along its baseline.
// `encode` gives a word's text as the font's string and its width at size 1.
export function ocrLayerContent(words, encode) {
  const n = (v) => (Math.round(v * 1000) / 1000).toString();
  const out = ['q', 'BT', '3 Tr'];
  for (const w of words) {
    const [x0, y0, x1, y1, , , x3, y3] = w.quad;
    const width = Math.hypot(x1 - x0, y1 - y0);
    const height = Math.hypot(x3 - x0, y3 - y0);
    if (!(width > 0) || !(height > 0)) continue;
    const e = encode(w.text);
    if (!e || !(e.width > 0)) continue;
    const size = height;
    const u = [(x1 - x0) / width, (y1 - y0) / width];
    const stretch = (width / (e.width * size)) * 100;
    out.push(`/${OCR_FONT} ${n(size)} Tf`, `${n(stretch)} Tz`, `${n(u[0])} ${n(u[1])} ${n(-u[1])} ${n(u[0])} ${n(x0)} ${n(y0)} Tm`, `${e.hex} Tj`);
  }
  out.push('ET', 'Q');
  return out.join('\n');
}

// The title block's region of a sheet whose box is `view` ([x0, y0, x1, y1] in its PDF points) and which
// is shown turned by `rotate` degrees clockwise: the bottom right of the sheet as shown, in PDF points.
export function ocrTitleRegion(view, rotate) {
  const [x0, y0, x1, y1] = view;
  const w = x1 - x0;
  const h = y1 - y0;
  const turn = (((Math.round(Number(rotate) / 90) * 90) % 360) + 360) % 360;
  const r = (v) => Math.round(v * 100) / 100;
  // Shown upright, the sheet's bottom right is the file's right and bottom edges; each quarter turn
  // brings another corner there, with width and height swapped on the side.
  const corner = {
    0: [x1 - OCR_TITLE_WIDTH * w, y0, x1, y0 + OCR_TITLE_HEIGHT * h],
    90: [x1 - OCR_TITLE_HEIGHT * w, y1 - OCR_TITLE_WIDTH * h, x1, y1],
    180: [x0, y1 - OCR_TITLE_HEIGHT * h, x0 + OCR_TITLE_WIDTH * w, y1],
    270: [x0, y0, x0 + OCR_TITLE_HEIGHT * w, y0 + OCR_TITLE_WIDTH * h],
  }[turn];
  return corner.map(r);
}

// The word of `words` whose box holds the point [x, y] (PDF points), the smallest when boxes overlap;
// -1 when none does.
export function ocrWordAt(words, [x, y]) {
  let best = -1;
  let area = Infinity;
  words.forEach((w, k) => {
    const b = ocrBox(w.quad);
    const a = (b[2] - b[0]) * (b[3] - b[1]);
    if (ocrInside([x, y], b) && a < area) { best = k; area = a; }
  });
  return best;
}

// A user's correction of the word `k` of a sheet's { words, corrections }: `text` replaces the word, an
// empty text removes it. The correction is kept over the word's box (replacing one kept there before), so
// that a new reading with "keep" finds it. Answers the sheet's new { words, corrections }.
export function correctWord(entry, k, text) {
  const word = entry.words[k];
  if (!word) throw new Error(`There is no word ${k} on this sheet.`);
  const kept = typeof text === 'string' && text.trim() ? text.trim() : null;
  const corrections = entry.corrections.filter((c) => !ocrInside(ocrCentre(word.quad), ocrBox(c.quad)));
  corrections.push({ quad: word.quad.slice(), text: kept });
  const words = kept === null ? entry.words.filter((w, i) => i !== k) : entry.words.map((w, i) => (i === k ? { ...w, text: kept } : w));
  return { words, corrections };
}

export function install(ctx) {
  const { model } = ctx;
  let sheets = {};         // sheet index → { words, corrections }
  let preloaded = null;    // the sidecar's sheets, for the document opened next
  let layer = new Set();   // sheets whose text layer the next save writes
  let reviewing = false;   // the recognised words' boxes are shown, and a double-click corrects one
  let automatic = false;   // the shell reads title blocks of sheets without text on its own
  let asked = new Set();   // sheets of this document whose title block was asked for

  const pageCount = () => ctx.document.pageCount || model.pages.length;
  const indexOf = (sheet) => {
    const i = typeof sheet === 'number' ? sheet : (typeof sheet === 'string' && /^\d+$/.test(sheet) ? Number(sheet) : NaN);
    if (!Number.isInteger(i) || i < 0 || i >= pageCount()) throw new Error(`There is no sheet ${JSON.stringify(sheet)}.`);
    return i;
  };

  // One sheet's words and corrections as kept beside the drawing or handed on by the other pane.
  function sheetWordsOf(v) {
    const words = (Array.isArray(v.words) ? v.words : []).map(ocrWord).filter(Boolean);
    const corrections = (Array.isArray(v.corrections) ? v.corrections : [])
      .filter((c) => c && ocrIsQuad(c.quad) && (c.text === null || typeof c.text === 'string'))
      .map((c) => ({ quad: c.quad.slice(), text: c.text }));
    return { words, corrections };
  }

  function readSidecar(text) {
    if (typeof text !== 'string' || !text) return null;
    try {
      const parsed = JSON.parse(text);
      if (!parsed || typeof parsed !== 'object' || !parsed.sheets || typeof parsed.sheets !== 'object') return null;
      const out = {};
      for (const [k, v] of Object.entries(parsed.sheets)) {
        if (!/^\d+$/.test(k) || !v || typeof v !== 'object') continue;
        out[k] = sheetWordsOf(v);
      }
      return out;
    } catch {
      return null;
    }
  }

  ctx.on('reset', () => {
    sheets = preloaded || {};
    preloaded = null;
    layer = new Set();
    asked = new Set();
  });

  // What the stage shows of the words: their boxes while they are reviewed, their text for selection,
  // and the double-click that corrects one.
  const wordLayer = {
    boxes: (i) => (reviewing ? (sheets[i]?.words || []).map((w) => ({ rect: ocrBox(w.quad), text: w.text })) : []),
    textItems: (i) => (sheets[i]?.words || []).map(ocrTextItem),
    press(i, point, { double }) {
      if (!reviewing || !double || !sheets[i]) return false;
      const k = ocrWordAt(sheets[i].words, point);
      if (k < 0) return false;
      edit(i, k).catch((e) => ctx.post({ type: 'log', text: `word not corrected: ${e && e.message}` }));
      return true;
    },
  };
  ctx.view?.setWordLayer?.(wordLayer);
  const redraw = (i) => ctx.view?.wordsChanged?.(i);
  // A second stage on the document is handed a sheet's words when they change, and takes the other's.
  const share = (i) => ctx.shareSheet('words', i, sheets[i] || { words: [], corrections: [] });
  ctx.provideSheetTaker('words', (i, data) => {
    sheets[i] = sheetWordsOf(data && typeof data === 'object' ? data : {});
    redraw(i);
  });

  function correct(i, k, text) {
    sheets[i] = correctWord(sheets[i] || { words: [], corrections: [] }, k, text);
    redraw(i);
    share(i);
    ctx.post({ type: 'ocrEdited', sheet: String(i) });
  }

  // The in-page editor over the word; a changed text is the correction.
  async function edit(i, k) {
    const word = sheets[i].words[k];
    const box = ocrBox(word.quad);
    const text = await ctx.view.editRun(i, box, word.text, { size: Math.max(6, box[3] - box[1]), font: 'Helvetica' });
    if (text === null || text === undefined || text === word.text || sheets[i]?.words[k] !== word) return;
    correct(i, k, text);
  }

  // With automatic reading on, asks the shell once per sheet to read the title block of each sheet that
  // has no text of its own and no recognised words.
  async function wantTitleBlocks() {
    if (!automatic || !ctx.document.pdf) return;
    const generation = ctx.document.generation;
    const pages = [];
    for (let i = 0; i < pageCount(); i++) {
      if (asked.has(i) || sheets[i]?.words.length || !(await untexted(i))) continue;
      if (generation !== ctx.document.generation) return;
      asked.add(i);
      const r = await record(i);
      pages.push({ sheet: r.sheet, region: ocrTitleRegion(r.view, r.rotate) });
    }
    if (pages.length && automatic && generation === ctx.document.generation) ctx.post({ type: 'ocrWanted', pages });
  }
  const wantLater = () => wantTitleBlocks().catch((e) => ctx.post({ type: 'log', text: `title blocks not asked for: ${e && e.message}` }));
  ctx.on('opened', () => { wantLater(); });

  // Whether pdf.js reads no text on the sheet.
  async function untexted(i) {
    const page = await ctx.document.textPage(ctx.document.pdfPage(i));
    const { items } = await page.getTextContent();
    return !(items || []).some((it) => typeof it?.str === 'string' && it.str.trim());
  }

  async function record(i) {
    const page = await ctx.document.textPage(ctx.document.pdfPage(i));
    const p = model.pages[i] || {};
    return {
      index: i, sheet: String(i), label: typeof p.label === 'string' && p.label ? p.label : `Sheet ${i + 1}`,
      view: Array.from(page.view), rotate: Number.isInteger(p.rotate) ? p.rotate : page.rotate,
    };
  }

  // The text layer of the sheets asked for, written into the file's pages (once per page).
  function writeTextLayer(w, doc) {
    if (!layer.size) return;
    const { lib } = w;
    const pages = doc.getPages();
    const encode = (text) => {
      const clean = [...text].map((ch) => { try { w.embedder.encodeText(ch); return ch; } catch { return '?'; } }).join('');
      return { hex: w.embedder.encodeText(clean).toString(), width: w.embedder.widthOfTextAtSize(clean, 1) };
    };
    for (const i of layer) {
      const page = pages[ctx.document.pdfPage(i)];
      const words = sheets[i]?.words || [];
      if (!page || !words.length) continue;
      const node = page.node;
      if (node.get(w.N(OCR_LAYER_KEY))) continue;
      // The page takes its own copies of its resources and its list of contents, so that nothing it
      // shares with other pages changes.
      const res = node.Resources() ? node.Resources().clone(w.ctx) : w.ctx.obj({});
      const fonts = res.lookupMaybe(w.N('Font'), lib.PDFDict);
      const font = fonts ? fonts.clone(w.ctx) : w.ctx.obj({});
      font.set(w.N(OCR_FONT), w.font('Helvetica'));
      res.set(w.N('Font'), font);
      node.set(w.N('Resources'), res);
      const before = w.register(w.ctx.flateStream('q\n'));
      const text = w.register(w.ctx.flateStream(`Q\n${ocrLayerContent(words, encode)}\n`));
      const raw = node.get(w.N('Contents'));
      const held = raw ? w.ctx.lookup(raw) : null;
      const streams = held instanceof lib.PDFArray ? held.asArray() : raw ? [raw] : [];
      node.set(w.N('Contents'), w.ctx.obj(streams.length ? [before, ...streams, text] : [text]));
      node.set(w.N(OCR_LAYER_KEY), lib.PDFBool.True);
      w.touch(page.ref);
    }
  }
  ctx.on('write', () => ({ writeTextLayer }));

  return {
    calls: {
      'ocr.preload': (recognised) => { preloaded = readSidecar(recognised); },
      // The sidecar text of the words and corrections; '' when there are none.
      'ocr.sidecar': () => {
        const kept = Object.fromEntries(Object.entries(sheets).filter(([, v]) => v.words.length || v.corrections.length));
        return Object.keys(kept).length ? JSON.stringify({ format: OCR_FORMAT, sheets: kept }) : '';
      },
      // JSON text of { pages: [{ index, sheet, label, view, rotate }] }: the sheets without text of
      // their own ('untexted'), every sheet ('all') or the one shown ('current').
      async 'ocr.candidates'(scope) {
        await ctx.document.loaded;
        ctx.document.requireOpen();
        const n = pageCount();
        let indexes = [];
        if (scope === 'current') indexes = [Math.min(Math.max(0, ctx.view?.current?.() ?? 0), n - 1)];
        else if (scope === 'all') indexes = Array.from({ length: n }, (x, i) => i);
        else if (scope === 'untexted') {
          for (let i = 0; i < n; i++) if (await untexted(i)) indexes.push(i);
        } else throw new Error(`Unknown scope ${JSON.stringify(scope)}.`);
        const pages = [];
        for (const i of indexes) pages.push(await record(i));
        return JSON.stringify({ pages });
      },
      // A sheet's recognised words. o: { dpi, engine, keep, region? }.
      async 'ocr.setWords'(sheet, words, o = {}) {
        const i = indexOf(sheet);
        if (!Array.isArray(words)) throw new Error('The words must be a list.');
        const options = o && typeof o === 'object' ? o : {};
        const fresh = words.map(ocrWord).filter(Boolean);
        const region = Array.isArray(options.region) && options.region.length === 4 && options.region.every(Number.isFinite) ? options.region : null;
        sheets[i] = mergeWords(sheets[i], fresh, { keep: options.keep === true, region });
        redraw(i);
        share(i);
        return sheets[i].words.length;
      },
      // The words of a sheet: [{ text, quad, conf }].
      'ocr.words': (sheet) => (sheets[indexOf(sheet)]?.words || []).map((w) => ({ ...w, quad: w.quad.slice() })),
      // The words of a sheet as pdf.js text items, for the search and the text tools.
      'ocr.textItems': (i) => wordLayer.textItems(i),
      // Shows or hides the boxes of the recognised words, in which a double-click corrects a word.
      'ocr.showOverlay'(on) {
        if (typeof on !== 'boolean') throw new Error('ocr.showOverlay needs true or false.');
        reviewing = on;
        redraw(null);
      },
      // Whether the boxes of the recognised words are shown.
      'ocr.overlayShown': () => reviewing,
      // Corrects word `k` of a sheet (as a double-click in its box does): a text replaces it, '' removes it.
      'ocr.correct'(sheet, k, text) {
        const i = indexOf(sheet);
        if (typeof text !== 'string') throw new Error('The correction must be a text.');
        correct(i, k, text);
        return sheets[i].words.length;
      },
      // Whether the shell reads the title blocks of sheets without text on its own ("ocrWanted").
      'ocr.setAuto'(on) {
        if (typeof on !== 'boolean') throw new Error('ocr.setAuto needs true or false.');
        automatic = on;
        wantLater();
      },
      'ocr.auto': () => automatic,
      // Marks the sheets whose words the next save writes into the file as invisible text.
      async 'ocr.embed'(pageIndexes) {
        if (!Array.isArray(pageIndexes)) throw new Error('The sheets must be a list.');
        ctx.document.requireEditable();
        const chosen = pageIndexes.map(indexOf).filter((i) => sheets[i]?.words.length);
        if (!chosen.length) throw new Error('There are no recognised words on these sheets.');
        for (const i of chosen) layer.add(i);
        ctx.changed([], { dirty: true });
        return chosen.length;
      },
    },
    messages: ['ocrEdited', 'ocrWanted'],
  };
}
