#pragma once
// Importing tool sets into the tool chest: decoding the texts of tool-set files, choosing which
// entries of a zip archive hold tool sets, gathering the engine's answers, and the texts of the alert
// that asks before the tools are added. Adding a selected markup as a tool is named here too.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

// One tool set the engine converted: its name and its tool entries as the engine made them.
struct ImportedSet {
  std::string name;
  std::vector<Json> tools;
};

// One tool the engine left out, and why.
struct SkippedTool {
  std::string name;
  std::string reason;
  bool operator==(const SkippedTool&) const = default;
};

// A tool-set text waiting for the engine: the file's name (or the entry's path inside its archive)
// and the decoded text.
struct PendingText {
  std::string name;
  std::string text;
  bool operator==(const PendingText&) const = default;
};

// Everything one import produced: the converted sets, the tools left out and one note per file,
// entry or text that gave nothing.
struct ToolSetImportResult {
  std::vector<ImportedSet> sets;
  std::vector<SkippedTool> skipped;
  std::vector<std::string> notes;
  // The tools taken in so far, as compact JSON text.
  std::size_t bytes = 0;
  // The import passed its limits: nothing of it is added, and the rest of it is not converted.
  bool tooLarge = false;
};

namespace ToolSetImport {

// At most this many skipped tools are named in the question; more end with ", …".
inline constexpr std::size_t kSkippedNamed = 8;
// A tool entry is a few levels deep (its style's dash list is the deepest); one nested deeper than
// this is left out. The settings file that keeps the tool chest is indented by depth, so each level
// adds to every line below it.
inline constexpr int kMaxToolDepth = 16;
// What one import adds to the tool chest, as compact JSON text: past this, nothing is added.
inline constexpr std::size_t kMaxImportBytes = 8u << 20;
// What an import refused for its size says.
inline constexpr std::string_view kTooLarge = "The tool set is too large to import.";

// A zip archive starts with the local-file-header signature 50 4B 03 04.
bool isZip(std::string_view bytes);

// The text of a tool-set file as UTF-8 without a byte-order mark: UTF-16 when the bytes begin with
// FF FE or FE FF (the mark gives the byte order), else UTF-8, else ISO Latin-1. Empty when the chosen
// decoding fails (UTF-16 of odd length or with a broken surrogate pair).
std::string decodeText(std::string_view bytes);

// The file entries of a listing with one entry name per line ("unzip -Z1"), in archive order:
// empty lines, folders (names ending in "/") and anything under "__MACOSX" are left out. The names
// stay the archive's own bytes.
std::vector<std::string> fileEntries(std::string_view listing);

// An entry that holds a tool set: its name ends in ".btx" in any letter case.
bool isToolSetEntry(std::string_view name);

// A name that stays inside its archive: not absolute and without a ".." part.
bool isSafeEntryName(std::string_view name);

// Takes in the engine's answer for one text: `value` is what the page returned (JSON text of an
// object, or the object itself) and `error` the engine's error text when the call failed. Tools
// nested deeper than kMaxToolDepth are skipped; once the tools taken pass kMaxImportBytes, or the
// engine answered kTooLarge, the result is `tooLarge` and holds no sets.
void takeAnswer(ToolSetImportResult& result, const std::string& textName, const std::optional<Json>& value,
                const std::optional<std::string>& error);

// All tools of all sets, set by set, in order.
std::vector<Json> gatheredTools(const ToolSetImportResult& result);

// What the user is asked once the texts are converted.
struct Question {
  std::string title;
  std::string detail;
  bool offersImport = false;  // "Import" and "Cancel"; otherwise only OK
};
Question question(const ToolSetImportResult& result);

// "Not imported (K): " and the first eight skipped tools as name (reason), with ", …" after more.
std::string notImportedLine(const std::vector<SkippedTool>& skipped);

// Adding the selected markup as a tool: the informative text of the naming alert for the engine's
// entry, and the entry named by the text field (its text, else the entry's own name, else "Tool").
std::string addToolPrompt(const Json& entry);
Json namedTool(Json entry, std::string_view fieldText);

}  // namespace ToolSetImport
}  // namespace quova
