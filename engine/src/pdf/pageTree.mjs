// The page tree as the engine writes it: no node with more than PAGE_TREE_FANOUT kids. Readers find a
// sheet by walking the tree from its root and skipping whole nodes by their /Count; in one flat /Pages
// node of 500 kids every sheet looked up walks past all the kids before it (pdf.js read the sheets of a
// drawing of 500 in time that grew with the square of their number). A node of more kids gets nodes of
// its own between it and them, each of at most PAGE_TREE_FANOUT, level above level: the sheets keep
// their order, and what the node holds for its sheets to inherit (resources, boxes, turn) stays on it,
// above them all.

export const PAGE_TREE_FANOUT = 32;

// Rebalances the page tree of pdf-lib's document `pdf` in place. Answers the refs of the existing
// objects it changed (the nodes that got new kids, and each kid whose /Parent changed); the nodes it
// added are new objects of the document. A tree with no node over the fan-out is left as it is: [].
export function balancePageTree(lib, pdf, fanout = PAGE_TREE_FANOUT) {
  const { PDFArray, PDFName, PDFNumber, PDFPageTree, PDFRef } = lib;
  const c = pdf.context;
  const KIDS = PDFName.of('Kids');
  const PARENT = PDFName.of('Parent');
  const COUNT = PDFName.of('Count');
  const changed = [];
  const seen = new Set();
  const added = new Set();
  const kidsOf = (node) => {
    const kids = c.lookup(node.get(KIDS));
    return kids instanceof PDFArray ? kids : null;
  };
  // The number of sheets under `ref`, balancing the nodes below it on the way.
  const visit = (ref) => {
    const node = c.lookup(ref);
    if (!(node instanceof PDFPageTree) || !(ref instanceof PDFRef)) return 1;
    if (seen.has(ref)) return 0;  // a tree that loops back: its loop is no sheet
    seen.add(ref);
    const kids = kidsOf(node);
    if (!kids) return 0;
    let level = [];
    for (let k = 0; k < kids.size(); k++) {
      const kid = kids.get(k);
      level.push({ ref: kid, count: visit(kid) });
    }
    if (level.length > fanout) {
      while (level.length > fanout) {
        const next = [];
        for (let at = 0; at < level.length; at += fanout) {
          const group = level.slice(at, at + fanout);
          const between = PDFPageTree.withContext(c, ref);
          const betweenRef = c.register(between);
          const list = between.Kids();
          let count = 0;
          for (const kid of group) {
            list.push(kid.ref);
            count += kid.count;
            const dict = kid.ref instanceof PDFRef ? c.lookup(kid.ref) : null;
            if (dict && typeof dict.set === 'function') {
              dict.set(PARENT, betweenRef);
              // A kid made in this pass is new already; an existing one changed.
              if (!added.has(kid.ref)) changed.push(kid.ref);
            }
          }
          between.set(COUNT, PDFNumber.of(count));
          added.add(betweenRef);
          next.push({ ref: betweenRef, count });
        }
        level = next;
      }
      node.set(KIDS, c.obj(level.map((kid) => kid.ref)));
      changed.push(ref);
    }
    return level.reduce((n, kid) => n + kid.count, 0);
  };
  const root = pdf.catalog.get(PDFName.of('Pages'));
  visit(root);
  return changed;
}
