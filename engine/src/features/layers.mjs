// The document's layers (optional content): listed to the shell when a document opens, shown or hidden
// on request.

import { messageOf } from '../core/bridge.mjs';

export function install(ctx) {
  let config = null;

  // pdf.js asks a group of its visibility by the group's kind and id; a bare id reads as always visible.
  const list = () => Object.entries(config.getGroups() || {})
    .map(([id, g]) => ({ id, name: g.name || 'Layer', kind: 'pdf', visible: config.isVisible({ type: 'OCG', id }) }));

  ctx.on('reset', () => { config = null; });
  ctx.on('opened', async ({ pdf, current }) => {
    try {
      const read = await pdf.getOptionalContentConfig();
      if (!current()) return;
      config = read;
      const layers = list();
      if (layers.length) ctx.view.setOptionalContent(config);
      ctx.post({ type: 'layers', layers });
    } catch (e) {
      ctx.post({ type: 'log', text: `layers could not be read: ${messageOf(e)}` });
    }
  });

  return {
    calls: {
      setLayerVisible(id, visible) {
        ctx.document.requireOpen();
        if (!config || !config.getGroup(String(id))) throw new Error('The document has no such layer.');
        config.setVisibility(String(id), !!visible);
        ctx.view.setOptionalContent(config);
        ctx.post({ type: 'layers', layers: list() });
      },
    },
    messages: ['layers'],
  };
}
