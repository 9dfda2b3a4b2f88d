#pragma once
// Reports of a whole set: the set summary (one PDF with a section per file, made by the engine's batch
// operation 'summary' as one job of the window's set queue) and the transmittal (one page listing the
// set's sheets against the drawing index, made from the loaded set models). Their save panels' names
// and texts, what they send the engine, their reports, and the jobs themselves. No display.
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

namespace SetReports {

struct Text {
  std::string title;
  std::string detail;
};

// ---- The save panels: "<set> set summary.pdf" and "<set> transmittal.pdf", in the set folder's parent.
std::string summaryName(const std::filesystem::path& folder);
std::string transmittalName(const std::filesystem::path& folder);
inline constexpr std::string_view summaryPanelMessage =
    "One report for every file of the set: a section per file with a picture and the details of each markup.";
inline constexpr std::string_view transmittalPanelMessage =
    "A one-page transmittal: the project, today's date and the set's sheets (against the drawing index, when there "
    "is one) with their revisions.";

// ---- The summary
inline constexpr std::string_view summaryTitle = "Exporting the set summary";
// The job's script: the sections gathered over the run, then joined at the target unless a file was
// cancelled; answers {"results", "bytes"}.
inline constexpr std::string_view summaryBody =
    "window.quova.batch.beginSummary();\n"
    "const results = JSON.parse(await window.quova.batch.runAll(files, 'summary', args, { save: 'never' }));\n"
    "if (results.some((r) => r.cancelled === true)) return JSON.stringify({ results, bytes: 0 });\n"
    "const bytes = await window.quova.batch.finishSummary(args.target, { title: args.setName });\n"
    "return JSON.stringify({ results, bytes });";
// {"target": the output's address, "setName": the set folder's name, "" without one}.
Json summaryArgs(const std::string& target, const std::optional<std::filesystem::path>& folder);
// "Set summary exported" with "N files and M markups in “<out>”, one section per file (B bytes, T ms)."
// and the failures, or "Set summary cancelled" / "Nothing was written."; none when the engine call
// itself failed (that failure was reported).
std::optional<Text> summaryReport(const std::vector<Json>& results, const Json& info, const std::filesystem::path& out);

// ---- The transmittal
inline constexpr std::string_view transmittalBody = "return await window.quova.batch.transmittal(url, options)";
inline constexpr std::string_view transmittalFailed = "Couldn't export the transmittal";
// {"project", "date", "sheets"} and "index" only when there are index rows.
Json transmittalOptions(const std::string& project, const std::string& date, const std::vector<Json>& sheets,
                        const std::optional<std::vector<Json>>& index);
// The bytes the engine says it wrote: its answer as a whole number, 0 when it is none.
long long bytesOf(const std::optional<Json>& value);
// "Transmittal exported" with "“<out>”: S sheets of F files[, listed against the drawing index (R rows)].
// (B bytes)", or "Couldn't export the transmittal" with the engine's error, or with a sentence of its
// own when the engine answered no positive size (nothing counts as written then).
Text transmittalReport(const std::optional<Json>& value, const std::optional<std::string>& error,
                       const std::filesystem::path& out, std::size_t sheets, std::size_t files,
                       const std::optional<std::vector<Json>>& index);

// ---- The jobs of a window's set (`folder` and `files` in set order)
// The summary written to `out` as one job of the set queue (the shown file saved first); `done`, when
// given, runs after the report.
void exportSummary(SetJobs& jobs, SetsDocument& doc, const std::optional<std::filesystem::path>& folder,
                   const std::vector<std::filesystem::path>& files, const std::filesystem::path& out,
                   std::function<void()> done);
// The transmittal written to `out`: the shown file saved first (a failed save is reported and ends it),
// the set models loaded, the drawing index found, then one engine call. `done` gets the bytes written (0
// when nothing was); without a set folder it gets 0 at once.
void exportTransmittal(SetJobs& jobs, SetsDocument& doc, const std::optional<std::filesystem::path>& folder,
                       const std::vector<std::filesystem::path>& files, const std::filesystem::path& out,
                       std::function<void(long long bytes)> done);

// The developer runs "--setsummary OUT" and "--transmittal OUT": their line ("[set] summary <out> in
// <ms> ms", "[set] transmittal <out> <bytes> bytes in <ms> ms") after the report, then `end` with the
// run's status (1 when nothing was written). False when `run` is neither or lacks its output.
bool devRun(SetJobs& jobs, SetsDocument& doc, const std::optional<std::filesystem::path>& folder,
            const std::vector<std::filesystem::path>& files, const SetsDocument::SetRun& run,
            std::function<std::string()> elapsed, std::function<void(int status)> end);

}  // namespace SetReports
}  // namespace quova
