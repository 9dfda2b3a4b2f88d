// What a file says as its document opens (its markups, and what feature modules read of it), read
// through the lazy reader (lazyUpdate.mjs): only the objects the reading looks up are parsed, each
// where the file's cross-reference sections put it, and the parse of every object of the file is
// spared. Where that reader can't answer as the whole parse would (a file it does not follow, an object
// it could not read, one that no section holds), the reading starts again on the whole parse, so that
// every file reads as it did.

import { lazyDocument, lazyFault } from './lazyUpdate.mjs';
import { messageOf } from './bridge.mjs';

// `read(pdf)` reads pdf-lib's document `pdf`; it runs on the lazy document first and, where that one
// could not answer, again on the whole parse, so it must leave the same state however often it runs.
// `whole()` answers the whole parse (it may fail, as for an encrypted file), or null when it is no
// longer wanted. Answers { pdf, value, lazy, fault }: the document read, what `read` answered, whether
// that is the lazy document and, where it is not, why (a sentence); null when `whole()` was.
export async function readOpened(lib, bytes, read, whole) {
  let fault;
  try {
    const pdf = lazyDocument(lib, bytes);
    const value = read(pdf);
    fault = lazyFault(pdf);
    if (!fault) return { pdf, value, lazy: true, fault: null };
  } catch (e) {
    // A failure on the lazy document is the whole parse's to meet, or not.
    fault = e;
  }
  const pdf = await whole();
  if (!pdf) return null;
  return { pdf, value: read(pdf), lazy: false, fault: messageOf(fault) };
}
