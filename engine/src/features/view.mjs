// What the stage shows: zooming in steps and to a size, fitting the sheet's width, stepping through the
// sheets and showing or hiding the markups. The stage keeps the zoom, the sheet shown and whether markups
// show; `state.zoom`, `state.pageIndex` and `state.markupsVisible` read them back.

export function install(ctx) {
  const positive = (value, what) => {
    const v = Number(value);
    if (!Number.isFinite(v) || v <= 0) throw new Error(`${what} must be a number greater than 0.`);
    return v;
  };

  return {
    calls: {
      // Zooms by a factor of the present zoom: 1.25 in, 0.8 out.
      zoomBy(factor) {
        ctx.api.setZoom(ctx.view.zoom() * positive(factor, 'The zoom factor'));
      },
      zoomTo(zoom) {
        ctx.api.setZoom(positive(zoom, 'The zoom'));
      },
      fitWidth() {
        ctx.api.fit('width');
      },
      // Shows the sheet `step` sheets on (back when negative), stopping at the first and the last.
      nextPage(step = 1) {
        const n = Number(step);
        if (!Number.isInteger(n)) throw new Error('The step between sheets must be a whole number.');
        return ctx.api.goTo(ctx.api.state.pageIndex + n);
      },
      // Hidden markups are neither drawn nor picked on the stage, and none stays selected.
      setMarkupsVisible(on) {
        if (typeof on !== 'boolean') throw new Error('setMarkupsVisible needs true or false.');
        if (!on && ctx.selection.length) ctx.select([]);
        ctx.view.setMarkupsVisible(on);
      },
    },
    messages: [],
  };
}
