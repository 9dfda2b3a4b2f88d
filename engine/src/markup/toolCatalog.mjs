// The drawing tools the engine draws with, their titles and their starting styles.

export const TOOL_TITLES = {
  select: 'Select', pan: 'Pan', rect: 'Rectangle', ellipse: 'Ellipse', line: 'Line', arrow: 'Arrow',
  polyline: 'Polyline', polygon: 'Polygon', cloud: 'Cloud', revcloud: 'Revision Cloud', pen: 'Pen',
  highlight: 'Highlight', underline: 'Underline', strikeout: 'Strikeout', text: 'Text Box', callout: 'Callout',
  note: 'Note', stamp: 'Stamp', edittext: 'Edit Text', measureLength: 'Length', measurePolylength: 'Polylength',
  measureArea: 'Area', measurePerimeter: 'Perimeter', measureCount: 'Count', measureVolume: 'Volume',
  dynamicfill: 'Dynamic Fill', measureAngle: 'Angle', measureRadius: 'Radius', calibrate: 'Calibrate',
  viewport: 'Scale Region', snapshot: 'Picture', link: 'Link', space: 'Space', crop: 'Draw Crop Box', cutout: 'Cut-out',
  redact: 'Redaction', place: 'Place',
};

// Tools that draw a markup, by how they are drawn on the stage.
export const DRAW_TOOLS = {
  rect: 'box', ellipse: 'box', text: 'box', highlight: 'box', cloud: 'box',
  // A revision cloud is drawn as a cloud; the revisions module tags it as it is made.
  revcloud: 'box',
  // The text markups mark the text their band crosses; a highlight over no text is its band.
  underline: 'box', strikeout: 'box',
  line: 'segment', arrow: 'segment', measureLength: 'segment', measureRadius: 'segment',
  // A callout is dragged from the point its leader shows to where its box goes.
  callout: 'segment',
  polyline: 'clicks', polygon: 'clicks', measurePolylength: 'clicks', measureArea: 'clicks', measurePerimeter: 'clicks',
  measureVolume: 'clicks', measureAngle: 'clicks',
  measureCount: 'marks', pen: 'freehand',
  // A space's corners are clicked; its name and colour come as it is made (the spaces module).
  space: 'clicks',
  note: 'point',
  // A redaction area is dragged; what lies under it is removed only when the redactions are applied.
  redact: 'box',
};

// Tools that pick something on a sheet and hand it on instead of drawing a markup (a dynamic fill
// measures the region around the point it picked).
export const PICK_TOOLS = { calibrate: 'segment', viewport: 'box', symbol: 'box', dynamicfill: 'point', edittext: 'point',
  // A stamp or a picture is placed where the click was.
  stamp: 'point', snapshot: 'point',
  // The crop tool's rectangle goes back to the shell, which asks for the margins it leaves.
  crop: 'box',
  // A cut-out's corners are clicked like a polygon's; the polygon becomes a hole of an area.
  cutout: 'clicks',
  // A placed drawing or group from the tool chest is put down where the click was.
  place: 'point',
  // A link's area is dragged; the shell asks where the link goes before the link is made.
  link: 'box' };

export function toolAvailable(id) {
  return id === 'select' || id === 'pan' || id in DRAW_TOOLS || id in PICK_TOOLS;
}

export function toolTitle(id) {
  return TOOL_TITLES[id] || id;
}

// A tool's style before any override of the shell.
export function toolBaseStyle(id) {
  const base = { stroke: '#E00000', width: 1.5, opacity: 1, fontSize: 12, lineStart: 'none', lineEnd: 'none' };
  switch (id) {
    case 'arrow': return { ...base, lineEnd: 'openArrow' };
    case 'highlight': return { ...base, stroke: '#FFE600', fill: '#FFE600', opacity: 0.4, width: 0 };
    case 'text': return { ...base, stroke: '#E00000', width: 1, color: '#E00000' };
    case 'measureArea': return { ...base, stroke: '#0050E0', fill: '#0050E0', fillOpacity: 0.15 };
    case 'measurePerimeter':
    case 'measureLength':
    case 'measurePolylength': return { ...base, stroke: '#0050E0', lineStart: id === 'measureLength' ? 'butt' : 'none', lineEnd: id === 'measureLength' ? 'butt' : 'none' };
    case 'measureCount': return { ...base, stroke: '#0050E0', fill: '#0050E0', width: 1 };
    case 'measureVolume':
    case 'dynamicfill': return { ...base, stroke: '#0050E0', fill: '#0050E0', fillOpacity: 0.15 };
    case 'measureAngle':
    case 'measureRadius': return { ...base, stroke: '#0050E0' };
    case 'callout': return { ...base, width: 1, color: '#E00000', lineEnd: 'openArrow' };
    case 'edittext': return { ...base, width: 0, fill: '#FFFFFF', color: '#000000', font: 'Helvetica' };
    case 'note': return { ...base, stroke: '#8A6D00', fill: '#FFD84D', width: 1 };
    case 'space': return { ...base, stroke: '#2563C9', fill: '#2563C9', width: 1, fillOpacity: 0.12 };
    case 'redact': return { ...base, stroke: '#E00000', fill: '#000000', width: 1 };
    default: return base;
  }
}
