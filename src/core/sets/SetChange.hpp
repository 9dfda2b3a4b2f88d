#pragma once
// Changing a whole set at once: a status on the markups selected across files, the open document's
// columns applied to the other files, and flattened copies of every file in a folder outside the set.
// The questions, refusals and reports of these jobs, which files each concerns and what it sends the
// engine. No state; no display.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SetChange {

struct Text {
  std::string title;
  std::string detail;
};

// ---- Set status for the selection
inline constexpr std::string_view noSelectionTitle = "Select markups first";
inline constexpr std::string_view noSelectionDetail =
    "Select the markups in the Markups List. Choose Whole Set in its \u22EF menu to list every file's markups, then "
    "select across files (filter, or click a group's count).";
inline constexpr std::string_view statusDetail =
    "Each file is changed and saved; the markups not selected and every other annotation stay exactly as they are.";
// The Markups List's selected rows by file: a whole-set row under its "_file", a row of the open
// document under `documentPath` (left out when the document has no file); ids in row order.
std::map<std::string, std::vector<std::string>> selectionByFile(const std::vector<const Json*>& rows,
                                                                const std::optional<std::string>& documentPath);
// The selection (file key to markup ids) without the files that have none.
std::map<std::string, std::vector<std::string>> reduced(const std::map<std::string, std::vector<std::string>>& selection);
// "Set the status of 3 markups in 2 files?"
std::string statusQuestion(const std::map<std::string, std::vector<std::string>>& selection);
// The set's files the selection names, in set order.
std::vector<std::filesystem::path> selectedFiles(const std::vector<std::filesystem::path>& files,
                                                 const std::map<std::string, std::vector<std::string>>& selection);
// The job's arguments: {"status": the status}, "None" sent as null.
Json statusArgs(const std::string& status);
// "Status set" or "Set Status stopped" with "<status> on N markups in M files, each saved. (ms)" and the
// failures; none when the engine call itself failed (its failure was reported).
std::optional<Text> statusReport(const std::string& status, const std::vector<Json>& results, const Json& info);

// ---- Apply the open document's columns to the set
// "Apply 2 columns to the other 2 files?" and the names of the columns and of the file they come from.
Text columnsQuestion(const std::vector<Json>& columns, std::size_t setFiles, const std::optional<std::filesystem::path>& file);
// The set's files but the open one, also when its path is written another way; every file without one.
std::vector<std::filesystem::path> columnTargets(const std::vector<std::filesystem::path>& files,
                                                 const std::optional<std::filesystem::path>& open);
// The job's arguments: {"columns": the definitions in order, each without its "key"}.
Json columnsArgs(const std::vector<Json>& columns);
std::optional<Text> columnsReport(const std::vector<Json>& results, const Json& info);

// ---- Flatten the set into copies
inline constexpr std::string_view chooseTitle = "Flatten Into";
inline constexpr std::string_view chooseDetail =
    "Choose an empty folder for the flattened copies (every markup drawn into the sheets). The set's own files "
    "are not changed.";
inline constexpr std::string_view refusedTitle = "Choose another folder";
inline constexpr std::string_view refusedDetail =
    "The flattened copies can't go into the set's own folder: they would replace the files you are working on.";
// Whether `folder` is the set folder or lies inside it, both taken as the real folders they resolve to
// (so a symbolic link to the set folder is inside it); "Set A copy" beside "Set A" is not.
bool insideSet(const std::filesystem::path& folder, const std::filesystem::path& setFolder);
// Each set file's copy: the destination with the file's path relative to the set folder.
std::vector<std::filesystem::path> flattenOutputs(const std::vector<std::filesystem::path>& files,
                                                  const std::filesystem::path& setFolder,
                                                  const std::filesystem::path& destination);
// How many of these outputs exist already (anything at the path).
std::size_t existing(const std::vector<std::filesystem::path>& outputs);
// The question before existing copies are replaced: "Replace 2 existing files?"; buttons "Replace", "Cancel".
Text replaceQuestion(std::size_t existing, const std::filesystem::path& destination);
std::optional<Text> flattenReport(const std::vector<Json>& results, const Json& info,
                                  const std::filesystem::path& destination);

}  // namespace quova::SetChange
