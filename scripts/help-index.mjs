// Makes the user guide's search index: every section of every page of the guide (a heading with an id
// and the text up to the next such heading) as { page, anchor, title, text }, written as a script that
// sets window.QUOVA_HELP_INDEX, so that the guide searches itself without fetching anything.
// Usage: node scripts/help-index.mjs HELP_FOLDER OUT_FILE
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [folder, out] = process.argv.slice(2);
if (!folder || !out) {
  console.error('usage: help-index.mjs HELP_FOLDER OUT_FILE');
  process.exit(2);
}

const entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: ' ' };
function text(html) {
  return html
    .replace(/<(script|style)[\s\S]*?<\/\1>/gi, ' ')
    .replace(/<\/?(a|kbd|em|strong|code|mark|span)\b[^>]*>/gi, '')
    .replace(/<[^>]*>/g, ' ')
    .replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (m, e) => {
      if (e[0] === '#') return String.fromCodePoint(e[1] === 'x' || e[1] === 'X' ? parseInt(e.slice(2), 16) : Number(e.slice(1)));
      return entities[e.toLowerCase()] ?? m;
    })
    .replace(/\s+/g, ' ')
    .trim();
}

export function sections(page, html) {
  const main = (html.match(/<main[^>]*>([\s\S]*?)<\/main>/i) || [null, html])[1];
  const heading = /<h([1-3])\s[^>]*\bid="([^"]+)"[^>]*>([\s\S]*?)<\/h\1>/gi;
  const found = [];
  let m;
  while ((m = heading.exec(main))) found.push({ at: m.index, end: heading.lastIndex, anchor: m[2], title: text(m[3]) });
  return found.map((h, i) => ({
    page,
    anchor: h.anchor,
    title: h.title,
    text: text(main.slice(h.end, i + 1 < found.length ? found[i + 1].at : main.length)),
  }));
}

// The start page first, then the others by name.
const pages = readdirSync(folder).filter((f) => f.endsWith('.html'))
  .sort((a, b) => (b === 'index.html') - (a === 'index.html') || a.localeCompare(b));
const index = pages.flatMap((page) => sections(page, readFileSync(join(folder, page), 'utf8')));
writeFileSync(out, `// Made by scripts/help-index.mjs from the guide's pages.\nwindow.QUOVA_HELP_INDEX = ${JSON.stringify(index, null, 1)};\n`);
