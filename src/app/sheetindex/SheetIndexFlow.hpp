#pragma once
// The drawing index of a document window with its engine: the sheet list (the document's sheets, or
// every sheet of the window's set), reading the index from the file on screen, and applying it, to the
// document in one engine call or to the set's files as a set job that also writes the index (and the
// new order of the files) to the set's own file and opens the set again. Tools ▸ Sheet Index… starts
// here; so do the developer runs "--sheetindex" and "--transmittal".
//
// Main thread. What outlives a turn of the main loop holds the document weakly and ends quietly once
// the window has gone.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/sheetindex/SheetIndex.hpp"

namespace quova {

class Doc;

namespace SheetIndexFlow {

using Read = std::function<void(SheetIndexUI::Detected detected, std::optional<std::string> error)>;
using Applied = std::function<void(SheetIndexUI::Outcome outcome)>;

// Whether the window shows a set.
bool isSet(Doc& doc);
// The sheet list the rows are matched against.
std::vector<Json> sheets(Doc& doc);
// Asks the engine for the index of the file on screen; `then` gets the rows matched against `sheets`.
void detect(Doc& doc, const std::vector<Json>& sheets, Read then);
// Applies the rows (matched against `sheets`); `done` gets the outcome once, on the main loop.
void apply(Doc& doc, const std::vector<SheetIndexUI::IndexRow>& rows, const std::vector<Json>& sheets, bool titles,
           bool reorder, Applied done);
// The window's set files by name, in their current order (empty for a document).
std::vector<std::string> fileNames(Doc& doc);
// Runs `then` 0.4 s after the document's model has sheets, looking every 0.25 s.
void whenLoaded(Doc& doc, std::function<void(Doc&)> then);

// Tools ▸ Sheet Index…: reads the index (for a set after saving the file on screen and loading every
// file's model) and shows the sheet, or an alert when reading failed or found nothing.
void start(Doc& doc);

// The developer runs of a document opened at launch: "--sheetindex [OPTIONS]" or "--transmittal OUT"
// (the first of the two); answers whether one started. The application ends 0.3 s after the run.
bool devLaunch(Doc& doc);
// Reads the index, prints, applies as the options say, prints, saves a document and prints; `done` once.
void devRun(Doc& doc, const std::optional<std::string>& options, std::function<void()> done);

}  // namespace SheetIndexFlow
}  // namespace quova
