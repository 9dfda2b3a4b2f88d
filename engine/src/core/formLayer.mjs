// The form's fields on the stage: over each sheet, one HTML control per widget that pdf.js reads from
// the page (text fields, check boxes, radio buttons, combo and list boxes), placed on the widget's
// rectangle at the stage's zoom. Typing goes into the control; Tab moves to the next field, Return and
// leaving the field commit the value, Esc puts it back. Values come from and go to the forms module
// through `fields` ({ field(name), value(name), highlight, flattened, commit(name, value), focus(name) });
// the layer keeps no value of its own. While a document has fields, pdf.js draws the sheets without
// their widgets, which the controls draw.

const WIDGET = 20;  // pdf.js's annotation type of a form widget

export function makeFormLayer(doc, { rerender }) {
  let fields = null;
  const sheets = new Map();  // sheet index -> { div, controls: [{ el, name, rect, kind, button }] }
  let blurTimer = null;

  const win = doc.defaultView;

  function place(entry, viewport) {
    for (const c of entry.controls) {
      const [x1, y1, x2, y2] = viewport.convertToViewportRectangle(c.rect);
      const left = Math.min(x1, x2);
      const top = Math.min(y1, y2);
      const width = Math.abs(x2 - x1);
      const height = Math.abs(y2 - y1);
      Object.assign(c.el.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
      if (c.kind === 'text' || c.kind === 'combo' || c.kind === 'list') {
        const rows = c.kind === 'list' ? Math.max(1, c.el.options.length) : 1;
        const size = c.multiline ? 10 * viewport.scale : Math.min((height / rows) * 0.7, 12 * viewport.scale);
        c.el.style.fontSize = `${Math.max(4, size)}px`;
      }
    }
  }

  function valueOf(c) {
    if (c.kind === 'checkbox') return c.el.checked;
    if (c.kind === 'radio') return c.button;
    if (c.kind === 'list') return [...c.el.selectedOptions].map((o) => o.value);
    return c.el.value;
  }

  function show(c) {
    const v = fields.value(c.name);
    if (c.kind === 'checkbox') c.el.checked = v === true;
    else if (c.kind === 'radio') c.el.checked = v === c.button;
    else if (c.kind === 'list') for (const o of c.el.options) o.selected = Array.isArray(v) && v.includes(o.value);
    else if (c.el !== doc.activeElement || c.el.value !== String(v ?? '')) c.el.value = String(v ?? '');
    const f = fields.field(c.name);
    c.el.disabled = fields.flattened || !f;
    // Opaque, so that a widget pdf.js still draws on the sheet does not show through the control.
    const lit = fields.highlight && !fields.flattened;
    if (c.kind === 'checkbox' || c.kind === 'radio') c.el.style.background = 'transparent';
    else c.el.style.background = lit ? '#DFE8FD' : '#FFFFFF';
  }

  function ours(el) {
    return !!el && !!el.dataset && el.dataset.formField !== undefined;
  }

  function control(a, f) {
    let el;
    let kind = f.type;
    if (f.type === 'text') {
      el = doc.createElement(f.multiline ? 'textarea' : 'input');
      if (!f.multiline) el.type = 'text';
      if (Number.isInteger(f.maxLen) && f.maxLen > 0) el.maxLength = f.maxLen;
    } else if (f.type === 'checkbox' || f.type === 'radio') {
      el = doc.createElement('input');
      el.type = f.type;
      if (f.type === 'radio') el.name = `form-field:${f.name}`;
    } else if (f.type === 'combo' || f.type === 'list') {
      el = doc.createElement('select');
      if (f.type === 'list') {
        el.multiple = !!f.multiSelect;
        el.size = Math.max(2, (f.options || []).length);
      } else {
        el.append(new win.Option('', ''));
      }
      for (const o of f.options || []) el.append(new win.Option(o, o));
    } else {
      return null;
    }
    kind = f.type;
    el.className = 'form-field';
    el.dataset.formField = f.name;
    el.title = f.name;
    el.readOnly = !!f.readOnly;
    if (f.readOnly && el.tagName === 'SELECT') el.disabled = true;
    const c = { el, name: f.name, rect: a.rect, kind, button: a.buttonValue ?? a.exportValue ?? null, multiline: !!f.multiline };
    el.addEventListener('pointerdown', (e) => e.stopPropagation());
    el.addEventListener('dblclick', (e) => e.stopPropagation());
    el.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Escape') {
        e.preventDefault();
        show(c);
      } else if (e.key === 'Enter' && el.tagName === 'INPUT' && el.type === 'text') {
        e.preventDefault();
        fields.commit(c.name, valueOf(c));
      }
    });
    el.addEventListener('change', () => {
      fields.commit(c.name, valueOf(c));
      show(c);
    });
    el.addEventListener('focus', () => {
      if (blurTimer) win.clearTimeout(blurTimer);
      blurTimer = null;
      fields.focus(c.name);
    });
    el.addEventListener('blur', () => {
      if (blurTimer) win.clearTimeout(blurTimer);
      blurTimer = win.setTimeout(() => {
        blurTimer = null;
        if (!ours(doc.activeElement)) fields.focus(null);
      }, 0);
    });
    return c;
  }

  // A sheet was drawn (or laid out again): its controls, made once from the page's widgets.
  async function sheetDrawn(s) {
    if (!fields || !s.page) return;
    let entry = sheets.get(s.index);
    if (!entry) {
      entry = { div: doc.createElement('div'), controls: [], page: s.page };
      entry.div.className = 'form-layer';
      sheets.set(s.index, entry);
      const annotations = await s.page.getAnnotations({ intent: 'display' });
      if (!fields || sheets.get(s.index) !== entry) return;
      for (const a of annotations) {
        if (a.annotationType !== WIDGET || !a.fieldName || a.hidden) continue;
        const f = fields.field(a.fieldName);
        if (!f) continue;
        const c = control(a, f);
        if (!c) continue;
        entry.controls.push(c);
        entry.div.append(c.el);
        show(c);
      }
    }
    if (entry.div.parentNode !== s.el) s.el.append(entry.div);
    place(entry, s.viewport);
  }

  return {
    // The forms module's view of the fields, or null when the document has none.
    setFields(view) {
      const had = !!fields;
      fields = view;
      for (const entry of sheets.values()) entry.div.remove();
      sheets.clear();
      if (had || fields) rerender();
    },
    active: () => !!fields,
    sheetDrawn,
    placed(s) {
      const entry = sheets.get(s.index);
      if (entry && s.viewport) place(entry, s.viewport);
    },
    refresh() {
      if (!fields) return;
      for (const entry of sheets.values()) for (const c of entry.controls) show(c);
    },
    clear() {
      fields = null;
      for (const entry of sheets.values()) entry.div.remove();
      sheets.clear();
    },
    // Puts the keyboard into the field's first control on a drawn sheet; false when there is none.
    focus(name) {
      for (const entry of sheets.values()) {
        const c = entry.controls.find((k) => k.name === name);
        if (c && !c.el.disabled) {
          c.el.focus();
          return true;
        }
      }
      return false;
    },
  };
}
