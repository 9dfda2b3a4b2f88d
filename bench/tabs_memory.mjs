// The memory of ten drawings in one window: the sample, a drawing of 500 sheets, the 50 MB drawing and
// seven more copies of the sample, opened one after another as tabs of the same window (a second launch
// hands its file to the running application; each tab goes to the back as the next opens), the
// proportional set size
// (PSS) of the application's processes read once the memory has settled after the first, the second
// and the tenth, and where each added drawing's share goes: the main process, the web process (the
// tabs of a window share one; by kind of mapping: JavaScript and other anonymous memory, the malloc
// heap, libraries), its workers (pdf.js's, about 20 MB each: a document reads on one, and draws and
// reads text on two more that a tab in the back lets go) and the other helpers. Run with `make bench` or `node bench/tabs_memory.mjs`.
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { kept, largeBytes, sample, sheetsBytes } from './support/drawings.mjs';
import { descendants, loadAverage, nameOf, onPrivateDisplay, program, settledMemory, startApp } from './support/app.mjs';
import { result } from './support/result.mjs';

onPrivateDisplay(fileURLToPath(import.meta.url));

const COUNT = 10;
const work = mkdtempSync(join(tmpdir(), 'quova-bench-'));
const sources = [sample, await kept('sheets-500.pdf', () => sheetsBytes(500)), await kept('drawing-50mb.pdf', () => largeBytes())];
const files = Array.from({ length: COUNT }, (x, i) => {
  const file = join(work, `drawing-${i + 1}.pdf`);
  copyFileSync(sources[i] ?? sample, file);
  return file;
});
const env = {
  QUOVA_TIMING: '1',
  HOME: work,
  XDG_CONFIG_HOME: join(work, 'config'),
  XDG_DATA_HOME: join(work, 'data'),
  QUOVA_AUTOSAVE_DIR: join(work, 'autosave'),
  QUOVA_RECENTS_DIR: join(work, 'recents'),
};
const mb = (n) => `${(n / 1048576).toFixed(0)} MB`.padStart(7);

// PSS of one process by kind of mapping: anonymous (JavaScript heaps, JIT code, canvases), heap (malloc),
// libraries (shared objects, shared among processes), files (fonts, caches and the rest).
function kindsOf(pid) {
  const out = { anonymous: 0, heap: 0, libraries: 0, files: 0 };
  let kind = null;
  let text = '';
  try { text = readFileSync(`/proc/${pid}/smaps`, 'utf8'); } catch { return out; }
  for (const line of text.split('\n')) {
    const head = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (head) {
      const name = head[1];
      kind = !name || (name.startsWith('[') && name !== '[heap]') ? 'anonymous'
        : name === '[heap]' ? 'heap' : /\.so(\.[\d.]+)?$/.test(name) ? 'libraries' : 'files';
      continue;
    }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss && kind) out[kind] += Number(pss[1]) * 1024;
  }
  return out;
}

const webProcesses = (pid) => descendants(pid).filter((p) => nameOf(p).startsWith('WebKitWebProces'));
// The web workers running in these processes (each a thread named "WebCore: Worker").
const workersOf = (pids) => pids.reduce((n, pid) => {
  let tasks = [];
  try { tasks = readdirSync(`/proc/${pid}/task`); } catch { return n; }
  return n + tasks.filter((t) => { try { return readFileSync(`/proc/${pid}/task/${t}/comm`, 'utf8').startsWith('WebCore: Worker'); } catch { return false; } }).length;
}, 0);

console.log(`tabs_memory: ${COUNT} drawings in one window (the sample, 500 sheets, the 50 MB drawing, ${COUNT - 3} more copies of the sample); load average ${loadAverage()} at the start`);
const { app } = await startApp([files[0]], /engine: sheet 1 drawn/, { env });
const seen = [];
for (let i = 0; i < COUNT; i++) {
  if (i > 0) {
    spawnSync(program, [files[i]], { env: { ...process.env, ...env }, stdio: 'ignore', timeout: 60000 });
    await app.later(new RegExp(`engine: sheet 1 drawn · drawing-${i + 1}\\.pdf`), 60000);
  }
  if (i !== 0 && i !== 1 && i !== COUNT - 1) continue;
  const total = await settledMemory(app.pid);
  const webs = webProcesses(app.pid);
  const newest = webs.length ? kindsOf(Math.max(...webs)) : null;
  seen.push({ count: i + 1, total, newest });
  console.log(`  ${String(i + 1).padStart(2)} drawings: total ${mb(total.total)}  main ${mb(total.main)}  web ${mb(total.web)} (${webs.length} processes, ${workersOf(webs)} workers)  other ${mb(total.other)}`);
  if (newest) {
    console.log(`               the newest web process: anonymous ${mb(newest.anonymous)}  heap ${mb(newest.heap)}  ` +
                `libraries ${mb(newest.libraries)}  files ${mb(newest.files)}`);
  }
}
const [first, , last] = seen;
const each = (key) => (last.total[key] - first.total[key]) / (last.count - first.count);
console.log(`  each added drawing: ${mb(each('total'))} in all (aim 50 MB): main ${mb(each('main'))}, the web process ${mb(each('web'))}, ` +
            `other ${mb(each('other'))}; load average ${loadAverage()} at the end`);
result({ name: 'tabs_memory.each_added_drawing', figure: each('total') / 1048576, unit: 'MiB', under: 50, note: `PSS of every process; ${COUNT} drawings: the sample, 500 sheets, the 50 MB drawing, ${COUNT - 3} more copies of the sample` });

await app.stop();
rmSync(work, { recursive: true, force: true });
