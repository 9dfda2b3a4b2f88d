// Tools and styles: the tool the stage draws with, the style each tool draws in, and the tool entries
// made from a drawn markup. The stage asks this module what to draw; a pick tool's find goes to the
// shell as its message.

import { toolAvailable, toolTitle, toolBaseStyle } from '../tools.mjs';
import { notYetPart } from '../core/notYet.mjs';
import { isObject } from '../core/bridge.mjs';

export function install(ctx) {
  let tool = 'select';
  let sticky = false;
  let preset = null;
  const styles = {};  // tool -> the shell's overrides of its style

  const style = (type) => ({ ...toolBaseStyle(type), ...(styles[type] || {}) });

  function setTool(id, opts) {
    if (typeof id !== 'string' || !toolAvailable(id)) throw notYetPart.tool(toolTitle(String(id)));
    tool = id;
    sticky = !!(opts && opts.sticky);
    preset = opts && isObject(opts.preset) ? opts.preset : null;
    ctx.view.setTool(id);
    ctx.post({ type: 'tool', name: id });
  }

  ctx.provideTools({
    get tool() { return tool; },
    style,
    presetContents() { return isObject(preset) && typeof preset.contents === 'string' ? preset.contents : ''; },
    // A tool that is not sticky gives way to select once it drew or picked.
    drew() { if (!sticky) setTool('select'); },
    picked(kind, page, data) {
      if (kind === 'calibrate') ctx.post({ type: 'calibrate', pageIndex: page, points: data });
      if (kind === 'viewport') ctx.post({ type: 'viewport', pageIndex: page, rect: data });
      if (!sticky) setTool('select');
    },
  });

  return {
    calls: {
      setTool,
      // The current tool's style, or with { edit: true } the selected markups' style. A null value
      // removes a key; a null style resets the tool.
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
          return;
        }
        styles[tool] = mergeInto(styles[tool] || {});
      },
      // A tool chest entry drawn like the markup `id`: JSON text of { name, type, style, preset }.
      presetFrom(id) {
        const m = ctx.model.get(id);
        if (!m) throw new Error('No markup has that id.');
        const entry = m.type === 'text' && m.contents ? { contents: m.contents } : {};
        return JSON.stringify({ name: m.subject || toolTitle(m.type), type: m.type, style: m.style || {}, preset: entry });
      },
    },
    messages: ['tool', 'calibrate', 'viewport'],
  };
}
