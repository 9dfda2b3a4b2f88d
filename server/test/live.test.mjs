// The live channel's document names and where each document is kept in the data folder.
import test from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { join } from 'node:path';
import { liveDocumentName, liveFile } from '../live.mjs';

test('a document name is a project, then the drawing\'s path; the project alone is the project\'s own', () => {
  const cases = [
    ['p1/Arch/A-101.pdf', { project: 'p1', path: 'Arch/A-101.pdf' }],
    ['p1', { project: 'p1', path: null }],
    ['p1/', null],
    ['/A.pdf', null],
    ['', null],
  ];
  for (const [name, want] of cases) assert.deepEqual(liveDocumentName(name), want, name);
});

test('a drawing is kept under its path\'s digest, any case alike; a name that would leave its folder is none', () => {
  const digest = createHash('sha256').update('arch/a-101.pdf').digest('hex');
  assert.equal(liveFile('/data', 'p1/Arch/A-101.pdf'), join('/data', 'projects', 'p1', 'live', `${digest}.yjs`));
  assert.equal(liveFile('/data', 'p1/ARCH/a-101.PDF'), liveFile('/data', 'p1/Arch/A-101.pdf'));
  assert.equal(liveFile('/data', 'p1'), join('/data', 'projects', 'p1', 'live', 'project.yjs'));
  for (const name of ['..', '../x', '.', 'p\\1/x', '']) assert.equal(liveFile('/data', name), null, name);
});
