#pragma once
// Text recognition of drawings that have no text of their own: Document ▸ Recognize Text (OCR)… asks the
// engine which sheets are pictures only, asks the user which to read, reads them one at a time with
// Tesseract on the serial queue "quova.ocr" while a panel shows the progress and offers Cancel, hands
// each sheet's words to the engine, keeps the engine's words in the sidecar ".quova/text-index/<file>.ocr.json"
// (written atomically, never deleted), and can have the engine write them into the file as an
// invisible text layer and save it. Main thread only, but for the reading itself.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/search/OcrRun.hpp"

namespace quova {

class Doc;
class OcrProgress;

namespace Ocr {

// Set by a test; a launch with "--ocr" counts the same: alerts become "[ocr] …" lines, no panel or closing message,
// a line per sheet, no save after the text layer is written.
extern bool devRun;

// The document has a run going; closed documents are forgotten.
bool running(const Doc& doc);

// Starts Recognize Text (OCR)… on the document: the engine's sheets without text, then the dialog.
void recognize(Doc& doc);

// A run over `pages` (the engine's sheet records, in order). `done` gets the report at the end.
struct RunOptions {
  bool embed = false;
  bool keep = true;
  bool region = false;
  bool quiet = false;
};
void run(Doc& doc, std::vector<Json> pages, RunOptions options, std::function<void(const OcrRun::Report&)> done = {});

// The sidecar of a document file, its text (none when unreadable or not UTF-8), and writing a text (an
// empty one writes nothing).
std::filesystem::path sidecarPath(const std::filesystem::path& document);
std::optional<std::string> readSidecar(const std::filesystem::path& document);
void writeSidecar(const std::filesystem::path& document, const std::string& text);
// Asks the engine for the sidecar text and writes it; `then` runs afterwards in every case.
void storeSidecar(Doc& doc, std::function<void()> then = {});
// The load script's first fragment for a document file.
std::string preloadCall(const std::filesystem::path& document);
// Tells the engine whether automatic reading is on.
void pushAuto(Doc& doc);

// View ▸ Show Recognized Text: the recognised words' boxes shown on the document (closed documents are
// forgotten), switched on the focused one, and shown again when its page is loaded again.
bool reviewing(const Doc& doc);
void toggleReview(Doc& doc);
void pushReview(Doc& doc);

// The engine's "ocrWanted": with automatic reading on and no run going, a quiet run over the title
// blocks it names.
void wanted(Doc& doc, const Json& message);

// The panel of the document's run, while one is shown (for tests and captures).
OcrProgress* progressOf(const Doc& doc);

}  // namespace Ocr
}  // namespace quova
