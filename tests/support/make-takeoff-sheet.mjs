// Writes a one-sheet drawing at 1/4" = 1'-0" for the export runs: two area measurements in the spaces
// "Kitchen" and "Hall", a length measurement in "Hall" and a cloud whose comment is "=1+1" (text a
// spreadsheet would run as a formula), under three subjects.
//   node tests/support/make-takeoff-sheet.mjs <out.pdf>
import { writeScaledSheet } from './scaled-sheet.mjs';

const square = (x, y) => [[x, y], [x + 180, y], [x + 180, y + 180], [x, y + 180]];
await writeScaledSheet('make-takeoff-sheet.mjs', 'quova-doc://doc/6F1C2D3E-0000-4000-8000-0000000000C4', [
  { id: 'area-1', type: 'measureArea', page: 0, subject: 'Flooring', space: 'Kitchen', geometry: { points: square(100, 100) } },
  { id: 'area-2', type: 'measureArea', page: 0, subject: 'Flooring', space: 'Hall', geometry: { points: square(400, 100) } },
  { id: 'length-1', type: 'measureLength', page: 0, subject: 'Wall Length', space: 'Hall', geometry: { points: [[120, 500], [300, 500]] } },
  { id: 'cloud-1', type: 'cloud', page: 0, subject: 'Window', contents: '=1+1', geometry: { points: [[700, 300], [860, 300], [860, 420], [700, 420]] } },
]);
