// Scales and measuring: each sheet's scale and scale regions, calibration, the default scale, and the
// measurements of measuring markups, which follow their sheet's scale. Scales are kept in the file.

import * as M from '../markup/measure.mjs';
import * as G from '../geometry/geometry.mjs';

export function install(ctx) {
  const { model } = ctx;
  let scales = [];            // per sheet: { scale, viewports: [{ rect, scale }] }
  let defaultScale = null;
  let depth = null;           // the default depth of volumes

  const pageScale = (i) => scales[i]?.scale || null;

  // The scale a markup is measured in: its scale region's, its sheet's, the default, or paper.
  const scaleFor = (record) => labelled(ownScaleFor(record));
  function ownScaleFor(record) {
    const sc = scales[record.page];
    const first = G.pointsOf(record.geometry)[0];
    if (sc && first) {
      for (const v of sc.viewports || []) {
        const r = v.rect;
        if (first[0] >= r[0] && first[0] <= r[2] && first[1] >= r[1] && first[1] <= r[3]) return v.scale;
      }
    }
    return (sc && sc.scale) || defaultScale || M.PAPER_SCALE;
  }

  // A scale with the measurement labels the firm standard gives its unit system (paper is left alone).
  function labelled(scale) {
    if (scale.kind === 'paper') return scale;
    const labels = ctx.api?.standards?.labels?.(scale.worldUnit);
    return labels ? { ...scale, ...labels } : scale;
  }

  ctx.on('reset', () => { scales = []; });
  ctx.on('read', (read) => { scales = read.scales; });
  ctx.on('reorder', (order) => { scales = order.map((k) => scales[k]); });
  // A volume's depth: its own (the measure's "depth" and "depthUnit", or the record's) or the default.
  const depthOf = (r, own) => {
    if (typeof own.depth === 'number' && own.depth >= 0 && M.UNITS.includes(own.depthUnit)) return { depth: own.depth, unit: own.depthUnit };
    if (Number(r.depth) > 0 && typeof r.depthUnit === 'string') return { depth: Number(r.depth), unit: r.depthUnit };
    return depth;
  };
  ctx.on('record', (r) => {
    const own = M.ownMeasure(r.measure);
    const scale = scaleFor(r);
    const volumeDepth = depthOf(r, own);
    const m = M.measureOf(r.type, r.geometry, scale, {
      depth: volumeDepth, diameter: r.style?.diameter === true, holeEdges: own.includeHolePerimeter === true,
    });
    for (const key of ['slopeText', 'length3dText', 'slopeSegments']) delete r[key];
    if (m) {
      r.measure = { ...m.measure, ...own };
      // A depth taken from the default is not the markup's own: it follows the default.
      if (m.measure.kind === 'volume' && volumeDepth === depth) r.measure.depthFrom = { depth: m.measure.depth, unit: m.measure.depthUnit };
      r.measureText = m.measureText;
      if (r.type === 'measureLength' || r.type === 'measurePolylength') Object.assign(r, M.slopeTexts(r.type, r.geometry, scale, own));
    } else {
      delete r.measureText;
    }
  });
  ctx.on('page', (p, i) => {
    const sc = pageScale(i);
    p.scaleName = sc ? sc.name : '';
    p.scaleSet = !!sc;
    const vps = scales[i]?.viewports || [];
    if (vps.length) p.viewports = vps.map((v) => ({ rect: v.rect, scaleName: v.scale.name }));
    else delete p.viewports;
  });
  ctx.on('write', () => ({ scales, scaleFor }));

  // A second stage on the document is handed the scales of sheets an edit changed, and takes the other's.
  const share = (indices) => {
    for (const i of indices) ctx.shareSheet('scales', i, scales[i] || { scale: null, viewports: [] });
  };
  ctx.provideSheetTaker('scales', (i, data) => {
    const d = data && typeof data === 'object' ? data : {};
    const rectOf = (r) => (Array.isArray(r) && r.length === 4 && r.every(Number.isFinite) ? G.normRect(r) : null);
    const viewports = (Array.isArray(d.viewports) ? d.viewports : [])
      .map((v) => ({ rect: rectOf(v?.rect), scale: M.scaleFrom(v?.scale) }))
      .filter((v) => v.rect && v.scale);
    scales[i] = { scale: M.scaleFrom(d.scale), viewports };
    rescale([i]);
  });

  // Measurements on these sheets follow their scales again; one revision.
  function rescale(indices, { dirty = true } = {}) {
    const set = new Set(indices);
    const pages = model.pages.map((p, i) => (set.has(i) ? ctx.pageRecord(i) : p));
    const puts = [];
    for (const m of model.markups) {
      if (set.has(m.page) && M.measureKind(m.type)) puts.push({ record: ctx.derive(m) });
    }
    model.place(puts, []);
    ctx.setPages(pages, { ids: puts.map((p) => p.record.id) });
    ctx.changed(puts.map((p) => p.record.id), { dirty });
  }

  function sameSize(p) {
    const a = model.pages[p];
    if (!a) return [];
    const out = [];
    model.pages.forEach((b, i) => {
      const same = (x, y) => Math.abs(x - y) <= 1;
      if ((same(a.width, b.width) && same(a.height, b.height)) || (same(a.width, b.height) && same(a.height, b.width))) out.push(i);
    });
    return out;
  }

  function applyScaleTo(indices, scale) {
    for (const i of indices) {
      if (!scales[i]) scales[i] = { scale: null, viewports: [] };
      scales[i].scale = scale;
    }
    rescale(indices);
    share(indices);
  }

  function requireScale(preset) {
    const sc = M.scaleFrom(preset);
    if (!sc) throw new Error('The scale is not one the engine understands.');
    return sc;
  }

  const { requireEditable, requirePage } = ctx.document;

  return {
    calls: {
      setDefaultScale(preset) {
        defaultScale = requireScale(preset);
        if (model.pages.length) rescale(model.pages.map((p, i) => i).filter((i) => !pageScale(i)), { dirty: false });
      },
      // The depth volumes are measured with when they have none of their own.
      setDefaultDepth(value, unit) {
        if (typeof value !== 'number' || !(value > 0) || !Number.isFinite(value)) throw new Error('The default depth must be a number greater than 0.');
        if (typeof unit !== 'string' || !unit) throw new Error('The default depth needs its unit.');
        depth = { depth: value, unit };
        const pages = [...new Set(model.markups.filter((m) => M.measureKind(m.type) === 'volume').map((m) => m.page))];
        if (pages.length) rescale(pages, { dirty: false });
      },
      presets() { return JSON.stringify(M.PRESETS); },
      sameSizeSheets(p) {
        requirePage(p);
        return JSON.stringify(sameSize(p));
      },
      addViewport(p, rect, preset) {
        requireEditable();
        requirePage(p);
        if (!Array.isArray(rect) || rect.length !== 4 || !rect.every(Number.isFinite)) throw new Error('A scale region needs a rectangle of four numbers.');
        const scale = requireScale(preset);
        if (!scales[p]) scales[p] = { scale: null, viewports: [] };
        scales[p].viewports.push({ rect: G.normRect(rect), scale });
        rescale([p]);
        share([p]);
      },
      // Removes the scale regions of sheet `p`: its measurements follow the sheet's scale again.
      removeViewports(p) {
        requireEditable();
        requirePage(p);
        if (!scales[p]?.viewports?.length) return;
        scales[p].viewports = [];
        rescale([p]);
        share([p]);
      },
      setScale(p, preset) {
        requireEditable();
        applyScaleTo([requirePage(p)], requireScale(preset));
      },
      setScaleSameSize(p, preset) {
        requireEditable();
        applyScaleTo(sameSize(requirePage(p)), requireScale(preset));
      },
      setScaleAll(preset) {
        requireEditable();
        applyScaleTo(model.pages.map((x, i) => i), requireScale(preset));
      },
      calibrateFrom(p, points, distance, unit, apply) {
        requireEditable();
        requirePage(p);
        const scale = M.calibratedScale(points, Number(distance), unit);
        const targets = apply === 'all' ? model.pages.map((x, i) => i) : apply === 'sameSize' ? sameSize(p) : [p];
        applyScaleTo(targets, scale);
      },
      // The scale of sheet `p` (not its scale regions') as JSON text, or null when it has none, once the
      // file's scales have been read.
      async sheetScale(p) {
        await ctx.document.loaded;
        requirePage(p);
        return JSON.stringify(pageScale(p));
      },
      // The scale a markup is measured in, as JSON text: { name, worldUnit, perPoint, display, precision }.
      markupScale(id) {
        const record = model.get(id);
        if (!record) throw new Error('There is no such markup.');
        return JSON.stringify(scaleFor(record));
      },
      totals(ids) {
        const list = Array.isArray(ids) ? ids : [];
        return JSON.stringify(M.listTotals(list.map((id) => model.get(id)).filter(Boolean), model.columns));
      },
    },
    messages: [],
  };
}
