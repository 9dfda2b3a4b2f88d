#pragma once
// What the Combine Files dialog and the combine and reduce runs decide without a window: the list's
// reorders, insertions and drops, its summary, the options it remembers and hands to the engine, the
// refusal of an output that is one of the inputs, the reduce run's work list (a folder's PDFs in the
// file manager's order) and the lines it writes for each file. Pure apart from the file-system reads
// named below.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::CombineList {

using Files = std::vector<std::filesystem::path>;

// The pasteboard (MIME) type of a row dragged within the list; its text is the row's index in decimal.
inline constexpr std::string_view rowType = "com.brenmoor.quova.combine-row";
// The key of the remembered options in the user's defaults.
inline constexpr std::string_view optionsKey = "combineOptions";

// Moves the rows given by their texts `rows` (decimal indexes; a text that is no index in the list is
// skipped) so that they stand, in their list order, where the drop fell above row `dropRow`.
// A, B, C, D, E with B and D dropped above E (row 4) gives A, C, B, D, E.
Files reorder(const Files& files, const std::vector<std::string>& rows, std::size_t dropRow);
// Where added files go: right after the selected row with the highest index, else at the end.
std::size_t insertionIndex(std::size_t count, const std::vector<std::size_t>& selected);
// The files of a drop or of the open dialog that may join: those whose extension, lowercased, is
// ".pdf", in their order; folders and other files are left out.
Files pdfsOnly(const Files& files);
// `added` inserted at `at` (at most the list's length).
Files inserted(const Files& files, const Files& added, std::size_t at);

// "No files yet", "1 file", "3 files".
std::string summary(std::size_t count);

// The dialog's choices. Remembered as {"bookmarks", "markups", "labels", "open"}.
struct Options {
  bool bookmarks = true;
  bool flatten = false;     // "markups": "flatten", else "keep"
  bool fileNames = false;   // "labels": "files", else "own"
  bool open = true;
  bool operator==(const Options&) const = default;
};
// The remembered dictionary read: a key that is absent or of another type keeps its default.
Options fromRemembered(const Json& remembered);
// What the engine gets: "bookmarks", "markups" and "labels".
Json engineOptions(const Options& o);
// What is remembered: the engine's options and "open".
Json rememberedOptions(const Options& o);

// The save dialog's proposed name: "<first file's name without extension> combined.pdf".
std::string proposedName(const std::filesystem::path& first);
// The save dialog's message: "3 files become one PDF. The files themselves stay as they are."
std::string saveMessage(std::size_t count);

// Whether `a` and `b` are the same file: the same device and inode when both exist (links and other
// spellings of a path included), else the same path once made absolute and normal.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);
// The first input that is the output itself, if any.
std::optional<std::filesystem::path> inputAsOutput(const Files& inputs, const std::filesystem::path& out);
// The message of the "Choose another name" alert: "“<name>” is one of the files being combined."
std::string chooseAnotherMessage(const std::filesystem::path& out);

// The combine engine call's arguments: "sources" ([{url, name}], one per input in order) and
// "options", the caller's options with "to" set to `toURL` whatever they held.
Json combineArgs(const std::vector<std::string>& urls, const Files& inputs, const Json& options, const std::string& toURL);

// The reduce run's work list: for a folder, its visible entries whose extension lowercased is ".pdf",
// in the file manager's order of names, each paired with `out` / its name (the out folder is made);
// otherwise the one pair (src, out).
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> reduceWork(const std::filesystem::path& src,
                                                                                const std::filesystem::path& out);
// Why the run must not start: an output that is its source file or folder (or, for a folder, one of its
// files' outputs that is its source); none when it may.
std::optional<std::string> reduceRefusal(const std::filesystem::path& src, const std::filesystem::path& out);

// One file's lines of the reduce run for the engine's answer (its parsed result, or the error text):
// the "[reduce] <name>: …" line, then under `report` the "[reduce] report <name> <json>" line when
// the result has one. `failed` is whether the file counts as failed (a refusal does not).
struct ReduceLines {
  std::vector<std::string> lines;
  bool failed = false;
};
ReduceLines reduceLines(const std::string& name, const Json& result, const std::optional<std::string>& error, bool report);
// "[reduce] done <files> files, <failed> failed".
std::string reduceSummary(std::size_t files, std::size_t failed);

}  // namespace quova::CombineList
