// From the launch to the welcome window's first frame, with twelve recent drawings and their thumbnails:
// five starts of `quova --welcome` with QUOVA_TIMING set, timed to the "[timing] … welcome first frame"
// moment the application prints. The aim is under 1 s. Run with `make bench` or
// `node bench/welcome_start.mjs`.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';
import { sample } from './support/drawings.mjs';
import { loadAverage, median, onPrivateDisplay, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

// A 200 × 140 PNG of a grey sheet with a darker title block, as the recents store keeps them.
function thumbnail(seed) {
  const width = 200, height = 140;
  const rows = [];
  for (let y = 0; y < height; y++) {
    const row = Buffer.alloc(1 + width * 3);
    for (let x = 0; x < width; x++) {
      const block = x > 160 || (x + y + seed) % 37 === 0;
      row.fill(block ? 90 : 245, 1 + x * 3, 4 + x * 3);
    }
    rows.push(row);
  }
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]);
}

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

const work = mkdtempSync(join(tmpdir(), 'quova-bench-welcome.'));
const recents = join(work, 'recents');
mkdirSync(join(recents, 'recents'), { recursive: true });
const entries = [];
for (let i = 0; i < 12; i++) {
  const file = join(work, `A-${101 + i} Sheet ${i + 1}.pdf`);
  copyFileSync(sample, file);
  entries.push({ path: file, isSet: false, opened: `2026-03-${String(20 - i).padStart(2, '0')}T10:00:00Z`,
    sheets: 1, markups: i, firstSheet: `A-${101 + i}\nSheet ${i + 1}` });
  writeFileSync(join(recents, 'recents', createHash('sha256').update(file).digest('hex') + '.png'), thumbnail(i));
}
writeFileSync(join(recents, 'recents.json'), JSON.stringify(entries, null, 2));

console.log(`welcome_start: load average ${loadAverage()} at the start`);
const times = [];
for (let run = 0; run < 5; run++) {
  const { match, app } = await startApp(['--welcome'], /\[timing\] (\d+) ms welcome first frame/,
    { env: { QUOVA_TIMING: '1', QUOVA_RECENTS_DIR: recents } });
  times.push(Number(match[1]));
  await app.stop();
}
console.log(`  first frame of the welcome window with 12 recents: median ${median(times)} ms ` +
  `(runs ${times.join(', ')} ms; aim under 1000 ms)`);
result({ name: 'welcome_start', figure: median(times), under: 1000, note: 'first frame with 12 recents' });

console.log(`  load average ${loadAverage()} at the end`);
rmSync(work, { recursive: true, force: true });
