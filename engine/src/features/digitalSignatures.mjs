// Digital signatures: a signature field with its appearance (a box, over a signature picture, or none),
// its lock (DocMDP P=1 on a file not signed yet, FieldMDP on one already signed), the signature
// dictionary with its ByteRange and a placeholder for the contents, all in one update appended to the
// file as saved: whatever the file held before keeps its bytes, so earlier signatures stay intact.
// The update goes to the shell (a PUT with "sign=1" and the length of the file it follows to the
// document's URL), whose CMS signature over the ranges it names, of the file and the update, fills the
// placeholder; the update is then saved through the ordinary save. Nothing is
// saved when the shell refuses or the signature doesn't fit.

import { appendUpdate } from '../core/incremental.mjs';
import { pageOf } from '../core/lazyUpdate.mjs';
import { libs } from '../core/libs.mjs';
import { moment } from '../core/timing.mjs';

// The room kept for the signature: bytes of DER, written as twice as many hex digits.
export const SIGNATURE_ROOM = 16384;
const BYTE_RANGE_PLACEHOLDER = 9999999999;
const encoder = new TextEncoder();

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const text = (v) => (typeof v === 'string' ? v : '');

function indexOfText(bytes, pattern, from = 0) {
  const p = encoder.encode(pattern);
  outer: for (let i = from; i <= bytes.length - p.length; i++) {
    for (let k = 0; k < p.length; k++) if (bytes[i + k] !== p[k]) continue outer;
    return i;
  }
  return -1;
}

// Whether the contents placeholder ("<", the room's zeros, ">") starts at `at`.
function placeholderAt(bytes, at) {
  const end = at + SIGNATURE_ROOM * 2 + 1;
  if (end >= bytes.length || bytes[end] !== 0x3E) return false;
  for (let i = at + 1; i < end; i++) if (bytes[i] !== 0x30) return false;
  return true;
}

const hexOf = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('').toUpperCase();

// A picture markup that a signature can stand over: a snapshot whose image is a data URL.
function pictureOf(markup) {
  if (!markup || markup.type !== 'snapshot') return null;
  const image = text(markup.image) || text(markup.preset && markup.preset.image);
  return image.startsWith('data:image/') ? image : null;
}

function dataUrlBytes(url) {
  const m = /^data:image\/(png|jpe?g);base64,(.*)$/s.exec(url);
  if (!m) return null;
  const raw = atob(m[2]);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  return { kind: m[1] === 'png' ? 'png' : 'jpg', bytes };
}

// The signature fields the file already has, by name, and whether any of them is signed.
function existingFields(lib, pdf) {
  const names = new Set();
  let signed = false;
  const form = pdf.catalog.lookup(lib.PDFName.of('AcroForm'));
  const fields = form instanceof lib.PDFDict ? form.lookup(lib.PDFName.of('Fields')) : null;
  const visit = (array, depth) => {
    if (!(array instanceof lib.PDFArray) || depth > 32) return;
    for (let i = 0; i < array.size(); i++) {
      const field = array.lookup(i);
      if (!(field instanceof lib.PDFDict)) continue;
      const t = field.lookup(lib.PDFName.of('T'));
      if (t && typeof t.decodeText === 'function') names.add(t.decodeText());
      const ft = field.lookup(lib.PDFName.of('FT'));
      if (ft === lib.PDFName.of('Sig') && field.get(lib.PDFName.of('V'))) signed = true;
      visit(field.lookup(lib.PDFName.of('Kids')), depth + 1);
    }
  };
  visit(fields, 0);
  return { names, signed };
}

// Text the standard font can show: characters it lacks become "?".
function showable(font, value) {
  let out = '';
  for (const ch of value) {
    try { font.encodeText(ch); out += ch; } catch { out += '?'; }
  }
  return out;
}

function two(n) { return String(n).padStart(2, '0'); }

export function install(ctx) {
  let fileSigned = false;
  ctx.on('reset', () => { fileSigned = false; });
  ctx.on('read', (read) => { fileSigned = !!(read && read.signed); });

  function canSign() {
    const pdf = ctx.document.pdf;
    if (!pdf) return JSON.stringify({ ok: false, signed: false, reason: 'No document is open.' });
    return JSON.stringify({ ok: true, signed: fileSigned, reason: '' });
  }

  function selectedPicture(ids) {
    const wanted = new Set(Array.isArray(ids) ? ids : []);
    const found = ctx.model.markups.find((m) => wanted.has(m.id) && pictureOf(m));
    return JSON.stringify(found ? { ...found } : {});
  }

  // The appearance stream of a box: a frame, the optional picture at its left, and who signed, when and why.
  async function boxAppearance(lib, pdf, width, height, { name, reason, date, image }) {
    const font = await pdf.embedFont(lib.StandardFonts.Helvetica);
    await font.embed();
    const resources = { Font: { F1: font.ref } };
    let ops = 'q 0.12 0.25 0.69 RG 1 w 0.5 0.5 ' + `${width - 1} ${height - 1} re S Q\n`;
    let textLeft = 6;
    const picture = image ? dataUrlBytes(image) : null;
    if (picture) {
      const embedded = picture.kind === 'png' ? await pdf.embedPng(picture.bytes) : await pdf.embedJpg(picture.bytes);
      await embedded.embed();
      const boxW = width * 0.4 - 8;
      const boxH = height - 8;
      const scale = Math.min(boxW / embedded.width, boxH / embedded.height);
      const w = embedded.width * scale;
      const h = embedded.height * scale;
      resources.XObject = { Im1: embedded.ref };
      ops += `q ${w.toFixed(2)} 0 0 ${h.toFixed(2)} ${(4 + (boxW - w) / 2).toFixed(2)} ${(4 + (boxH - h) / 2).toFixed(2)} cm /Im1 Do Q\n`;
      textLeft = width * 0.4;
    }
    const lines = [`Digitally signed by ${name}`, `Date: ${date}`];
    if (reason) lines.push(`Reason: ${reason}`);
    const size = 8;
    ops += 'BT 0 0 0 rg\n';
    lines.forEach((line, i) => {
      const y = height - 14 - i * (size + 3);
      ops += `/F1 ${size} Tf 1 0 0 1 ${textLeft.toFixed(2)} ${y.toFixed(2)} Tm ${font.encodeText(showable(font, line)).toString()} Tj\n`;
    });
    ops += 'ET\n';
    return pdf.context.register(pdf.context.flateStream(encoder.encode(ops), {
      Type: 'XObject', Subtype: 'Form', BBox: [0, 0, width, height], Resources: resources,
    }));
  }

  // The update that adds the signature, with its placeholders, and where they are in it.
  async function prepare(lib, pdf, tail, options, when) {
    const { PDFName, PDFHexString, PDFString, PDFArray, PDFDict } = lib;
    const ctxPdf = pdf.context;
    const { names, signed } = existingFields(lib, pdf);
    let n = 1;
    while (names.has(`Signature${n}`)) n++;
    const fieldName = `Signature${n}`;

    const appearance = ['picture', 'box', 'invisible'].includes(options.appearance) ? options.appearance : 'box';
    let sheet = Number.isInteger(options.page) ? options.page : 0;
    let rect = [0, 0, 0, 0];
    let picture = null;
    if (appearance === 'picture') {
      picture = ctx.model.markups.find((m) => m.id === options.picture && pictureOf(m));
      if (!picture) throw new Error('The signature picture to sign over is not in the document.');
      sheet = picture.page;
    }
    const pageIndex = ctx.document.pdfPage(sheet);
    const page = pageIndex >= 0 ? pageOf(lib, pdf, pageIndex) : undefined;
    if (!page) throw new Error(`The document has no sheet ${sheet + 1}.`);

    const name = text(options.name) || 'Certificate';
    const reason = text(options.reason);
    const date = `${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())} ${two(when.getHours())}:${two(when.getMinutes())}`;
    let ap = null;
    if (appearance === 'box') {
      const box = page.getMediaBox();
      const width = 220;
      const height = 64;
      const x = box.x + box.width - width - 24;
      const y = box.y + 24;
      rect = [x, y, x + width, y + height];
      ap = await boxAppearance(lib, pdf, width, height, { name, reason, date, image: options.image });
    } else if (appearance === 'picture') {
      const g = picture.geometry && picture.geometry.rect;
      if (!Array.isArray(g) || g.length !== 4) throw new Error('The signature picture has no place on its sheet.');
      rect = [Math.min(g[0], g[2]), Math.min(g[1], g[3]), Math.max(g[0], g[2]), Math.max(g[1], g[3])];
      // The picture shows itself; the field's own appearance is empty.
      ap = ctxPdf.register(ctxPdf.flateStream(encoder.encode(''), {
        Type: 'XObject', Subtype: 'Form', BBox: [0, 0, rect[2] - rect[0], rect[3] - rect[1]], Resources: {},
      }));
    }

    const lock = options.lock === true;
    const reference = [];
    if (lock && !signed) {
      reference.push({ Type: 'SigRef', TransformMethod: 'DocMDP', TransformParams: { Type: 'TransformParams', P: 1, V: PDFName.of('1.2') } });
    } else if (lock) {
      reference.push({ Type: 'SigRef', TransformMethod: 'FieldMDP', TransformParams: { Type: 'TransformParams', Action: 'All', V: PDFName.of('1.2') } });
    }
    const sig = {
      Type: 'Sig',
      Filter: 'Adobe.PPKLite',
      SubFilter: 'adbe.pkcs7.detached',
      ByteRange: [0, BYTE_RANGE_PLACEHOLDER, BYTE_RANGE_PLACEHOLDER, BYTE_RANGE_PLACEHOLDER],
      Contents: PDFHexString.of('0'.repeat(SIGNATURE_ROOM * 2)),
      M: PDFString.fromDate(when),
      Name: PDFHexString.fromText(name),
    };
    if (reason) sig.Reason = PDFHexString.fromText(reason);
    if (text(options.location)) sig.Location = PDFHexString.fromText(text(options.location));
    if (text(options.contact)) sig.ContactInfo = PDFHexString.fromText(text(options.contact));
    if (reference.length) sig.Reference = reference;
    const sigRef = ctxPdf.register(ctxPdf.obj(sig));

    const field = {
      Type: 'Annot', Subtype: 'Widget', FT: 'Sig', T: PDFHexString.fromText(fieldName), V: sigRef,
      F: 132, Rect: rect, P: page.ref,
    };
    if (ap) field.AP = { N: ap };
    if (lock && signed) field.Lock = { Type: 'SigFieldLock', Action: 'All' };
    const fieldRef = ctxPdf.register(ctxPdf.obj(field));

    // What changed of the objects the file had: the page's annotations, the form's fields, the catalog.
    const changed = [];
    const rootRef = ctxPdf.trailerInfo.Root;
    const addTo = (holder, holderRef, key, item) => {
      const entry = holder.get(PDFName.of(key));
      if (entry instanceof lib.PDFRef) {
        const array = ctxPdf.lookup(entry);
        if (array instanceof PDFArray) { array.push(item); changed.push(entry); return; }
      }
      if (entry instanceof PDFArray) entry.push(item);
      else holder.set(PDFName.of(key), ctxPdf.obj([item]));
      changed.push(holderRef);
    };
    addTo(page.node, page.ref, 'Annots', fieldRef);
    let form = pdf.catalog.get(PDFName.of('AcroForm'));
    let formDict = form instanceof lib.PDFRef ? ctxPdf.lookup(form) : form;
    if (!(formDict instanceof PDFDict)) {
      formDict = ctxPdf.obj({ Fields: [] });
      form = ctxPdf.register(formDict);
      pdf.catalog.set(PDFName.of('AcroForm'), form);
      changed.push(rootRef);
    }
    const formRef = form instanceof lib.PDFRef ? form : rootRef;
    addTo(formDict, formRef, 'Fields', fieldRef);
    formDict.set(PDFName.of('SigFlags'), ctxPdf.obj(3));
    changed.push(formRef);
    if (lock && !signed) {
      pdf.catalog.set(PDFName.of('Perms'), ctxPdf.obj({ DocMDP: sigRef }));
      changed.push(rootRef);
    }
    return { fieldName, sigRef, changed, certified: lock && !signed };
  }

  // Finds the placeholders in the update and writes the byte range; answers where the contents go.
  // Both are found by their own text, which nothing else in an update holds.
  function placeRanges(fileLength, update) {
    const P = BYTE_RANGE_PLACEHOLDER;
    const marker = indexOfText(update, `0 ${P} ${P} ${P}`);
    let open = marker;
    while (open > 0 && update[open] !== 0x5B) open--;
    const close = marker < 0 ? -1 : indexOfText(update, ']', marker);
    let lt = indexOfText(update, `<${'0'.repeat(64)}`);
    while (lt >= 0 && !placeholderAt(update, lt)) lt = indexOfText(update, `<${'0'.repeat(64)}`, lt + 1);
    if (marker < 0 || update[open] !== 0x5B || close < 0 || lt < 0) {
      throw new Error('The signature could not be prepared in the file.');
    }
    const gt = lt + SIGNATURE_ROOM * 2 + 1;
    if (update[gt] !== 0x3E) throw new Error('The signature could not be prepared in the file.');
    const total = fileLength + update.length;
    const a = fileLength + lt;
    const b = fileLength + gt + 1;
    const range = [0, a, b, total - b];
    const written = `[${range.join(' ')}`;
    const room = close - open;
    update.set(encoder.encode(written.padEnd(room, ' ')), open);
    return { range, contentsAt: lt + 1 };
  }

  // The shell signs the ranges of the signature in `update` over the document as it holds it (`base`
  // bytes, the file the update follows) and the update: never other bytes.
  async function askSignature(update, base) {
    const url = `${ctx.document.url}?sign=1&base=${base}`;
    let response;
    try {
      response = await ctx.fetch(url, { method: 'PUT', body: update, headers: { 'Content-Type': 'application/octet-stream' }, cache: 'no-store' });
    } catch (e) {
      throw new Error(`The bytes to sign could not be sent: ${e && e.message ? e.message : e}`);
    }
    if (response.status !== 200) {
      let message = '';
      try { message = (await response.text()).trim(); } catch { message = ''; }
      throw new Error(message || `The signature could not be made (status ${response.status}).`);
    }
    const der = new Uint8Array(await response.arrayBuffer());
    if (!der.length) throw new Error('The signature came back empty.');
    return der;
  }

  async function sign(options) {
    const opts = isObject(options) ? options : {};
    try {
      if (!ctx.document.pdf) throw new Error('No document is open.');
      let prepared = null;
      const result = await ctx.document.appendOwnUpdate(async ({ lib, file, pdf, tail }) => {
        prepared = await prepare(lib, pdf, tail, opts, new Date(ctx.now()));
        const update = appendUpdate(lib, file, pdf, prepared.changed, tail);
        const { contentsAt } = placeRanges(file.length, update);
        moment('signature update prepared');
        const der = await askSignature(update, file.length);
        moment('signature made');
        const hex = hexOf(der);
        if (hex.length > SIGNATURE_ROOM * 2) {
          throw new Error(`The signature (${der.length} bytes) is larger than the ${SIGNATURE_ROOM} bytes kept for it in the file.`);
        }
        update.set(encoder.encode(hex), contentsAt);
        return { update, signed: true, certified: prepared.certified };
      });
      fileSigned = true;
      return JSON.stringify({ ok: true, field: prepared.fieldName, bytes: result.bytes });
    } catch (e) {
      return JSON.stringify({ ok: false, error: e && e.message ? e.message : String(e) });
    }
  }

  // The signature fields of the file as last read or saved, in the form's order, with what each field's
  // signature dictionary says; nothing here judges them (the shell verifies them against the file).
  // JSON text: { signatures: [{ field, byteRange, contents, name, date, reason, location, contact,
  // page, invisible, lock }], docMDP } (docMDP: the certification's level, 0 when not certified).
  async function list() {
    try { await ctx.document.loaded; } catch { /* a file that failed to load has no signatures to list */ }
    const bytes = await ctx.document.savedBytes();
    if (!bytes) return JSON.stringify({ signatures: [], docMDP: 0 });
    const lib = await libs.pdfLib();
    const pdf = await lib.PDFDocument.load(bytes, { updateMetadata: false, ignoreEncryption: true });
    const { PDFName, PDFDict, PDFArray, PDFNumber, PDFRef } = lib;
    const look = (dict, key) => (dict instanceof PDFDict ? dict.lookup(PDFName.of(key)) : undefined);
    const textOf = (v) => (v && typeof v.decodeText === 'function' ? v.decodeText() : '');
    const pageRefs = pdf.getPages().map((p) => p.ref);
    const signatures = [];
    const seen = new Set();
    const visit = (array, depth) => {
      if (!(array instanceof PDFArray) || depth > 32) return;
      for (let i = 0; i < array.size(); i++) {
        const field = array.lookup(i);
        if (!(field instanceof PDFDict) || seen.has(field)) continue;
        seen.add(field);
        const value = look(field, 'V');
        if (look(field, 'FT') === PDFName.of('Sig') && value instanceof PDFDict) {
          const range = look(value, 'ByteRange');
          const byteRange = [];
          for (let k = 0; range instanceof PDFArray && k < range.size(); k++) {
            const n = range.lookup(k);
            if (n instanceof PDFNumber) byteRange.push(n.asNumber());
          }
          const contents = look(value, 'Contents');
          const rect = look(field, 'Rect');
          const corners = rect instanceof PDFArray ? rect.asArray().map((n) => (n instanceof PDFNumber ? n.asNumber() : 0)) : [0, 0, 0, 0];
          const p = field.get(PDFName.of('P'));
          const page = p instanceof PDFRef ? pageRefs.findIndex((r) => r === p || (r.objectNumber === p.objectNumber)) : -1;
          const reference = look(value, 'Reference');
          const first = reference instanceof PDFArray && reference.size() ? reference.lookup(0) : null;
          const method = look(first, 'TransformMethod');
          signatures.push({
            field: textOf(look(field, 'T')),
            byteRange,
            contents: contents && typeof contents.asString === 'function' ? contents.asString() : '',
            name: textOf(look(value, 'Name')),
            date: textOf(look(value, 'M')),
            reason: textOf(look(value, 'Reason')),
            location: textOf(look(value, 'Location')),
            contact: textOf(look(value, 'ContactInfo')),
            page: page >= 0 ? ctx.document.sheetOfPdfPage(page) : null,
            invisible: Math.abs(corners[2] - corners[0]) < 1e-6 || Math.abs(corners[3] - corners[1]) < 1e-6,
            lock: method instanceof PDFName ? { method: method.decodeText() } : null,
          });
        }
        visit(look(field, 'Kids'), depth + 1);
      }
    };
    visit(look(look(pdf.catalog, 'AcroForm'), 'Fields'), 0);
    const certified = ctx.document.certified;
    return JSON.stringify({ signatures, docMDP: certified });
  }

  return {
    calls: {
      'digitalSignatures.canSign': canSign,
      'digitalSignatures.selectedPicture': selectedPicture,
      'digitalSignatures.sign': sign,
      'digitalSignatures.list': list,
    },
    messages: [],
  };
}
