// Annotation appearances drawn into the page content: what a reader shows of an annotation becomes
// part of the sheet itself, and the annotation goes. Stateless; works on a pdf-lib document in place.
// Used by the print copy, and by whatever else makes a flat copy (combining, reducing, archive copies,
// the Markups menu's flatten).
//
// flattenAnnotations(lib, doc, options) → { drawn, dropped }
//   pages:    0-based page indices to work on (every page when absent)
//   markups:  'draw' | 'drop' | 'keep'   the review annotations (everything but form fields and the
//                                        kinds in NOT_MARKUPS)
//   forms:    'draw' | 'drop' | 'keep'   form field widgets
//   others:   'drop' | 'keep'            links, pop-ups and the other kinds that are not markups
//   printing: true: only annotations marked for printing are drawn, as a printer shows them; false: those
//             a reader shows on screen
//   only:     (annot, ref) → bool: of the markups, only those it chooses are drawn; the rest are kept
//   unshown:  'drop' | 'keep'            an annotation to draw that is hidden (or, when printing, not
//                                        marked for printing) or has no appearance (default 'drop')
//   mark:     a name: the drawn appearances go in a content stream of their own that begins with the
//             comment "%<mark>" and holds them in a marked section of that tag, so that they can be
//             found and taken out again; taken(page, refs) then hears of each page's annotations drawn
//             (with their pop-ups), which leave the page's /Annots
// The pop-ups of the markups drawn leave the page too: there is nothing left for them to open.
// Answers { drawn, dropped, changed }: changed, the objects of the file that were edited (for an
// appended update).

const FLAG_HIDDEN = 2;
const FLAG_PRINT = 4;
const FLAG_NO_VIEW = 32;
const NOT_MARKUPS = new Set(['Link', 'Popup', 'PrinterMark', 'TrapNet', 'Watermark', '3D', 'Screen', 'Movie', 'RichMedia', 'Projection']);

function numbersOf(lib, doc, value) {
  const array = doc.context.lookup(value);
  if (!(array instanceof lib.PDFArray)) return null;
  const out = [];
  for (let i = 0; i < array.size(); i += 1) {
    const n = doc.context.lookup(array.get(i));
    if (!(n instanceof lib.PDFNumber)) return null;
    out.push(n.asNumber());
  }
  return out;
}

// The appearance a reader shows: /AP /N, or the entry of /AS when /N holds several states.
function normalAppearance(lib, doc, annot) {
  const ap = doc.context.lookup(annot.get(lib.PDFName.of('AP')));
  if (!(ap instanceof lib.PDFDict)) return null;
  const nRef = ap.get(lib.PDFName.of('N'));
  const n = doc.context.lookup(nRef);
  if (n instanceof lib.PDFStream) return nRef instanceof lib.PDFRef ? nRef : doc.context.register(n);
  if (n instanceof lib.PDFDict) {
    const as = doc.context.lookup(annot.get(lib.PDFName.of('AS')));
    if (!(as instanceof lib.PDFName)) return null;
    const stateRef = n.get(as);
    const state = doc.context.lookup(stateRef);
    if (!(state instanceof lib.PDFStream)) return null;
    return stateRef instanceof lib.PDFRef ? stateRef : doc.context.register(state);
  }
  return null;
}

// The matrix that puts the appearance's box, as its own matrix turns it, onto the annotation's
// rectangle.
export function appearanceMatrix(rect, bbox, matrix = [1, 0, 0, 1, 0, 0]) {
  const [a, b, c, d, e, f] = matrix;
  const corners = [[bbox[0], bbox[1]], [bbox[2], bbox[1]], [bbox[0], bbox[3]], [bbox[2], bbox[3]]]
    .map(([x, y]) => [a * x + c * y + e, b * x + d * y + f]);
  const xs = corners.map((p) => p[0]);
  const ys = corners.map((p) => p[1]);
  const [tx0, tx1, ty0, ty1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
  const [rx0, rx1] = [Math.min(rect[0], rect[2]), Math.max(rect[0], rect[2])];
  const [ry0, ry1] = [Math.min(rect[1], rect[3]), Math.max(rect[1], rect[3])];
  if (!(tx1 - tx0 > 0) || !(ty1 - ty0 > 0)) return null;
  const sx = (rx1 - rx0) / (tx1 - tx0);
  const sy = (ry1 - ry0) / (ty1 - ty0);
  return [sx, 0, 0, sy, rx0 - tx0 * sx, ry0 - ty0 * sy];
}

const fmt = (n) => (Number.isInteger(n) ? String(n) : n.toFixed(6).replace(/0+$/, '').replace(/\.$/, ''));

// The text a content stream that `flattenAnnotations` marked begins with.
export const markOf = (mark) => `%${mark}\n`;

export function flattenAnnotations(lib, doc, options = {}) {
  const { markups = 'draw', forms = 'draw', others = 'keep', printing = true, only = null, unshown = 'drop', mark = null, taken = null } = options;
  const pages = doc.getPages();
  const which = Array.isArray(options.pages) ? [...new Set(options.pages)] : pages.map((_, i) => i);
  const changed = [];
  const edited = (value) => { if (value instanceof lib.PDFRef) changed.push(value); };
  let drawn = 0;
  let dropped = 0;
  for (const index of which) {
    const page = pages[index];
    if (!page) continue;
    const node = page.node;
    const annots = doc.context.lookup(node.get(lib.PDFName.of('Annots')));
    if (!(annots instanceof lib.PDFArray)) continue;
    const kept = [];
    const ops = [];
    const gone = [];
    for (let i = 0; i < annots.size(); i += 1) {
      const ref = annots.get(i);
      const annot = doc.context.lookup(ref);
      if (!(annot instanceof lib.PDFDict)) continue;
      const subtype = doc.context.lookup(annot.get(lib.PDFName.of('Subtype')));
      const kind = subtype instanceof lib.PDFName ? subtype.decodeText() : '';
      let mode = kind === 'Widget' ? forms : NOT_MARKUPS.has(kind) ? (others === 'drop' ? 'drop' : 'keep') : markups;
      if (mode === 'draw' && only && kind !== 'Widget' && !only(annot, ref)) mode = 'keep';
      if (mode === 'keep') {
        kept.push(ref);
        continue;
      }
      if (mode === 'draw') {
        const flagsObj = doc.context.lookup(annot.get(lib.PDFName.of('F')));
        const flags = flagsObj instanceof lib.PDFNumber ? flagsObj.asNumber() : 0;
        const shown = !(flags & FLAG_HIDDEN) && (printing ? !!(flags & FLAG_PRINT) : !(flags & FLAG_NO_VIEW));
        const rect = numbersOf(lib, doc, annot.get(lib.PDFName.of('Rect')));
        const apRef = shown && rect && rect.length === 4 ? normalAppearance(lib, doc, annot) : null;
        const ap = apRef ? doc.context.lookup(apRef) : null;
        const bbox = ap ? numbersOf(lib, doc, ap.dict.get(lib.PDFName.of('BBox'))) : null;
        const own = ap ? numbersOf(lib, doc, ap.dict.get(lib.PDFName.of('Matrix'))) : null;
        const m = bbox && bbox.length === 4 ? appearanceMatrix(rect, bbox, own && own.length === 6 ? own : undefined) : null;
        if (m) {
          ap.dict.set(lib.PDFName.of('Type'), lib.PDFName.of('XObject'));
          ap.dict.set(lib.PDFName.of('Subtype'), lib.PDFName.of('Form'));
          edited(apRef);
          const name = node.newXObject('QvFlat', apRef);
          ops.push(`q ${m.map(fmt).join(' ')} cm ${name.toString()} Do Q`);
          drawn += 1;
          gone.push(ref);
          continue;
        }
        if (unshown === 'keep') {
          kept.push(ref);
          continue;
        }
      }
      dropped += 1;
    }
    // The pop-ups of the markups drawn have nothing left to open.
    const parents = new Set(gone.filter((r) => r instanceof lib.PDFRef).map(String));
    const popups = [];
    const stays = kept.filter((ref) => {
      const annot = doc.context.lookup(ref);
      const parent = annot instanceof lib.PDFDict ? annot.get(lib.PDFName.of('Parent')) : null;
      const subtype = annot instanceof lib.PDFDict ? doc.context.lookup(annot.get(lib.PDFName.of('Subtype'))) : null;
      const orphan = parent instanceof lib.PDFRef && parents.has(String(parent)) && subtype instanceof lib.PDFName && subtype.decodeText() === 'Popup';
      if (orphan) popups.push(ref);
      return !orphan;
    });
    if (ops.length) {
      edited(node.get(lib.PDFName.of('Resources')));
      const resources = doc.context.lookup(node.get(lib.PDFName.of('Resources')));
      if (resources instanceof lib.PDFDict) edited(resources.get(lib.PDFName.of('XObject')));
      // The page's own content keeps its graphics state to itself; the appearances follow it.
      node.normalize();
      node.wrapContentStreams(doc.context.getPushGraphicsStateContentStream(), doc.context.getPopGraphicsStateContentStream());
      const text = mark ? `${markOf(mark)}/${mark} BMC\n${ops.join('\n')}\nEMC\n` : ops.join('\n');
      node.addContentStream(doc.context.register(doc.context.stream(text)));
    }
    if (mark && taken && gone.length) taken(index, [...gone, ...popups]);
    if (ops.length || stays.length !== annots.size()) {
      edited(page.ref);
      if (stays.length) node.set(lib.PDFName.of('Annots'), doc.context.obj(stays));
      else node.delete(lib.PDFName.of('Annots'));
    }
  }
  return { drawn, dropped, changed };
}
