#pragma once
// Split Document without a window: its modes, the options sent for a plan, the engine's plan read
// against the output folder (the summary under the table, whether Split may run, which names are
// refused), the table's cells, the remembered options and the texts of the result.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SplitPlan {

struct Mode {
  std::string_view title;
  std::string_view id;
};
// "Sheet ranges"/ranges, "Every N sheets"/every, "Top-level bookmarks"/bookmarks, "Sheet-name prefix
// (A-, S-, M-…)"/prefix.
const std::array<Mode, 4>& modes();
// The pop-up's index of a remembered mode: its entry, "prefix" when none is remembered, the last entry
// for an id that names none.
int modeIndex(const Json& remembered);
// The mode id at a pop-up index (the first for a negative one).
std::string_view modeId(int index);

// Sheets per file as typed: an optional sign then digits only, at least 1; anything else reads 1.
long long readEvery(std::string_view text);

// The plan options: {"mode", "ranges", "every", "base"}.
Json planOptions(int modeIndex, const std::string& ranges, const std::string& every, const std::string& base);
// What is remembered: {"mode", "ranges", "every"}.
Json rememberedOptions(int modeIndex, const std::string& ranges, const std::string& every);

// Why a planned name can't be written into the folder ("" when it can): not one plain file name (a
// path separator, "." or "..", a control character), as the document scheme's outputs are held to.
std::string nameProblem(std::string_view name);

// The plan as the dialog shows it.
struct View {
  std::vector<Json> files;      // the plan's entries, whole
  std::string summary;          // the line under the table
  bool error = false;           // the summary is shown in red
  bool splitEnabled = false;
  std::vector<size_t> refused;  // the rows whose name is refused, shown in red
};
struct Place {
  std::optional<std::filesystem::path> folder;    // the output folder
  std::optional<std::filesystem::path> document;  // the document's own file
  long long pageCount = 0;
  std::function<bool(const std::filesystem::path&)> exists;
};
View readPlan(const std::optional<Json>& value, const std::optional<std::string>& error, const Place& place);

// The "Sheets" cell: the one label, else "first to last (n)".
std::string sheetsText(const Json& entry);

// The folder's line: its short path, else "Choose a folder".
std::string folderText(const std::optional<std::filesystem::path>& folder, const std::filesystem::path& home);

// The files the run writes: each entry with "to" from `address` of its target in the folder (its
// name, "Part.pdf" without one). A name that is refused has no target and makes the whole run none.
std::optional<std::vector<Json>> runEntries(const std::vector<Json>& files, const std::filesystem::path& folder,
                                            const std::function<std::string(const std::filesystem::path&)>& address);
// The files to show in the file manager: the folder plus each entry's string "name".
std::vector<std::filesystem::path> written(const std::vector<Json>& files, const std::filesystem::path& folder);

// The result: the "[splitdoc] wrote …" line (with its line feed) and the alert's two texts.
struct Result {
  std::string line;
  std::string message;
  std::string detail;
};
Result result(const Json& answer, size_t plannedNames, const std::filesystem::path& folder);

}  // namespace quova::SplitPlan
