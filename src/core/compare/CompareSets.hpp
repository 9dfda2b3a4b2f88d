#pragma once
// Compare Sets as logic: when a window can compare its issue (its set, else its one multi-sheet file)
// with a previous issue, how the previous issue's PDFs are listed (the file manager's order, one level
// of sub-folders), the options dialog's tables, starting rows and remembered options, the engine's
// arguments, the texts of the result, and the developer run's cancel points. No GTK.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/compare/CompareDocs.hpp"
#include "core/foundation/Json.hpp"

namespace quova::CompareSets {

// ---- The previous issue
// A set of at least one file, else a document file of at least two sheets.
bool available(bool isSet, std::size_t setFiles, bool hasFile, long long pageCount);
inline constexpr std::string_view choosePrompt = "Compare";
inline constexpr std::string_view chooseSetMessage =
    "Choose the folder with the previous issue. Sheets are paired by sheet number (the title block's, else the file "
    "name).";
// The message of the panel for a single document (`name` its file name, none without one).
std::string chooseFileMessage(const std::optional<std::string>& name);
// The previous issue's PDFs: a file alone (whatever its extension); a folder's PDFs and, in the places
// of their names, its sub-folders' PDFs (one level), each in the file manager's order, names beginning
// with "." left out. Nothing for a path that does not exist or a folder that can't be listed.
std::vector<std::filesystem::path> previousFiles(const std::filesystem::path& previous);
// `previous` without the files of this issue (compared by standardized path).
std::vector<std::filesystem::path> withoutThisIssue(const std::vector<std::filesystem::path>& previous,
                                                    const std::vector<std::filesystem::path>& thisIssue);

// ---- The options
struct Resolution {
  std::string title;
  double dpi = 0;
};
struct Offset {
  std::string title;
  double points = 0;
};
const std::vector<Resolution>& resolutions();  // 72, 100, 150 dpi
const std::vector<Offset>& offsets();          // 2, 6, 12 pt
inline constexpr std::string_view optionsKey = "compareSetsOptions";
// The dialog's rows selected at the start: its own remembered options first, then Compare Documents'
// (for the issue, the sensitivity, the smallest change and the colour), then the defaults.
struct Selection {
  std::size_t newer = 0;
  std::size_t sensitivity = 1;
  std::size_t size = 1;
  std::size_t resolution = 1;
  std::size_t offset = 1;
  std::size_t colour = 0;
  bool cloud = true;
  bool report = true;
  bool operator==(const Selection&) const = default;
};
Selection starting(const Json& remembered, const Json& compareDocs, const std::vector<HotColour>& colours);
// The eight options the dialog stores and runs with.
Json optionsOf(const Selection& selection, const std::vector<HotColour>& colours);
std::string optionsText(const std::filesystem::path& previous);
// "<set folder name or document name> Compare Report.pdf".
std::string reportName(const std::optional<std::filesystem::path>& setFolder, const std::optional<std::filesystem::path>& file);
inline constexpr std::string_view reportMessage =
    "The Compare Report: every sheet pair with its changes, new and removed sheets, and pictures of the clouded regions.";

// ---- The run
// {"sensitivity", "minArea", "dpi", "search"} of the options.
Json pageOptions(const Json& options);
// The engine's "args"; `report` the report's document URL when one is written.
Json args(const Json& options, const std::string& openKey, const std::string& current, const std::string& previousName,
          const std::optional<std::string>& report);
inline constexpr std::string_view cloudBody = "return window.quova.compare.cloud(regions, style).length";
struct Text {
  std::string title;
  std::string detail;
  bool operator==(const Text&) const = default;
};
Text nothingToCompare(const std::filesystem::path& previous);
// The engine's answer: JSON text of a dictionary, else none.
std::optional<Json> answerOf(const std::optional<Json>& value);
// The alert of a run's result (with "openClouds" added) or of the engine's error.
Text resultText(const Json& result, const std::optional<std::string>& error, const std::filesystem::path& previous,
                const std::optional<std::filesystem::path>& report);
// Whether the Markups list is to show the clouds after the result.
bool showsClouds(const Json& result, const std::optional<std::string>& error);

// ---- The developer run "--comparesets"
// A decimal integer with an optional sign, else none.
std::optional<long long> countArgument(const std::optional<std::string>& text);
// Whether a cancel set to `after` fires on this "batchProgress" message for the stage `op` ("compare"
// also counts "step"s).
bool cancelFires(long long after, const Json& message, std::string_view op);

}  // namespace quova::CompareSets
