#pragma once
// Printing a whole set: the chosen set files composed by the engine's batch operation 'print' in one
// job of the window's set queue, either joined into one document (a bookmark per file, and a cover
// listing the sheets against the drawing index when asked) written to a PDF or handed back as a print
// copy, or one print copy per file. Print copies arrive in the process's private folder and are named
// there "Quova set print <n> <8 characters>.pdf"; without a PDF the joined copy is addressed to a fresh
// file of that folder, never to a set drawing. Also the "--printset" developer run. No display.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/sets/SetsDocument.hpp"

namespace quova {

class SetJobs;

namespace SetPrint {

inline constexpr std::string_view title = "Printing the set";
// The job's script: in each mode the per-file results; otherwise each file's sheets appended to the
// joined copy at the target as the run goes, which is ended there, or dropped when a file was
// cancelled or none gave a page ("pages" 0).
inline constexpr std::string_view body =
    "if (args.each === true) return await window.quova.batch.runAll(files, 'print', args.options, { save: 'never' });\n"
    "await window.quova.batch.beginPrint(args.target, args.finish);\n"
    "const results = JSON.parse(await window.quova.batch.runAll(files, 'print', args.options, { save: 'never' }));\n"
    "if (results.some((r) => r.cancelled === true) || !results.some((r) => r.ok === true && (r.result?.pages ?? 0) > 0)) {\n"
    "  await window.quova.batch.dropPrint();\n"
    "  return JSON.stringify({ results, pages: 0 });\n"
    "}\n"
    "const finished = JSON.parse(await window.quova.batch.finishPrint(args.finish));\n"
    "return JSON.stringify({ results, ...finished });";

// The job's "files" entries; in each mode every entry also gets {"each": true, "url": its own "url"}.
Json entries(Json fileArgs, bool each);
// {"mode": "pdf" or "print", "title": the set folder's name} and, with a cover, "cover": {"project",
// "date"} with "index" only when there are rows.
Json finish(bool pdf, const std::string& setName, bool cover, const std::string& date,
            const std::optional<std::vector<Json>>& index);
// "Quova set print <n> <the first 8 characters of uuid>.pdf"
std::string copyName(std::size_t ordinal, std::string_view uuid);

using Done = std::function<void(std::vector<std::filesystem::path> copies, std::vector<Json> results, Json info)>;
// Composes `files` with the engine's print `options`. Without a set folder or files `then` gets empty
// values at once. With `pdf` the engine writes it (whole, at once) and `then` gets no copies; otherwise
// the copies collected, which are the caller's to delete.
void printSet(SetJobs& jobs, SetsDocument& doc, const std::optional<std::filesystem::path>& folder,
              const Json& options, const std::vector<std::filesystem::path>& files, bool cover, bool each,
              const std::optional<std::filesystem::path>& pdf, Done then);

// "--printset OUT [options]": the options' JSON object less its "cover" and "each" (anything else counts
// as an empty object).
struct DevChoice {
  Json options = Json::object();
  bool cover = false;
  bool each = false;
};
DevChoice devChoice(const std::optional<std::string>& text);
// "[set] printset done <out> pages P files F cover C copies K in <ms> ms[ error E]"
std::string doneLine(const std::string& out, const Json& info, std::size_t copies, const std::string& ms);
// Runs "--printset"; false when `run` is another flag or lacks its output. A run that fails leaves an
// existing output as it was: the PDF is written beside it and renamed over it only when pages came out.
bool devRun(SetJobs& jobs, SetsDocument& doc, const std::optional<std::filesystem::path>& folder,
            const std::vector<std::filesystem::path>& files, const SetsDocument::SetRun& run,
            std::function<std::string()> elapsed, std::function<void(int status)> end);

// How a set print started from the Print sheet ends: the report to show (none when `title` is empty),
// whether the composed copies that open are printed, or all of them deleted. `unreadable` names the set
// files whose composed copy does not open as a PDF: they count among the files left out.
struct Ending {
  std::string title;
  std::string message;
  bool print = false;
};
Ending ending(std::vector<Json> results, const Json& info, const std::optional<std::string>& pdfName, std::size_t copies,
              const std::vector<std::string>& unreadable);

}  // namespace SetPrint
}  // namespace quova
