#pragma once
// The combine and reduce runs of a document window's engine on files that are not its document:
// several PDFs joined into a new one (the Combine Files dialog and the command line start it), and one
// PDF or every PDF of a folder reduced in size, one after the other (the command line's run, which ends
// the application). The files go to the engine as document addresses (docURL), so what it writes
// goes through the safe replace: a file that fails leaves the previous output as it was.
//
// Main thread. Nothing here keeps the document alive: a run whose window has gone ends quietly.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

namespace DocTools {

// Joins `files` in their order into `into` with the caller's `options` ("bookmarks", "markups",
// "labels"; "to" is always the output) under a "Combining" panel whose Cancel stops the run. `then`
// gets the engine's result read as a dictionary ("cancelled", "pages", "bytes", "bookmarks") and no
// error, or an empty one and the error text; an output that is one of the inputs is refused with
// that error before anything runs.
void combine(Doc& doc, const std::vector<std::filesystem::path>& files, const std::filesystem::path& into, const Json& options,
             std::function<void(const Json& result, const std::optional<std::string>& error)> then);

// Where a reduce run's lines go and what it does at its end.
struct ReduceSink {
  std::function<void(const std::string& line)> line;
  std::function<void(int status)> end;
};
// Reduces `src` (a PDF, or a folder whose PDFs each go into the folder `out` under their own names)
// with the options after "--reduce-options", writing a line per file and the summary to the standard
// error stream, then ends the application. An output that is the source itself, or its folder, is
// refused before anything is written.
void reduceFiles(Doc& doc, const std::filesystem::path& src, const std::filesystem::path& out);
// The same with the lines and the end handed to `sink`.
void reduceFiles(Doc& doc, const std::filesystem::path& src, const std::filesystem::path& out, ReduceSink sink);

}  // namespace DocTools
}  // namespace quova
