// The readers of set files' text indexes: up to `count` workers (textIndexWorker.mjs), each reading one
// file at a time, so that the files of a set are read side by side. `read(url)` answers the JSON text
// of the file's index (or what `here` answers, for a file read on this thread). The file's bytes are fetched on this thread (`bytes(url)`) and handed over to a
// free worker; the files beyond the workers wait in turn, fetched. With no workers asked for, where none
// can be made (`spawn` gives null) or a worker's pdf.js does not load, files are read by
// `here(url, bytes)` on this thread instead, one at a time, and so is a file whose worker could not read
// it or ended without an answer (`bytes` is then undefined: they went to the worker). Workers left idle
// for `idleMs` are stopped. `warm(urls)` starts the workers not yet running ahead of a search, each
// reading one of the files for nothing but to have pdf.js loaded and compiled when the search comes.

export const READER_IDLE_MS = 300000;

// How many workers a machine of `cores` cores reads with: one core is left to the page and the window,
// and more than eight gain little beside the memory each holds. Each worker compiles pdf.js for itself:
// on two cores or fewer the page's own reader, compiled already, reads alone, one file at a time.
export function readerCount(cores) {
  const n = Number.isInteger(cores) && cores > 0 ? cores : 2;
  return n <= 2 ? 0 : Math.min(8, n - 1);
}

export function textIndexReaders({ count = 1, spawn, bytes, here, options = {}, idleMs = READER_IDLE_MS }) {
  const idle = [];    // { worker, timer }
  const queue = [];   // { url, resolve, reject }
  let made = 0;       // workers running or idle
  let broken = !spawn;
  let nextId = 0;
  let limit = Number.isInteger(count) && count >= 0 ? count : 1;

  const stop = (worker) => {
    made -= 1;
    try {
      worker.terminate();
    } catch {
      // already ended
    }
  };
  const rest = (worker) => {
    const timer = setTimeout(() => {
      const at = idle.findIndex((w) => w.worker === worker);
      if (at >= 0) idle.splice(at, 1);
      stop(worker);
    }, idleMs);
    timer?.unref?.();
    idle.push({ worker, timer });
  };
  const take = () => {
    const kept = idle.pop();
    if (kept) {
      clearTimeout(kept.timer);
      return kept.worker;
    }
    return fresh();
  };
  // A worker more, while fewer than `limit` run.
  const fresh = () => {
    if (broken || made >= limit) return null;
    let worker = null;
    try {
      worker = spawn();
    } catch {
      worker = null;
    }
    if (!worker) {
      broken = true;
      return null;
    }
    made += 1;
    return worker;
  };
  const proven = new WeakSet();  // workers that answered once
  // The bytes fetched go with the file unless a worker took them. A file read to warm a worker is not
  // read again here.
  const inThread = (job) => (job.warm ? Promise.resolve()
    : here(job.url, job.data?.byteLength ? job.data : undefined).then(job.resolve, job.reject));

  // Without workers (none asked for, or none that can read) the page reads one file at a time.
  let hereBusy = false;
  function pump() {
    while (queue.length) {
      if ((broken && made === 0) || limit === 0) {
        if (hereBusy) return;
        hereBusy = true;
        inThread(queue.shift()).finally(() => {
          hereBusy = false;
          pump();
        });
        continue;
      }
      const worker = take();
      if (!worker) return;
      give(worker, queue.shift());
    }
  }

  function give(worker, job) {
    const id = ++nextId;
    const end = (keep) => {
      worker.onmessage = null;
      worker.onerror = null;
      if (keep) rest(worker);
      else stop(worker);
    };
    worker.onmessage = (e) => {
      const m = e.data || {};
      if (m.id !== id) return;
      if (m.unavailable) {
        broken = true;
        end(false);
        inThread(job);
      } else {
        proven.add(worker);
        end(true);
        // A file the worker could not read is read here again, with the page's pdf.js and the data it
        // reaches, and fails there with its own sentence when it is not a PDF that can be read.
        if (typeof m.text === 'string') job.resolve(m.text);
        else inThread(job);
      }
      pump();
    };
    worker.onerror = (e) => {
      e?.preventDefault?.();
      end(false);
      // A worker that fails before its first answer never will: the rest are read here.
      if (!proven.has(worker)) broken = true;
      inThread(job);
      pump();
    };
    worker.postMessage({ id, data: job.data, options }, [job.data.buffer]);
  }

  return {
    async read(url) {
      const data = await bytes(url);
      return new Promise((resolve, reject) => {
        queue.push({ url, data, resolve, reject });
        pump();
      });
    },
    // Starts the workers not yet running, each reading one of `urls` (in turn) and then left idle.
    warm(urls) {
      const list = (Array.isArray(urls) ? urls : []).filter((u) => typeof u === 'string' && u);
      if (!list.length || limit === 0) return 0;
      let started = 0;
      for (let worker = fresh(); worker; worker = fresh()) {
        const url = list[started % list.length];
        started += 1;
        const job = { url, warm: true, resolve() {}, reject() {} };
        bytes(url).then((data) => {
          job.data = data;
          give(worker, job);
        }, () => {
          rest(worker);
          pump();
        });
      }
      return started;
    },
    // How many files are read at once.
    get count() { return limit; },
    set count(n) { if (Number.isInteger(n) && n >= 0) limit = n; },
    // Stops the idle workers now.
    close() {
      for (const { worker, timer } of idle.splice(0)) {
        clearTimeout(timer);
        stop(worker);
      }
    },
  };
}
