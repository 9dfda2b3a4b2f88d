// Draws a markup's shape (see geometry.mjs) as SVG on the stage or on a canvas for thumbnails.

export const SVG = 'http://www.w3.org/2000/svg';

// The custom property that holds the size of a screen pixel in the sheet's units.
export const HAIRLINE = '--hairline';

// The families a standard PDF font is shown in, and the weight and slant of its variants.
const FAMILIES = { Times: 'Times, "Times New Roman", serif', Courier: 'Courier, "Courier New", monospace', Symbol: 'Symbol, serif' };
const familyOf = (font) => FAMILIES[String(font || '').split('-')[0]] || 'Helvetica, Arial, sans-serif';
const isBold = (font) => /Bold/.test(String(font || ''));
const isItalic = (font) => /Italic|Oblique/.test(String(font || ''));

export function svgPathData(segs) {
  let d = '';
  for (const s of segs) {
    if (s[0] === 'Z') d += 'Z';
    else d += `${s[0]}${s.slice(1).map((v) => Math.round(v * 100) / 100).join(' ')}`;
  }
  return d;
}

// A group in PDF units, to be placed inside a group carrying the sheet's transform.
export function svgForShape(doc, shape, cls = 'markup') {
  const g = doc.createElementNS(SVG, 'g');
  g.setAttribute('class', cls);
  for (const it of shape.items) {
    const path = doc.createElementNS(SVG, 'path');
    path.setAttribute('d', svgPathData(it.path));
    const stroke = it.stroke && it.width > 0;
    path.setAttribute('stroke', stroke ? it.stroke : 'none');
    if (stroke) {
      path.setAttribute('stroke-width', String(it.width));
      // Never thinner than a pixel of the screen (the stage sets HAIRLINE to a pixel's size in the sheet's
      // units at its zoom), as the sheet's own lines are drawn: a markup of a usual width on a large
      // sheet seen whole would otherwise be a faint trace beside the drawing's lines.
      path.style?.setProperty('stroke-width', `max(${it.width}px, var(${HAIRLINE}, 0px))`);
      path.setAttribute('stroke-opacity', String(it.opacity ?? 1));
      if (it.round) { path.setAttribute('stroke-linecap', 'round'); path.setAttribute('stroke-linejoin', 'round'); }
      if (Array.isArray(it.dash) && it.dash.length) path.setAttribute('stroke-dasharray', it.dash.join(' '));
    }
    path.setAttribute('fill', it.fill || 'none');
    if (it.evenOdd) path.setAttribute('fill-rule', 'evenodd');
    if (it.fill) path.setAttribute('fill-opacity', String(it.fillOpacity ?? it.opacity ?? 1));
    if (it.multiply) path.style.mixBlendMode = 'multiply';
    g.appendChild(path);
  }
  for (const t of shape.texts) {
    const text = doc.createElementNS(SVG, 'text');
    // Text runs upright: flip back the sheet's upward y axis around the run's origin.
    text.setAttribute('transform', `matrix(1 0 0 -1 ${t.x} ${t.y})`);
    text.setAttribute('font-size', String(t.size));
    text.setAttribute('font-family', familyOf(t.font));
    if (isBold(t.font)) text.setAttribute('font-weight', 'bold');
    if (isItalic(t.font)) text.setAttribute('font-style', 'italic');
    text.setAttribute('fill', t.color || '#000');
    if (t.opacity !== undefined && t.opacity < 1) text.setAttribute('fill-opacity', String(t.opacity));
    if (t.label) text.setAttribute('class', 'label');
    text.textContent = t.text;
    g.appendChild(text);
  }
  // Pictures stand upright in their rectangles: the sheet's upward y axis is flipped back for them.
  for (const im of shape.images || []) {
    const [x1, y1, x2, y2] = im.rect;
    const image = doc.createElementNS(SVG, 'image');
    image.setAttribute('href', im.href);
    image.setAttribute('width', String(x2 - x1));
    image.setAttribute('height', String(y2 - y1));
    image.setAttribute('preserveAspectRatio', 'none');
    image.setAttribute('transform', `matrix(1 0 0 -1 ${x1} ${y2})`);
    g.appendChild(image);
  }
  return g;
}

function tracePath(ctx, segs) {
  ctx.beginPath();
  for (const s of segs) {
    if (s[0] === 'M') ctx.moveTo(s[1], s[2]);
    else if (s[0] === 'L') ctx.lineTo(s[1], s[2]);
    else if (s[0] === 'C') ctx.bezierCurveTo(s[1], s[2], s[3], s[4], s[5], s[6]);
    else if (s[0] === 'Z') ctx.closePath();
  }
}

// Draws a shape on a canvas whose transform already maps PDF units.
export function drawShapeOnCanvas(ctx, shape) {
  for (const it of shape.items) {
    ctx.save();
    tracePath(ctx, it.path);
    if (it.multiply) ctx.globalCompositeOperation = 'multiply';
    if (it.fill) {
      ctx.globalAlpha = it.fillOpacity ?? it.opacity ?? 1;
      ctx.fillStyle = it.fill;
      ctx.fill(it.evenOdd ? 'evenodd' : 'nonzero');
    }
    if (it.stroke && it.width > 0) {
      ctx.globalAlpha = it.opacity ?? 1;
      ctx.strokeStyle = it.stroke;
      ctx.lineWidth = it.width;
      if (it.round) { ctx.lineCap = 'round'; ctx.lineJoin = 'round'; }
      if (Array.isArray(it.dash) && it.dash.length) ctx.setLineDash(it.dash);
      ctx.stroke();
    }
    ctx.restore();
  }
  for (const t of shape.texts) {
    ctx.save();
    ctx.translate(t.x, t.y);
    ctx.scale(1, -1);
    ctx.globalAlpha = t.opacity ?? 1;
    ctx.fillStyle = t.color || '#000';
    ctx.font = `${isItalic(t.font) ? 'italic ' : ''}${isBold(t.font) ? 'bold ' : ''}${t.size}px ${familyOf(t.font)}`;
    ctx.fillText(t.text, 0, 0);
    ctx.restore();
  }
}
