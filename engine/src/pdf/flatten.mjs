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
//   appearance: (annot, ref, index) → a form XObject's ref whose box is in the page's space, or null: the
//             appearance to draw for an annotation to draw that has none of its own (the one the engine
//             draws for its markup)
// The pop-ups of the markups drawn leave the page too: there is nothing left for them to open. An
// annotation with the NoRotate flag on a turned sheet is drawn upright as a reader shows it, turned about
// its rectangle's upper-left corner; one on an optional content layer is drawn in a marked section of
// that layer, so that it shows and hides with the layer. A shown annotation to draw that has no
// appearance at all stays an annotation, and `undrawn` names it.
// Answers { drawn, dropped, undrawn, changed }: undrawn, { page, kind, id } of each annotation kept so
// (id: its /NM, or its object as "12R"); changed, the objects of the file that were edited (for an
// appended update).

const FLAG_HIDDEN = 2;
const FLAG_PRINT = 4;
const FLAG_NO_ROTATE = 16;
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

// The product of two matrices, `first` applied first.
export function multiply(first, then) {
  const [a, b, c, d, e, f] = first;
  const [A, B, C, D, E, F] = then;
  return [a * A + b * C, a * B + b * D, c * A + d * C, c * B + d * D, e * A + f * C + E, e * B + f * D + F];
}

// What keeps an appearance upright on a sheet turned by `rotate` degrees (clockwise, as /Rotate turns it):
// the turn back about the rectangle's upper-left corner.
export function uprightMatrix(rect, rotate) {
  const turn = ((Math.round(rotate / 90) * 90) % 360 + 360) % 360;
  if (!turn) return null;
  const x = Math.min(rect[0], rect[2]);
  const y = Math.max(rect[1], rect[3]);
  const [cos, sin] = [[1, 0], [0, 1], [-1, 0], [0, -1]][turn / 90];
  return multiply(multiply([1, 0, 0, 1, -x, -y], [cos, sin, -sin, cos, 0, 0]), [1, 0, 0, 1, x, y]);
}

const fmt = (n) => (Number.isInteger(n) ? String(n) : n.toFixed(6).replace(/0+$/, '').replace(/\.$/, ''));

// The text a content stream that `flattenAnnotations` marked begins with.
export const markOf = (mark) => `%${mark}\n`;

export function flattenAnnotations(lib, doc, options = {}) {
  const { markups = 'draw', forms = 'draw', others = 'keep', printing = true, only = null, unshown = 'drop', mark = null, taken = null, appearance = null } = options;
  const pages = doc.getPages();
  const which = Array.isArray(options.pages) ? [...new Set(options.pages)] : pages.map((_, i) => i);
  const changed = [];
  const edited = (value) => { if (value instanceof lib.PDFRef) changed.push(value); };
  let drawn = 0;
  let dropped = 0;
  const undrawn = [];
  for (const index of which) {
    const page = pages[index];
    if (!page) continue;
    const node = page.node;
    const rotate = page.getRotation().angle;
    // The resource names of the layers the drawn appearances are marked with, in the page's /Properties.
    const layers = new Map();
    const layerName = (oc) => {
      const key = String(oc);
      if (layers.has(key)) return layers.get(key);
      const { Resources } = node.normalizedEntries();
      const propertiesRef = Resources.get(lib.PDFName.of('Properties'));
      let properties = doc.context.lookup(propertiesRef);
      if (properties instanceof lib.PDFDict) edited(propertiesRef);
      else Resources.set(lib.PDFName.of('Properties'), properties = doc.context.obj({}));
      let name = null;
      for (let n = 0; !name || properties.has(lib.PDFName.of(name)); n += 1) name = `QvOC${n}`;
      properties.set(lib.PDFName.of(name), oc);
      layers.set(key, name);
      return name;
    };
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
        const oc = annot.get(lib.PDFName.of('OC'));
        // A print copy keeps no layers: what a layer switched off holds is not printed.
        const shown = !(flags & FLAG_HIDDEN) && (printing ? !!(flags & FLAG_PRINT) && !layerOff(lib, doc, oc) : !(flags & FLAG_NO_VIEW));
        const rect = numbersOf(lib, doc, annot.get(lib.PDFName.of('Rect')));
        const apRef = shown && rect && rect.length === 4 ? normalAppearance(lib, doc, annot) : null;
        const ap = apRef ? doc.context.lookup(apRef) : null;
        const bbox = ap ? numbersOf(lib, doc, ap.dict.get(lib.PDFName.of('BBox'))) : null;
        const own = ap ? numbersOf(lib, doc, ap.dict.get(lib.PDFName.of('Matrix'))) : null;
        let m = bbox && bbox.length === 4 ? appearanceMatrix(rect, bbox, own && own.length === 6 ? own : undefined) : null;
        let formRef = m ? apRef : null;
        if (m && flags & FLAG_NO_ROTATE) {
          const upright = uprightMatrix(rect, rotate);
          if (upright) m = multiply(m, upright);
        }
        // No appearance of its own: the one the engine draws for it, already in the page's space.
        if (!m && shown && !apRef && appearance) {
          formRef = appearance(annot, ref, index);
          if (formRef) m = [1, 0, 0, 1, 0, 0];
        }
        if (m) {
          const form = doc.context.lookup(formRef);
          form.dict.set(lib.PDFName.of('Type'), lib.PDFName.of('XObject'));
          form.dict.set(lib.PDFName.of('Subtype'), lib.PDFName.of('Form'));
          edited(formRef);
          const name = node.newXObject('QvFlat', formRef);
          const draw = `q ${m.map(fmt).join(' ')} cm ${name.toString()} Do Q`;
          const layer = oc instanceof lib.PDFRef && doc.context.lookup(oc) instanceof lib.PDFDict ? layerName(oc) : null;
          ops.push(layer ? `/OC /${layer} BDC ${draw} EMC` : draw);
          drawn += 1;
          gone.push(ref);
          continue;
        }
        if (unshown === 'keep' || (shown && !apRef)) {
          if (shown && !apRef) undrawn.push({ page: index, kind, id: idOf(lib, annot, ref) });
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
  return { drawn, dropped, undrawn, changed };
}

// Whether the layer `oc` names (an optional content group, or a membership of groups) is off in the
// document's default configuration.
export function layerOff(lib, doc, oc) {
  const { PDFArray, PDFDict, PDFName, PDFRef } = lib;
  const dict = doc.context.lookup(oc);
  if (!(oc instanceof PDFRef) || !(dict instanceof PDFDict)) return false;
  const properties = doc.context.lookup(doc.catalog.get(PDFName.of('OCProperties')));
  const config = properties instanceof PDFDict ? doc.context.lookup(properties.get(PDFName.of('D'))) : null;
  const listed = (key) => {
    const list = config instanceof PDFDict ? doc.context.lookup(config.get(PDFName.of(key))) : null;
    return new Set(list instanceof PDFArray ? list.asArray().map(String) : []);
  };
  const base = config instanceof PDFDict ? config.get(PDFName.of('BaseState')) : null;
  const [on, off] = [listed('ON'), listed('OFF')];
  const groupOff = (ref) => (base instanceof PDFName && base.decodeText() === 'OFF' ? !on.has(String(ref)) : off.has(String(ref)));
  const type = dict.get(PDFName.of('Type'));
  if (!(type instanceof PDFName) || type.decodeText() !== 'OCMD') return groupOff(oc);
  const groups = doc.context.lookup(dict.get(PDFName.of('OCGs')));
  const refs = groups instanceof PDFArray ? groups.asArray().filter((r) => r instanceof PDFRef) : dict.get(PDFName.of('OCGs')) instanceof PDFRef ? [dict.get(PDFName.of('OCGs'))] : [];
  if (!refs.length) return false;
  const policy = dict.get(PDFName.of('P'));
  const states = refs.map(groupOff);
  switch (policy instanceof PDFName ? policy.decodeText() : 'AnyOn') {
    case 'AllOn': return states.some((s) => s);
    case 'AnyOff': return !states.some((s) => s);
    case 'AllOff': return !states.every((s) => s);
    default: return states.every((s) => s);
  }
}

// How the engine names an annotation's markup: its /NM, or its object as "12R" ("12R1" of generation 1).
export function idOf(lib, annot, ref) {
  const nm = annot.get(lib.PDFName.of('NM'));
  if (nm instanceof lib.PDFString || nm instanceof lib.PDFHexString) return nm.decodeText();
  if (!(ref instanceof lib.PDFRef)) return null;
  return ref.generationNumber ? `${ref.objectNumber}R${ref.generationNumber}` : `${ref.objectNumber}R`;
}

// Takes out of `doc` every object that nothing from its trailer reaches, so that a copy written whole
// from it holds only what its pages and catalog use: annotations drawn into their sheets, and their
// pop-ups, leave with their text. Answers the number of objects taken out.
export function keepReachable(lib, doc) {
  const { PDFRef, PDFDict, PDFArray, PDFStream } = lib;
  const ctx = doc.context;
  const reached = new Set();
  const { Root, Info, Encrypt, ID } = ctx.trailerInfo;
  const stack = [Root, Info, Encrypt, ID];
  while (stack.length) {
    const value = stack.pop();
    if (value instanceof PDFRef) {
      if (reached.has(String(value))) continue;
      reached.add(String(value));
      stack.push(ctx.lookup(value));
    } else if (value instanceof PDFStream) {
      stack.push(value.dict);
    } else if (value instanceof PDFDict) {
      for (const v of value.values()) stack.push(v);
    } else if (value instanceof PDFArray) {
      for (const v of value.asArray()) stack.push(v);
    }
  }
  let taken = 0;
  for (const [ref] of ctx.enumerateIndirectObjects()) {
    if (reached.has(String(ref))) continue;
    ctx.delete(ref);
    taken += 1;
  }
  ctx.largestObjectNumber = Math.max(0, ...ctx.enumerateIndirectObjects().map(([ref]) => ref.objectNumber));
  return taken;
}
