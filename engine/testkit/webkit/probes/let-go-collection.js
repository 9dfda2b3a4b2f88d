// A measurement by hand, not a check: how soon the page frees the file's bytes once the engine lets
// them go. Opens the harness's document, follows every whole-file read with a WeakRef, waits for the
// engine's "let go" line and then polls the references from timers (deref() keeps its target alive to
// the end of the job it runs in) until none answers. PROBE_TRIGGER (set before this file by the runner,
// see let-go-collection.sh) names what the page does after the let-go besides the engine's own prompt.
const trigger = globalThis.PROBE_TRIGGER || 'none';
const q = window.quova;
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const t0 = performance.now();
const at = () => Math.round(performance.now() - t0);
const refs = [];
const arrayBuffer = Response.prototype.arrayBuffer;
Response.prototype.arrayBuffer = async function () {
  const b = await arrayBuffer.call(this);
  if (b.byteLength > 8e6) refs.push(new WeakRef(b));
  return b;
};
let letGoAt = null;
let freedLineAt = null;
const handler = window.webkit.messageHandlers.quova;
const postMessage = handler.postMessage.bind(handler);
handler.postMessage = (m) => {
  if (m && m.type === 'log' && / were let go /.test(m.text)) letGoAt = at();
  if (m && m.type === 'log' && / were freed/.test(m.text)) freedLineAt = at();
  return postMessage(m);
};
const keep = [];
const triggers = {
  none: async () => {},
  // Buffers larger than the engine's, dropped at once.
  big: async () => { for (let i = 0; i < 8; i++) new Uint8Array(32 << 20)[0] = 1; },
  // The engine's prompt again every second.
  repeat: async () => {
    for (let i = 0; i < 25 && refs.some((r) => r.deref()); i++) {
      for (let j = 0; j < 4; j++) new Uint8Array(8 << 20)[0] = 1;
      await wait(1000);
    }
  },
  // Many small objects, dropped at once.
  objects: async () => { let a = []; for (let i = 0; i < 3e6; i++) a.push({ i }); a = null; },
  // Buffers kept over a few collections (so that they grow the old generation) and then dropped.
  held: async () => {
    for (let i = 0; i < 25 && refs.some((r) => r.deref()); i++) {
      keep.push(new Uint8Array(8 << 20));
      for (let j = 0; j < 4; j++) new Uint8Array(8 << 20)[0] = 1;
      await wait(250);
    }
    keep.length = 0;
  },
};
q.open('quova-doc://doc/X');
for (let i = 0; i < 2400 && letGoAt === null; i++) await wait(25);
if (letGoAt === null) throw new Error(`no let-go line (${refs.length} reads followed)`);
const started = triggers[trigger]();
let freedAt = null;
for (let i = 0; i < 160 && freedAt === null; i++) {
  await wait(250);
  if (refs.every((r) => r.deref() === undefined)) freedAt = at();
}
await started;
return { trigger, reads: refs.length, letGoAt, freedAt, afterLetGo: freedAt === null ? null : freedAt - letGoAt, freedLineAt };
