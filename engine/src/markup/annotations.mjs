// Markups as standard PDF annotations: reading them from a document and writing them back, with
// appearance streams so that every PDF reader shows them as the engine draws them. What standard keys
// cannot hold (the tool, label, status, columns ...) travels in the private key QuovaMarkup as JSON.
//
// The reading is in annotationRead.mjs, the writing in annotationWrite.mjs and what both use in
// annotationBasics.mjs; this module gathers what the rest of the engine uses of them.

export { hexToRgb, rgbToHex, num, isoNow } from './annotationBasics.mjs';
export { isDrawnType, readDocument } from './annotationRead.mjs';
export { appearanceOps, helveticaMeasure, markupSignature, recordAppearance, signOrigin, writeDocument } from './annotationWrite.mjs';
