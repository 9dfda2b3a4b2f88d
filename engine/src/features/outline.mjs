// The document's bookmarks as a flat list of entries with their depth.
// `sheetOf` turns pdf.js's page index into the sheet that shows it (they differ once sheets were moved).
export async function readOutline(pdf, sheetOf = (k) => k) {
  const items = (await pdf.getOutline()) || [];
  const out = [];
  const walk = async (list, depth) => {
    for (const item of list) {
      const entry = { title: item.title || '', depth, page: null, url: item.url || null };
      try {
        let dest = item.dest;
        if (typeof dest === 'string') dest = await pdf.getDestination(dest);
        if (Array.isArray(dest) && dest[0]) {
          const k = typeof dest[0] === 'number' ? dest[0] : await pdf.getPageIndex(dest[0]);
          entry.page = sheetOf(k) < 0 ? null : sheetOf(k);
          entry.dest = dest.slice(1).map((d) => (d && typeof d === 'object' && 'name' in d ? d.name : d));
        }
      } catch {
        entry.page = null;
      }
      out.push(entry);
      if (item.items && item.items.length) await walk(item.items, depth + 1);
    }
  };
  await walk(items, 0);
  return out;
}

export function install(ctx) {
  return {
    calls: {
      // The bookmarks: JSON text of [{ title, depth, page, url, dest }].
      async outline() {
        ctx.document.requireOpen();
        return JSON.stringify(await readOutline(ctx.document.pdf, ctx.document.sheetOfPdfPage));
      },
      goToOutline(item) {
        ctx.document.requireOpen();
        if (item && typeof item === 'object' && Number.isInteger(item.page)) return ctx.api.goTo(item.page);
        return Promise.resolve();
      },
    },
    messages: [],
  };
}
