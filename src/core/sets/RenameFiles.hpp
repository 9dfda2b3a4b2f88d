#pragma once
// Renaming a set's drawings from their first sheets: a name pattern ("{number} - {title}") filled with
// the sheet's number, title and revision and cleaned into a legal file name; the plan that says for
// every file what will happen and why; the move, in which every drawing and its side files (save log,
// backup, autosave copy, sync link and queue, text index) first take temporary names and then their new
// ones; the set's own files re-keyed; and the rename log "<set>/.quova/renames.json", which one undo
// reads. No state in memory; everything runs on the caller's thread.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/markups/SetRows.hpp"

namespace quova {

enum class RenameStatus { rename, same, conflict, nonumber };

// The file a plan renames, from one set file's first sheet.
struct RenameSource {
  std::filesystem::path url;
  std::string number, title, rev;
};

struct RenameRow {
  std::filesystem::path from;  // standardized
  std::filesystem::path to;    // in the same folder; equal to `from` for `nonumber`
  RenameStatus status = RenameStatus::same;
  std::string reason;          // empty for `rename` and `same`
  std::string number, title, rev;
};

using RenamePair = std::pair<std::filesystem::path, std::filesystem::path>;  // (from, to)

struct RenameOutcome {
  std::vector<RenamePair> files;     // the drawings that carry their new names, in plan order
  std::vector<RenamePair> sidecars;  // the side files that followed them
  std::vector<std::string> errors;   // "<file name>: <why>", one per failure
  // Side files that were in the way of a drawing's side files: moved aside to these names, not deleted.
  std::vector<std::filesystem::path> keptAside;
};

namespace RenameFiles {

inline constexpr std::string_view defaultPattern = "{number} - {title}";
inline constexpr std::string_view logName = "renames.json";
inline constexpr std::size_t maxLength = 180;  // characters
// The longest suffix a side file adds to its drawing's name; a name leaves room for it within 255 bytes.
inline constexpr std::string_view longestSideSuffix = ".autosave.pdf";
inline constexpr std::size_t maxNameBytes = 255;
extern const std::string_view hint;

// A legal file name (without extension) of a text: white space runs become one blank, the characters
// / \ : * ? " < > | and control or format characters become "-", blanks, dots, hyphens and underscores
// go from both ends, at most 180 characters, and a reserved device name (CON, COM1…) gets "_".
std::string clean(std::string_view name);
// The pattern's {number}, {title}, {rev} and {file} (letter case ignored, in that order) replaced, and
// the whole cleaned.
std::string expand(std::string_view pattern, std::string_view number, std::string_view title, std::string_view rev,
                   std::string_view file);
// `stem` cut at a character boundary so that stem, `extension` and the longest side-file suffix fit in
// 255 bytes; the ends trimmed again after a cut.
std::string fitted(std::string_view stem, std::string_view extension);

// The entry names of a folder, hidden ones included; none when it can't be listed.
std::vector<std::string> listing(const std::filesystem::path& folder);
using Listing = std::function<std::vector<std::string>(const std::filesystem::path&)>;
// One row per source in order; each folder is listed once, conflicts found without regard to case.
std::vector<RenameRow> plan(const std::vector<RenameSource>& sources, std::string_view pattern,
                            const Listing& list = listing);

// The side files of drawing `from` in ".quova" and ".quova/text-index" beside it, with the names they
// take when the drawing becomes `to`.
std::vector<RenamePair> sidecars(const std::filesystem::path& from, const std::filesystem::path& to);
// Renames the drawings and their side files: all first to temporary names (a failure there puts every
// one back and is the only error), then each drawing and its side files to their new names.
RenameOutcome move(const std::vector<RenamePair>& pairs);
// The set's order ("set.json") and index ("set-index.json") follow the drawings that moved.
void rekey(const std::filesystem::path& folder, const std::vector<RenamePair>& moved);

std::filesystem::path logURL(const std::filesystem::path& folder);
// Carries out the rows to rename, re-keys, and logs the drawings that moved (an earlier log stays
// when none did). `now` is the moment of the log (seconds since 1970).
RenameOutcome apply(const std::filesystem::path& folder, const std::vector<RenameRow>& rows, std::string_view pattern);
// The log's (from, to) entries as stored; empty without a log.
std::vector<std::pair<std::string, std::string>> readLog(const std::filesystem::path& folder);
bool canUndo(const std::optional<std::filesystem::path>& folder);
// Puts the logged drawings back and removes the log. The log is outside input: an entry whose paths
// are not plain relative paths inside the set folder is skipped with an error line.
RenameOutcome undo(const std::filesystem::path& folder);

std::string statusText(const RenameRow& row);
std::string_view statusName(RenameStatus status);
std::string summary(const std::vector<RenameRow>& rows);
struct Report {
  std::string title, body;
};
Report report(const RenameOutcome& outcome, bool undo);

// One source per set file in order: sheet 0's number, title and revision (else the file's revision)
// from the file's model, trimmed of blanks and tabs; empty texts for a file without a model.
std::vector<RenameSource> sources(const std::vector<std::filesystem::path>& files,
                                  const std::map<std::string, SetFileRows>& models);

}  // namespace RenameFiles
}  // namespace quova
