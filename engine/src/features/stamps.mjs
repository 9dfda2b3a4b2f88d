// Stamps and pictures placed on the drawing. A stamp is framed upper-case text whose fields (date,
// time, author, file, sheet, page) and braced words of its subtitle are filled in when it is placed;
// a picture ("snapshot", a signature among them) is a PNG placed at its aspect, with the date as a text
// markup grouped beside it when the preset asks. Both are written as stamp annotations whose
// appearance draws them, and read back as the same markups.

import { libs } from '../core/libs.mjs';
import { isObject } from '../core/bridge.mjs';
import { helveticaMeasure } from '../markup/annotations.mjs';
import { stampSize } from '../geometry/stampShape.mjs';
import { round2 } from '../geometry/geometry.mjs';

const FIELD_TITLES = { date: 'Date', time: 'Time', author: 'Author', file: 'File', sheet: 'Sheet', page: 'Page' };

// A stamp tool entry as the shell makes them: the title upper-cased, the name with the fields' titles.
export function stampEntry(title, subtitle, fields, shape, colour) {
  const t = String(title).trim().toUpperCase();
  const ids = fields.filter((f) => f in FIELD_TITLES);
  const subject = t.split(' ').map((w) => (w ? w[0] + w.slice(1).toLowerCase() : w)).join(' ');
  return {
    name: ids.length ? `${t} \u00B7 ${ids.map((f) => FIELD_TITLES[f]).join(', ')}` : t,
    type: 'stamp',
    set: 'Stamps',
    style: { stroke: colour, color: colour, fill: null, width: 2, opacity: 1 },
    preset: { subject, contents: '', layer: null, stamp: { title: t, subtitle: subtitle.trim(), fields: ids, shape, border: shape !== 'none', name: t } },
  };
}

// The built-in library, in the order the Stamps menu lists it.
export const STAMP_LIBRARY = [
  stampEntry('Approved', '', ['date', 'author'], 'rounded', '#00A000'),
  stampEntry('Approved as Noted', '', ['date', 'author'], 'rounded', '#00A000'),
  stampEntry('Revise and Resubmit', '', ['date', 'author'], 'rounded', '#E08000'),
  stampEntry('Rejected', '', ['date', 'author'], 'rounded', '#E00000'),
  stampEntry('Reviewed', 'by {author}', ['date'], 'rect', '#0050E0'),
  stampEntry('For Review', '', [], 'rect', '#0050E0'),
  stampEntry('For Construction', '', ['date'], 'rect', '#00A000'),
  stampEntry('Not for Construction', '', [], 'rect', '#E00000'),
  stampEntry('Preliminary', '', [], 'oval', '#E08000'),
  stampEntry('Void', '', [], 'none', '#E00000'),
];

const pad2 = (n) => String(n).padStart(2, '0');
export const dateText = (d) => `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;
const timeText = (d) => `${pad2(d.getHours())}:${pad2(d.getMinutes())}`;

// The values of the fields at placing: { date, time, author, file, sheet, page }.
export function fieldValues(date, author, file, sheetLabel, page) {
  return { date: dateText(date), time: timeText(date), author, file, sheet: sheetLabel, page: String(page + 1) };
}

// The lines a stamp shows under its title: its subtitle with braced field words filled, then its fields
// as "Title: value", two to a line. A braced word that names no field stays as it is.
export function filledLines(stamp, values) {
  const lines = [];
  const subtitle = typeof stamp.subtitle === 'string' ? stamp.subtitle : '';
  if (subtitle) lines.push(subtitle.replace(/\{(\w+)\}/g, (all, word) => (word in values ? values[word] : all)));
  const fields = (Array.isArray(stamp.fields) ? stamp.fields : []).filter((f) => f in FIELD_TITLES);
  const parts = fields.map((f) => `${FIELD_TITLES[f]}: ${values[f] || '\u2014'}`);
  for (let i = 0; i < parts.length; i += 2) lines.push(parts.slice(i, i + 2).join('   '));
  return lines;
}

// A picture's PNG from its data address; null when it is not one.
function pngBytes(href) {
  const m = /^data:image\/png;base64,([A-Za-z0-9+/=]+)$/.exec(typeof href === 'string' ? href : '');
  if (!m) return null;
  const raw = atob(m[1]);
  const out = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
  return out;
}

const DATE_SIZE = 10;
const DATE_GAP = 6;
// The height a signature is placed at, in points, its width following its aspect.
const PICTURE_HEIGHT = 48;

export function install(ctx) {
  // Decoded pictures by their data address, for the appearance a save writes.
  const decoded = new Map();
  let measure = null;

  async function decode(href) {
    if (decoded.has(href)) return decoded.get(href);
    const bytes = pngBytes(href);
    if (!bytes) return null;
    const lib = await libs.pdfLib();
    try {
      const png = (await lib.PngEmbedder.for(bytes)).image;
      decoded.set(href, png);
      return png;
    } catch {
      return null;
    }
  }

  async function measurer() {
    if (!measure) measure = helveticaMeasure(await libs.pdfLib()).measure;
    return measure;
  }

  ctx.on('read', (read) => {
    for (const m of (read && read.markups) || []) if (m.type === 'snapshot' && typeof m.image === 'string') void decode(m.image);
  });
  ctx.on('write', () => ({ pictures: (href) => decoded.get(href) || null }));

  // Where a placement without a point goes: the middle of the sheet shown.
  function middleOf(page) {
    const rec = ctx.pageRecord(page) || {};
    const w = Number.isFinite(rec.width) ? rec.width : 612;
    const h = Number.isFinite(rec.height) ? rec.height : 792;
    return [round2(w / 2), round2(h / 2)];
  }

  function sheetLabel(page) {
    const rec = ctx.pageRecord(page) || {};
    return typeof rec.label === 'string' && rec.label ? rec.label : `Sheet ${page + 1}`;
  }

  const record0Style = () => ({ stroke: '#E00000', color: '#E00000', fill: null, width: 2, opacity: 1 });

  // Places a stamp entry's stamp centred at `point` of sheet `page`; answers the new markup.
  async function placeStampAt(preset, style, page, point) {
    ctx.document.requireEditable();
    const stamp = isObject(preset) && isObject(preset.stamp) ? preset.stamp : {};
    const values = fieldValues(ctx.now(), ctx.author, ctx.documentName || '', sheetLabel(page), page);
    const lines = filledLines(stamp, values);
    const title = typeof stamp.title === 'string' ? stamp.title : '';
    const [w, h] = stampSize(title, lines, await measurer());
    const [x, y] = point;
    const rect = [x - w / 2, y - h / 2, x + w / 2, y + h / 2].map(round2);
    const record = ctx.newRecord('stamp', page, { rect }, {
      subject: typeof preset?.subject === 'string' && preset.subject ? preset.subject : 'Stamp',
      contents: [title, ...lines].filter(Boolean).join('\n'),
      stamp: { ...stamp },
      stampLines: lines,
      ...(isObject(style) ? { style: { ...record0Style(), ...style } } : {}),
    });
    ctx.commit([record], [], 'Stamp');
    ctx.select([record.id]);
    return record;
  }

  // Places a picture preset centred at `point` of sheet `page`, at its aspect; with `date`, the date as a
  // text markup beside it, grouped with it. Answers the picture's markup.
  async function placePictureAt(preset, page, point, date) {
    ctx.document.requireEditable();
    if (!isObject(preset) || typeof preset.image !== 'string') throw new Error('A picture needs its image.');
    await decode(preset.image);
    const aspect = Number.isFinite(preset.aspect) && preset.aspect > 0 ? preset.aspect : 1;
    const h = PICTURE_HEIGHT;
    const w = h * aspect;
    const [x, y] = point;
    const rect = [x - w / 2, y - h / 2, x + w / 2, y + h / 2].map(round2);
    const extra = {
      subject: typeof preset.subject === 'string' && preset.subject ? preset.subject : 'Picture',
      contents: typeof preset.contents === 'string' ? preset.contents : '',
      image: preset.image,
      aspect,
      style: { stroke: null, fill: null, width: 0, opacity: 1 },
    };
    if (isObject(preset.signature)) extra.signature = { ...preset.signature };
    if (typeof preset.layer === 'string' && preset.layer) extra.layer = preset.layer;
    const picture = ctx.newRecord('snapshot', page, { rect }, extra);
    const puts = [picture];
    if (date) {
      const text = dateText(ctx.now());
      const tw = (await measurer())(text, DATE_SIZE) + 8;
      const th = DATE_SIZE + 8;
      const bottom = rect[1];
      const label = ctx.newRecord('text', page, { rect: [rect[2] + DATE_GAP, bottom, rect[2] + DATE_GAP + tw, bottom + th].map(round2) }, {
        subject: 'Date',
        contents: text,
        style: { stroke: '#16181D', color: typeof preset.signature?.ink === 'string' ? preset.signature.ink : '#16181D', width: 0, fontSize: DATE_SIZE, opacity: 1 },
      });
      const group = ctx.newId();
      picture.group = group;
      label.group = group;
      puts.push(label);
    }
    ctx.commit(puts, [], 'Signature');
    ctx.select(puts.map((r) => r.id));
    return picture;
  }

  // The stage's click with the stamp or picture tool armed.
  async function placeArmed(kind, page, point, preset, style) {
    try {
      if (kind === 'stamp') {
        // The Stamp tool chosen without a stamp places the library's first.
        if (!isObject(preset) || !isObject(preset.stamp)) return (await placeStampAt(STAMP_LIBRARY[0].preset, STAMP_LIBRARY[0].style, page, point)).id;
        return (await placeStampAt(preset, style, page, point)).id;
      }
      return (await placePictureAt(preset, page, point, !!(isObject(preset) && preset.date))).id;
    } catch (e) {
      ctx.post({ type: 'log', text: `[stamps] not placed: ${e && e.message}` });
      return null;
    }
  }

  const validPoint = (p) => Array.isArray(p) && p.length === 2 && p.every(Number.isFinite);

  return {
    calls: {
      // The built-in stamps as JSON text of tool entries.
      stampLibrary() {
        return JSON.stringify(STAMP_LIBRARY);
      },
      // Places a stamp entry on the sheet shown, at `point` or in its middle; answers the markup's id.
      async placeStamp(entry, point) {
        if (!isObject(entry) || entry.type !== 'stamp') throw new Error('placeStamp needs a stamp entry.');
        const page = ctx.view.current();
        const at = validPoint(point) ? point : middleOf(page);
        return (await placeStampAt(entry.preset, entry.style, page, at)).id;
      },
      // Places a signature entry's picture on the sheet shown, at `point` or in its middle, with the date
      // beside it when `opts.date`; answers the picture markup's id.
      async placeSignature(entry, point, opts) {
        if (!isObject(entry) || !isObject(entry.preset)) throw new Error('placeSignature needs a signature entry.');
        const page = ctx.view.current();
        const at = validPoint(point) ? point : middleOf(page);
        return (await placePictureAt(entry.preset, page, at, !!(opts && opts.date))).id;
      },
      // The tools module hands the stage's click with the stamp or picture tool here.
      'stamps.placeArmed': placeArmed,
    },
    messages: [],
  };
}
