#pragma once
// Comparing the open set with another issue of it in another folder (File ▸ Set ▸ Compare Set with
// Folder…): the other folder's PDFs found by their matching key (`sheetKey`, revision marks ignored),
// the set's files paired with them, the engine's arguments, the options question's rows and starting
// choices (the tables of Compare Documents, read but never written back) and the texts of the report.
// No state; no display.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/sets/SetChange.hpp"

namespace quova::SetCompare {

using Text = SetChange::Text;
using Pair = std::pair<std::filesystem::path, std::filesystem::path>;  // set file, its counterpart

// The folder chooser.
inline constexpr std::string_view choosePrompt = "Compare";
inline constexpr std::string_view chooseMessage =
    "Choose the folder with the other issue. Files are paired by name as Slip-Sheet Set does (revision suffixes "
    "ignored).";
// The options question: its message names the other folder.
std::string optionsMessage(const std::filesystem::path& other);
inline constexpr std::string_view optionsDetail =
    "Each file is compared with its counterpart, sheet by sheet (paired by sheet number), and the changes are "
    "clouded on layer Compare in this set's files, which are saved.";
inline constexpr std::string_view compareButton = "Compare";
// "This set is the newer issue", "This set is the older issue", and their identifiers.
std::vector<std::string> newerTitles();
std::vector<std::string> newerKeys();
// "Sensitivity: Low", "Sensitivity: Medium", "Sensitivity: High", and their identifiers.
std::vector<std::string> sensitivityTitles();
std::vector<std::string> sensitivityKeys();
// The rows the question starts on for Compare Documents' remembered options: the remembered "newer"
// (else the first row) and "sensitivity" (else Medium, the second row).
struct Choices {
  std::size_t newer = 0;
  std::size_t sensitivity = 1;
  bool operator==(const Choices&) const = default;
};
Choices starting(const Json& remembered);

// The PDFs of `folder` and all its sub-folders by matching key, names beginning with "." left out and
// symbolic links to folders not followed; of two files with one key the one found later stays. Empty
// when the folder can't be read.
std::map<std::string, std::filesystem::path> counterparts(const std::filesystem::path& folder);
// The set's files that have a counterpart, in set order, each with it; a file is never paired with
// itself.
std::vector<Pair> pairs(const std::vector<std::filesystem::path>& files,
                        const std::map<std::string, std::filesystem::path>& counterparts);

// The report when no file has a counterpart (no job runs).
Text noMatch(const std::filesystem::path& other);
// The job's arguments.
Json args(const std::string& newer, const std::string& sensitivity);
// The report of a run over `pairs` pairs of a set of `setFiles` files; none when the engine call itself
// failed (that failure was reported).
std::optional<Text> report(const std::vector<Json>& results, const Json& info, std::size_t pairs,
                           std::size_t setFiles, const std::filesystem::path& other);

}  // namespace quova::SetCompare
