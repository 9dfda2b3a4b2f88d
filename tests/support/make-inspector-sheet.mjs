// Writes a one-sheet drawing at 1/4" = 1'-0" carrying the markups the Properties pane is checked with:
// a text box, a 10'-0" length measurement, a rectangle and a cloud, each with its own subject.
//   node tests/support/make-inspector-sheet.mjs <out.pdf>
import { writeScaledSheet } from './scaled-sheet.mjs';

await writeScaledSheet('make-inspector-sheet.mjs', 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C3', [
  { id: 'text-1', type: 'text', page: 0, subject: 'General Note', contents: 'Verify all dimensions on site.', style: { fontSize: 10.5, align: 'left', margin: 4 }, geometry: { rect: [120, 560, 420, 640] } },
  { id: 'length-1', type: 'measureLength', page: 0, subject: 'Wall Length', geometry: { points: [[120, 400], [300, 400]] } },
  { id: 'rect-1', type: 'rect', page: 0, subject: 'Door', status: 'Accepted', style: { stroke: '#2563C9', width: 2, opacity: 0.456 }, geometry: { rect: [500, 300, 620, 380] } },
  { id: 'cloud-1', type: 'cloud', page: 0, subject: 'Window', geometry: { points: [[700, 300], [860, 300], [860, 420], [700, 420]] } },
]);
