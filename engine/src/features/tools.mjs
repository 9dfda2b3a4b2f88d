// Tools and styles: the tool the stage draws with, the style each tool draws in, and the tool entries
// made from a drawn markup. The stage asks this module what to draw; a pick tool's find goes to the
// shell as its message.

import { toolAvailable, toolTitle, toolBaseStyle } from '../markup/toolCatalog.mjs';
import { isObject } from '../core/bridge.mjs';
import { fillRegion } from '../geometry/fill.mjs';
import { round2, hits, insidePolygon } from '../geometry/geometry.mjs';
import { placeGroup } from '../markup/placeParts.mjs';

export function install(ctx) {
  let tool = 'select';
  let sticky = false;
  let preset = null;
  const styles = {};  // tool -> the shell's overrides of its style

  const style = (type) => ({ ...toolBaseStyle(type), ...(styles[type] || {}) });

  // A dynamic fill at `point` of sheet `page`: the region the drawing's lines close there, traced on
  // the sheet rendered without markups, becomes an area markup; a region that is not closed is refused.
  async function dynamicFill(page, point) {
    const refuse = (reason) => {
      ctx.post({ type: 'dynamicFill', ok: false, reason });
      ctx.post({ type: 'log', text: `[fill] refused: ${reason}` });
    };
    try {
      const raster = await ctx.view.sheetRaster(page);
      const gap = Number(JSON.parse(ctx.api.preferences()).fillGap) || 0;
      const found = fillRegion(raster, raster.fromPdf(point), { gap: gap * raster.scale });
      if (!found.ok) { refuse(found.reason); return null; }
      const points = found.outline.map((q) => raster.toPdf(q).map(round2));
      const record = ctx.newRecord('dynamicfill', page, { points });
      ctx.commit([record], [], toolTitle('dynamicfill'));
      ctx.select([record.id]);
      ctx.post({ type: 'dynamicFill', ok: true, id: record.id });
      return record;
    } catch (e) {
      refuse(`The sheet could not be read: ${e && e.message}`);
      return null;
    }
  }

  // The visual search's box, while one is asked for: the promise's resolve.
  let symbolPick = null;
  function endSymbolPick(answer) {
    const take = symbolPick;
    symbolPick = null;
    take?.(answer);
  }
  ctx.provideSymbolPick(() => {
    endSymbolPick(null);
    const box = new Promise((resolve) => { symbolPick = resolve; });
    setTool('symbol');
    return box;
  });

  function setTool(id, opts) {
    // The shell names only the tools the stage has: any other id is the caller's mistake.
    if (typeof id !== 'string' || !toolAvailable(id)) throw new Error(`There is no tool "${String(id)}".`);
    if (id !== 'symbol') endSymbolPick(null);
    tool = id;
    sticky = !!(opts && opts.sticky);
    preset = opts && isObject(opts.preset) ? opts.preset : null;
    ctx.view.setTool(id);
    ctx.toolChanged(id);
    ctx.post({ type: 'tool', name: id });
  }

  // The Edit Text under way (a promise of its end), while there is one.
  let editing = null;

  // The text of the drawing at `point` of sheet `page` as it shows: an edit made there, else the run
  // of the page's text there; "" when there is none.
  async function textRunAt(page, point) {
    const earlier = ctx.model.markups.filter((m) => m.page === page && m.type === 'edittext').find((m) => hits(m, point, 1));
    if (earlier) return earlier.contents || '';
    const runs = await ctx.view.sheetText(page);
    const found = runs.find((r) => point[0] >= r.rect[0] - 1 && point[0] <= r.rect[2] + 1 && point[1] >= r.rect[1] - 1 && point[1] <= r.rect[3] + 1);
    return found ? found.text : '';
  }

  // Edit Text at `point` of sheet `page`: the run of the page's text there opens in the in-page editor,
  // and the text kept replaces the run as it shows (the old run covered, the new one written in the
  // nearest standard font). What was done or refused is told in "editText" messages.
  async function editText(page, point) {
    const refuse = (reason) => { ctx.post({ type: 'editText', ok: false, reason }); return null; };
    try {
      ctx.document.requireEditable();
    } catch (e) {
      return refuse(e.message);
    }
    // An edit made before is edited again.
    const earlier = ctx.model.markups.filter((m) => m.page === page && m.type === 'edittext' && !m.locked)
      .find((m) => hits(m, point, 1));
    let run;
    if (earlier) {
      run = { text: earlier.contents, rect: earlier.geometry.rect, size: earlier.style.fontSize, font: earlier.style.font, was: earlier.was };
    } else {
      const runs = await ctx.view.sheetText(page);
      const found = runs.filter((r) => point[0] >= r.rect[0] - 1 && point[0] <= r.rect[2] + 1 && point[1] >= r.rect[1] - 1 && point[1] <= r.rect[3] + 1);
      if (!found.length) return refuse('There is no text of the drawing there: click a line of its text.');
      const upright = found.find((r) => Math.abs(Math.sin(r.angle)) < 0.01 && Math.cos(r.angle) > 0);
      if (!upright) return refuse('Turned text can\'t be edited in place.');
      run = { ...upright, was: upright.text };
    }
    const text = await ctx.view.editRun(page, run.rect, run.text, { size: run.size, font: run.font });
    if (text === null || text === run.text) return null;
    const lines = text.split(/\r\n|\r|\n/).length;
    const own = { ...style('edittext'), fontSize: Math.round(run.size * 100) / 100, font: run.font };
    const record = earlier
      ? ctx.touched({ ...earlier, contents: text })
      : ctx.newRecord('edittext', page, { rect: run.rect.map(round2) }, { contents: text, was: run.was, style: own });
    ctx.commit([ctx.derive(record)], [], toolTitle('edittext'));
    ctx.post({ type: 'editText', ok: true, text, was: run.text, lines });
    return record;
  }

  // A cut-out drawn on sheet `page`: the polygon becomes a hole of the selected area or volume
  // measurement (or of the one there that holds it), so that its figure drops by the hole's area; one
  // undo step. A polygon that is not inside such a measurement is refused with the reason.
  function cutOut(page, points) {
    const refuse = (reason) => { ctx.post({ type: 'cutout', ok: false, reason }); return null; };
    if (!Array.isArray(points) || points.length < 3) return refuse('a cut-out needs three corners or more');
    const measuring = (m) => m.page === page && (m.type === 'measureArea' || m.type === 'measureVolume')
      && Array.isArray(m.geometry?.points) && m.geometry.points.length >= 3;
    const holds = (m) => points.every((p) => insidePolygon(p, m.geometry.points));
    const chosen = new Set(ctx.selection);
    const selected = ctx.model.markups.filter((m) => chosen.has(m.id) && measuring(m));
    const target = selected.length === 1 ? selected[0]
      : ctx.model.markups.filter(measuring).reverse().find(holds);
    if (!target) return refuse('select an area or volume measurement on this sheet, then draw the cut-out inside it');
    if (target.locked) return refuse('the measurement is locked');
    if (!holds(target)) return refuse('draw the cut-out inside the measurement\'s outline');
    const holes = Array.isArray(target.geometry.holes) ? target.geometry.holes : [];
    const hole = points.map(([x, y]) => [round2(x), round2(y)]);
    const record = ctx.derive(ctx.touched({ ...target, geometry: { ...target.geometry, holes: [...holes, hole] } }));
    ctx.commit([record], [], 'Cut Out');
    ctx.select([target.id]);
    ctx.post({ type: 'cutout', ok: true });
    return record;
  }

  const pointer = {
    get tool() { return tool; },
    style,
    presetContents() { return isObject(preset) && typeof preset.contents === 'string' ? preset.contents : ''; },
    // What the armed preset gives the markups it draws besides their contents: a subject, a sequence.
    presetRecord(type) {
      if (!isObject(preset) || type !== tool) return {};
      const out = {};
      if (typeof preset.subject === 'string' && preset.subject) out.subject = preset.subject;
      if (isObject(preset.sequence)) out.sequence = { ...preset.sequence };
      return out;
    },
    // A tool that is not sticky gives way to select once it drew or picked.
    drew() { if (!sticky) setTool('select'); },
    picked(kind, page, data) {
      if (kind === 'edittext') {
        const done = editText(page, data);
        editing = done;
        const over = () => { if (editing === done) editing = null; };
        done.then(over, over);
        return done;
      }
      if (kind === 'dynamicfill') {
        const done = dynamicFill(page, data);
        if (!sticky) setTool('select');
        return done;
      }
      if (kind === 'symbol') {
        endSymbolPick(Array.isArray(data) ? { page, rect: data } : null);
        setTool('select');
        return;
      }
      if (kind === 'stamp' || kind === 'snapshot') {
        const done = ctx.api.stamps.placeArmed(kind, page, data, preset, style(kind));
        if (!sticky) setTool('select');
        return done;
      }
      if (kind === 'place') {
        const done = placeGroup(ctx, page, data, preset);
        if (!sticky) setTool('select');
        return done;
      }
      if (kind === 'cutout') {
        const done = cutOut(page, data);
        setTool('select');
        return done;
      }
      if (kind === 'link') {
        // The link is made once the shell has its target (links.add).
        try {
          if (Array.isArray(data)) ctx.api.links.drawn(page, data);
        } catch (e) {
          ctx.post({ type: 'log', text: `link area not taken: ${e && e.message}` });
        }
        if (!sticky) setTool('select');
        return;
      }
      if (kind === 'crop') {
        ctx.post(Array.isArray(data) ? { type: 'cropDrawn', pageIndex: page, rect: data } : { type: 'cropCancelled' });
        setTool('select');
        return;
      }
      if (kind === 'calibrate') ctx.post({ type: 'calibrate', pageIndex: page, points: data });
      if (kind === 'viewport') ctx.post({ type: 'viewport', pageIndex: page, rect: data });
      if (!sticky) setTool('select');
    },
  };
  ctx.provideTools(pointer);

  return {
    calls: {
      setTool,
      // A press at `point` of the sheet shown with the current tool, as the stage's pointer gives it to
      // the tools that pick a point (Edit Text, Dynamic Fill, a stamp or picture to place); the tools that
      // draw take no such press.
      'overlay.pointerDown'(point, opts) {
        if (!Array.isArray(point) || point.length !== 2 || !point.every(Number.isFinite)) throw new Error('A press needs a point [x, y].');
        if (tool !== 'edittext' && tool !== 'dynamicfill' && tool !== 'stamp' && tool !== 'snapshot' && tool !== 'place') return null;
        void opts;
        const done = pointer.picked(tool, ctx.view.current(), point);
        return done && typeof done.then === 'function' ? null : done;
      },
      // Waits until Edit Text has opened its editor or ended (5 s at most): { open, text }.
      async editTextSettled() {
        const until = Date.now() + 5000;
        for (;;) {
          const open = ctx.view.runEditor?.();
          if (open) return { open: true, text: open.text };
          if (!editing || Date.now() > until) return { open: false, text: '' };
          await new Promise((resolve) => ctx.timers.setTimeout(resolve, 25));
        }
      },
      // The open editor of Edit Text: { text } as typed so far, or null.
      editTextEditor() { return ctx.view.runEditor?.() ?? null; },
      textRunAt(page, point) {
        if (!Number.isInteger(page) || !Array.isArray(point) || point.length !== 2 || !point.every(Number.isFinite)) {
          throw new Error('textRunAt needs a sheet and a point [x, y].');
        }
        return textRunAt(page, point);
      },
      // The current tool's style, and with { edit: true } the selected markups' style as well. A null
      // value removes a key; a null style resets the tool.
      setStyle(changes, opts) {
        const edit = !!(opts && opts.edit);
        if (changes === null || changes === undefined) {
          styles[tool] = {};
          return;
        }
        if (!isObject(changes)) throw new Error('setStyle needs a style object.');
        const mergeInto = (base) => {
          const out = { ...base };
          for (const [k, v] of Object.entries(changes)) {
            if (v === null) delete out[k];
            else out[k] = v;
          }
          return out;
        };
        if (edit && ctx.selection.length) {
          ctx.document.requireEditable();
          const puts = ctx.selection.map((id) => ctx.model.get(id)).filter((m) => m && !m.locked)
            .map((m) => ctx.derive(ctx.touched({ ...m, style: mergeInto(m.style || {}) })));
          if (puts.length) ctx.commit(puts, [], 'Style');
        }
        // The current tool draws its next markups in the changed style too.
        styles[tool] = mergeInto(styles[tool] || {});
      },
      // Copies of every markup the model holds, in the model's order.
      'model.all'() {
        return ctx.model.markups.map((m) => structuredClone(m));
      },
      // A tool chest entry drawn like the markup `id`: JSON text of { name, type, style, preset }.
      presetFrom(id) {
        const m = ctx.model.get(id);
        if (!m) throw new Error('No markup has that id.');
        const entry = m.type === 'text' && m.contents ? { contents: m.contents } : {};
        return JSON.stringify({ name: m.subject || toolTitle(m.type), type: m.type, style: m.style || {}, preset: entry });
      },
    },
    messages: ['tool', 'calibrate', 'viewport', 'dynamicFill', 'editText', 'cutout'],
  };
}
