// Writes tests/fixtures/search/cached-hits.json: a small text index and, for a table of queries and
// options, the hits the engine finds in it (hitsInIndex), which the shell's answers from its cache of
// indexes must equal. Run it again when the engine's hits change: node tests/support/make-cached-hits.mjs
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { hitsInIndex } from '../../engine/src/features/textIndex.mjs';
import { patternOf } from '../../engine/src/features/search.mjs';

const long = `NOTE: ${'x'.repeat(60)} door_frame DOOR doors Door ${'y'.repeat(50)} \u{1F6AA}DOOR`;
const index = {
  v: 1,
  sheets: [
    { page: 0, label: 'A-101', text: 'DOOR SCHEDULE\nsee door\tD-1 (typ.)', runs: [[0, 13, 10, 700, 140, 712], [14, 33, 10, 680, 200, 692]] },
    { page: 2, label: '', text: long, runs: [[0, long.length, 0.333, 100.005, 500.123, 110]] },
    { page: 3, label: 'A-104', text: 'no runs: DOOR', runs: [] },
  ],
};
const cases = [
  ['door', {}], ['DOOR', { matchCase: true }], ['door', { wholeWord: true }], ['Door', { matchCase: true, wholeWord: true }],
  ['(typ.)', {}], ['d', { wholeWord: true }], ['oo', { matchCase: true }], ['door_', {}], ['STAIR', {}],
  ['door', { text: false, markups: true }],
].map(([query, options]) => {
  const { source, flags } = patternOf(query, options);
  return { query, options, hits: options.text === false ? [] : hitsInIndex(index, source, flags) };
});
const out = join(dirname(fileURLToPath(import.meta.url)), '..', 'fixtures', 'search', 'cached-hits.json');
writeFileSync(out, `${JSON.stringify({ index, cases }, null, 1)}\n`);
