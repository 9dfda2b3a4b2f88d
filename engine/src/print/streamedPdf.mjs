// A joined PDF written as its pages come, so that a print of a whole set never holds the set: each
// file's sheets are copied into the output's context, written out as bytes at once (with their
// resources, annotations and everything else they refer to) and let go before the next file. The
// output's own frame (catalog, page tree, document information and whatever the finish adds: a cover
// page, bookmarks) stays until the end, when it is written with the cross-reference table and trailer.
// The pages written keep their order and point at the frame's page tree as their parent.
//
// await streamedPdf(lib, send) → { addPages(srcDoc, indices), pageCount(), written(), finish({ front, after }) }
//   send(bytes, last): a promise; called with the header and the first pages, each later file's
//     pages, and finally (last true) the frame, cross-reference table and trailer.

const encoder = new TextEncoder();

export async function streamedPdf(lib, send) {
  const frame = await lib.PDFDocument.create();
  const ctx = frame.context;
  const N = (n) => lib.PDFName.of(n);
  const treeRef = frame.catalog.get(N('Pages'));
  const own = new Set(ctx.enumerateIndirectObjects().map(([ref]) => ref.objectNumber));
  const offsets = [];  // [objectNumber, generation, offset] of the objects written
  const kids = [];     // the refs of the pages written, in order
  let at = 0;          // the bytes sent so far
  let started = false;
  let broken = null;   // why the bytes sent can no longer be followed

  // The objects of `list` as bytes, laid out after `at`; their offsets noted.
  function serialize(list, head) {
    let size = head ? head.length : 0;
    const labels = list.map(([ref]) => encoder.encode(`${ref.objectNumber} ${ref.generationNumber} obj\n`));
    list.forEach(([, object], i) => { size += labels[i].length + object.sizeInBytes() + 9; });
    const buffer = new Uint8Array(size);
    let offset = 0;
    if (head) {
      buffer.set(head, 0);
      offset = head.length;
    }
    list.forEach(([ref, object], i) => {
      offsets.push([ref.objectNumber, ref.generationNumber, at + offset]);
      buffer.set(labels[i], offset);
      offset += labels[i].length;
      offset += object.copyBytesInto(buffer, offset);
      buffer.set(encoder.encode('\nendobj\n\n'), offset);
      offset += 9;
    });
    at += buffer.length;
    return buffer;
  }

  function header() {
    const h = lib.PDFHeader.forVersion(1, 7);
    const bytes = new Uint8Array(h.sizeInBytes() + 2);
    const n = h.copyBytesInto(bytes, 0);
    bytes[n] = 0x0a;
    bytes[n + 1] = 0x0a;
    return bytes;
  }

  return {
    // Copies the sheets `indices` of `srcDoc` (in that order) after the pages written, and writes them.
    async addPages(srcDoc, indices) {
      if (!indices.length) return;
      if (broken) throw new Error(broken);
      await srcDoc.flush();
      const copier = lib.PDFObjectCopier.for(srcDoc.context, ctx);
      const before = kids.length;
      const added = () => ctx.enumerateIndirectObjects().filter(([ref]) => !own.has(ref.objectNumber));
      try {
        for (const index of indices) {
          const copied = copier.copy(srcDoc.getPage(index).node);
          copied.set(N('Parent'), treeRef);
          kids.push(ctx.register(copied));
        }
      } catch (e) {
        // A file that can't be copied leaves nothing behind for the next.
        kids.length = before;
        for (const [ref] of added()) ctx.delete(ref);
        throw e;
      }
      const list = added();
      let bytes;
      try {
        bytes = serialize(list, started ? null : header());
      } catch (e) {
        broken = `The print could not be written: ${e instanceof Error ? e.message : String(e)}`;
        throw e;
      }
      for (const [ref] of list) ctx.delete(ref);
      started = true;
      await send(bytes, false);
    },
    pageCount: () => kids.length,
    // Whether any bytes were sent: an output begun that has to be finished or dropped.
    written: () => started,
    // Writes the frame after the pages and ends the output: `front(frame)` may add the frame's own
    // pages (a cover), which come before the pages written; `after(frame, refs)` gets every page's ref
    // in order (for bookmarks). Answers the output's pages and bytes.
    async finish({ front, after } = {}) {
      if (broken) throw new Error(broken);
      const tree = ctx.lookup(treeRef);
      if (front) await front(frame);
      const ownPages = frame.getPages().map((p) => p.ref);
      if (after) await after(frame, [...ownPages, ...kids]);
      await frame.flush();
      for (const ref of kids) tree.get(N('Kids')).push(ref);
      tree.set(N('Count'), lib.PDFNumber.of(ownPages.length + kids.length));
      const list = ctx.enumerateIndirectObjects();
      const body = serialize(list, started ? null : header());
      const xref = lib.PDFCrossRefSection.create();
      offsets.sort((a, b) => a[0] - b[0]);
      for (const [number, generation, offset] of offsets) xref.addEntry(lib.PDFRef.of(number, generation), offset);
      const xrefAt = at;
      const trailerDict = lib.PDFTrailerDict.of(ctx.obj({
        Size: ctx.largestObjectNumber + 1,
        Root: ctx.trailerInfo.Root,
        Encrypt: ctx.trailerInfo.Encrypt,
        Info: ctx.trailerInfo.Info,
        ID: ctx.trailerInfo.ID,
      }));
      const trailer = lib.PDFTrailer.forLastCrossRefSectionOffset(xrefAt);
      const tail = new Uint8Array(xref.sizeInBytes() + 1 + trailerDict.sizeInBytes() + 2 + trailer.sizeInBytes());
      let o = xref.copyBytesInto(tail, 0);
      tail[o++] = 0x0a;
      o += trailerDict.copyBytesInto(tail, o);
      tail[o++] = 0x0a;
      tail[o++] = 0x0a;
      trailer.copyBytesInto(tail, o);
      const bytes = new Uint8Array(body.length + tail.length);
      bytes.set(body, 0);
      bytes.set(tail, body.length);
      started = true;
      await send(bytes, true);
      return { pages: ownPages.length + kids.length, bytes: at + tail.length };
    },
  };
}
