// Importing a large Revu tool set: a generated .btx of 2,000 tools (boxes, clouds, callouts and
// measurements, each with its compressed drawing data) imported through the application as Import
// Bluebeam Tool Set… does once the file is chosen: read, converted by the engine in the web view,
// and its question built. `quova --screenshot` with the capture id "toolsetimport" prints the time
// from the choice to the question (the median of RUNS runs). The aim: under 2 s. Run with `make bench`
// or `node bench/toolset_import.mjs`.
import { copyFileSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';
import { loadAverage, median, onPrivateDisplay, startApp } from './support/app.mjs';
import { sample } from './support/drawings.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const RUNS = Number(process.env.QUOVA_BENCH_RUNS) || 3;
const TOOLS = 2000;
const out = mkdtempSync(join(tmpdir(), 'quova-bench-toolset-'));
const zhex = (text, encoding = 'latin1') => deflateSync(Buffer.from(text, encoding)).toString('hex');
const kinds = [
  ['Square', '<</Type/Annot/Subtype/Square/Rect[0 0 20 10]/C[1 0 0]/IC[1 1 0]/BS<</W 2/S/D/D[4 2]>>/CA 0.8/Subj(Box %)>>'],
  ['Polygon', '<</Type/Annot/Subtype/Polygon/BE<</S/C/I 1>>/C[0 0 1]/BS<</W 1>>/Subj(Revision %)/Contents(See detail %)>>'],
  ['FreeText', '<</Type/Annot/Subtype/FreeText/IT/FreeTextCallout/DA(/Helv 12 Tf 0 0 1 rg)/Contents(Callout %)>>'],
  ['Line', '<</Type/Annot/Subtype/Line/IT/LineDimension/C[0 0.5 0]/Measure<</Type/Measure/Subtype/RL/R(1 in = 10 ft)/D[<</U(ft)>>]>>>>'],
];
let items = '';
for (let i = 0; i < TOOLS; i++) {
  const [type, raw] = kinds[i % kinds.length];
  items += `  <ToolChestItem Version="1">\n    <Name>Tool ${i}</Name>\n    <Type>Bluebeam.PDF.Annotations.Annotation${type}</Type>\n` +
    `    <Raw>${zhex(raw.replaceAll('%', String(i)))}</Raw>\n    <X>${(i % 10) * 40}</X>\n    <Y>${Math.floor(i / 10) * 40}</Y>\n` +
    `    <Index>${i}</Index>\n    <Mode>drawing</Mode>\n  </ToolChestItem>\n`;
}
const btx = join(out, 'Large.btx');
writeFileSync(btx, '\uFEFF<?xml version="1.0" encoding="utf-8"?>\n<BluebeamRevuToolSet Version="1">\n' +
  `  <Title>${zhex('Large Set', 'utf8')}</Title>\n${items}</BluebeamRevuToolSet>\n`);

// The run reads the drawing only; it gets a copy all the same.
const pdf = join(out, 'A-101.pdf');
copyFileSync(sample, pdf);
const env = {
  QUOVA_SCREENSHOT_DIALOG: 'toolsetimport', QUOVA_TOOLSET_FILE: btx, QUOVA_DEFAULTS_SUITE: 'bench-toolset',
  QUOVA_RECENTS_DIR: join(out, 'recents'), QUOVA_AUTOSAVE_DIR: join(out, 'autosave'),
};
console.log(`toolset_import: a .btx of ${TOOLS.toLocaleString('en')} tools, ${RUNS} runs; load average ${loadAverage()} at the start`);
const times = [];
let question = '';
for (let r = 0; r < RUNS; r++) {
  const { match, app } = await startApp(['--screenshot', join(out, `run${r}.png`), pdf],
    /\[toolset\] question after (\d+) ms: (.*)\n/, { env });
  times.push(Number(match[1]));
  question = match[2];
  await app.stop();
}
console.log(`  chosen to question: ${median(times)} ms (goal: under 2,000 ms); runs ${times.join(', ')} ms`);
result({ name: 'toolset_import', figure: median(times), under: 2000, note: 'chosen to question' });

console.log(`  question: ${question}`);
