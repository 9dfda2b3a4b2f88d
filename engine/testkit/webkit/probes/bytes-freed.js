// A check by hand (it needs a large drawing: `make bench` makes build/bench-drawings/drawing-50mb.pdf):
// the file's bytes, once let go, are freed by the page's heap while the page is left alone: the engine
// says so once it finds them gone, and the page holds no view of them any more.
// Run: engine/testkit/webkit/run.sh build/bench-drawings/drawing-50mb.pdf engine/testkit/webkit/probes/bytes-freed.js
const q = window.quova;
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const check = (ok, what) => { if (!ok) throw new Error(`check failed: ${what}`); };
const until = async (ok, what) => {
  for (let i = 0; i < 2400 && !ok(); i++) await wait(25);
  check(ok(), what);
};
const lines = [];
const handler = window.webkit.messageHandlers.quova;
const postMessage = handler.postMessage.bind(handler);
handler.postMessage = (m) => {
  if (m && m.type === 'log') lines.push(m.text);
  return postMessage(m);
};
// Every whole read of the file, followed without keeping it.
const reads = [];
const arrayBuffer = Response.prototype.arrayBuffer;
Response.prototype.arrayBuffer = async function () {
  const b = await arrayBuffer.call(this);
  if (/^quova-doc:/.test(this.url) && !this.headers.get('Content-Range')) reads.push(new WeakRef(b));
  return b;
};
q.open('quova-doc://doc/X');
await until(() => q.state.pageCount > 0, 'the document is open');
await until(() => lines.some((t) => / were let go /.test(t)), 'the bytes are let go once the document is left alone');
await until(() => lines.some((t) => / let go were freed$/.test(t)), `the page says they were freed (${lines.filter((t) => /bytes/.test(t))})`);
check(reads.length > 0, 'the file was read whole');
// deref() here would keep a buffer alive to the end of this job only: the freed line came after.
check(reads.every((r) => r.deref() === undefined), 'no read of the whole file is held');
return 'ok';
