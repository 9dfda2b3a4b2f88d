// Drawings whose title blocks carry a revision table (number, date, description per row).
//
//   node tests/support/make-titleblocks.mjs <file.pdf>
//     three sheets, A-101 to A-103: A and B on the first (B misspelt "Issud for permit"), A on the
//     second, none on the third;
//   node tests/support/make-titleblocks.mjs --set <folder> <files> <sheets per file>
//     a set: every sheet lists revisions 1 to k (k = 1 + its index modulo 4), the same texts everywhere.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { titleBlocksPdf } from '../../engine/testkit/titleBlocks.mjs';

export const SET_REVISIONS = [
  ['1', '2026-01-05', 'Issued for bid'],
  ['2', '2026-02-01', 'Issued for permit'],
  ['3', '2026-03-09', 'Revised per RFI 12'],
  ['4', '2026-04-20', 'Issued for construction'],
];

export async function threeSheets() {
  return titleBlocksPdf({
    sheets: [
      { label: 'A-101', rows: [['A', '2026-01-05', 'Issued for bid'], ['B', '2026-02-01', 'Issud for permit']] },
      { label: 'A-102', rows: [['A', '2026-01-05', 'Issued for bid']] },
      { label: 'A-103', rows: [] },
    ],
  });
}

// Writes the set; answers the number of revision rows planted.
export async function writeSet(folder, files, perFile) {
  mkdirSync(folder, { recursive: true });
  let planted = 0;
  for (let f = 0; f < files; f++) {
    const sheets = [];
    for (let s = 0; s < perFile; s++) {
      const rows = SET_REVISIONS.slice(0, 1 + ((f * perFile + s) % SET_REVISIONS.length));
      planted += rows.length;
      sheets.push({ label: `A-${101 + f * perFile + s}`, rows });
    }
    writeFileSync(join(folder, `A-${String(f + 1).padStart(3, '0')}.pdf`), await titleBlocksPdf({ sheets }));
  }
  return planted;
}

async function main(args) {
  if (args[0] === '--set') {
    const planted = await writeSet(args[1], Number(args[2] || 3), Number(args[3] || 2));
    process.stdout.write(`${planted}\n`);
    return;
  }
  mkdirSync(dirname(args[0]), { recursive: true });
  writeFileSync(args[0], await threeSheets());
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) await main(process.argv.slice(2));
