#pragma once
// The developer run of text recognition: launched with "--ocr <options>" on a document, it waits for
// the document, reads the sheets the engine proposes through the ordinary run (with "--ocr" alerts are
// "[ocr] …" lines, a line per sheet, no panel and no closing message), keeps the words in the sidecar or,
// with "embed", has the engine write the text layer and save, prints one "[ocr] {summary}" line with
// what the run did ("ran") and the sidecar's path, and ends the application. Main thread.
namespace quova {

class Doc;

namespace OcrLaunch {

// Starts the run on the document the launch opened; false without "--ocr" and its options.
bool devLaunch(Doc& doc);

}  // namespace OcrLaunch
}  // namespace quova
