#pragma once
// Compare Documents as logic: the option tables, the options remembered under "compareOptions", the
// selections the options dialog starts with, the engine call with its named arguments, the reading of
// the engine's answer into the result alert and the move to the first changed sheet, the texts and bar
// values of the compare and overlay progress panels, the rule of Remove Compare Clouds, and the line
// the "--compare" developer run prints. No GTK: the windows in src/app/compare use these.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/Theme.hpp"
#include "core/shell/DefaultsAccess.hpp"

namespace quova::CompareDocs {

// A row of a pop-up: the title shown and the value stored in the options.
struct Choice {
  std::string title;
  std::string key;
};
struct SizeChoice {
  std::string title;
  double side = 0;  // points
};

const std::vector<Choice>& sheetModes();     // This Sheet "current", All Matching Sheets "all"
const std::vector<Choice>& newer();          // The Newer Issue "open", The Older Issue "other"
const std::vector<Choice>& sensitivities();  // Low, Medium, High
const std::vector<SizeChoice>& sizes();      // 1, 3, 6, 12 pt
// The markup layer the engine puts compare clouds on.
inline constexpr std::string_view layer = "Compare";
inline constexpr std::string_view defaultStroke = "#E5007D";
// The defaults key of the remembered options.
inline constexpr std::string_view optionsKey = "compareOptions";

// The colours the cloud colour pop-up offers: the hot colours but the one named "Yellow", in order.
std::vector<HotColour> cloudColours(const std::vector<HotColour>& hot);

// The remembered options: the stored dictionary, an empty one when there is none or it is no dictionary.
Json lastOptions(const DefaultsAccess& defaults);
// Stores the options as a whole; a developer run stores nothing.
void remember(const DefaultsAccess& defaults, const Json& options, bool devMode);

// The rows the options dialog shows selected (indexes into the tables and the colour list).
struct Selection {
  std::size_t sheets = 0;
  std::size_t newer = 0;
  std::size_t sensitivity = 1;
  std::size_t size = 1;
  std::size_t colour = 0;
  bool cloud = true;
  bool operator==(const Selection&) const = default;
};
// What the dialog starts with for the remembered options, a document of `pageCount` sheets and the
// colour pop-up's items: a remembered value of another type counts as absent.
Selection starting(const Json& remembered, long long pageCount, const std::vector<HotColour>& colours);
// The options the dialog stores and runs with, from its selections.
Json optionsOf(const Selection& selection, const std::vector<HotColour>& colours);

// The engine call of a run: the function body, its named arguments and the sheets the panel expects.
struct Run {
  Json arguments;
  long long expected = 1;
};
// The body of the run, an asynchronous engine function of the named arguments of run().
std::string_view runBody();
// `url`: the other file's address for the engine; `otherName`: its file name.
Run run(const Json& options, const std::string& url, const std::string& otherName, long long pageCount);
// Whether the run clouds the changes: the options' "cloud", else true.
bool clouds(const Json& options);

// The engine's answer: its value when that is JSON text of a dictionary, else none.
std::optional<Json> answerOf(const std::optional<Json>& value);
// Whether an engine error is the one a cancelled run ends with: it ends without a word.
bool cancelledError(std::string_view error);

// The alert a run ends with.
struct Alert {
  std::string message;
  std::string detail;
  bool operator==(const Alert&) const = default;
};
// The result alert of an answer; `clouded` whether the run clouded, `other` the other file's name.
Alert resultAlert(const Json& result, bool clouded, const std::string& other);
// The alert of a failed run: the engine's error, or an answer that was no result at all.
Alert failureAlert(const std::optional<std::string>& error);
// Whether the Markups list is to show the clouds (filtered to the layer) after the result.
bool showsClouds(const Json& result, bool clouded);
// The sheet to show after the result: the smallest sheet with a change, none when there is no change or
// the current sheet is one of them.
std::optional<long long> sheetToShow(const Json& result, long long current);

// Remove Compare Clouds acts while a markup of the mirror is a cloud on the compare layer.
bool hasCompareClouds(const std::vector<Json>& markups);

// The compare progress panel: its label and, when the message counts sheets, the bar.
struct CompareProgressView {
  std::string label;
  std::optional<double> value;  // none: the bar stays as it is
  double maximum = 1;
};
CompareProgressView compareProgress(const Json& message);
// The expected sheets at the start: the bar is indeterminate below 2.
inline bool indeterminateFor(long long expected) { return expected < 2; }

// The overlay progress panel: its label and the bar's value between 0 and 1 (`current` is the bar's
// value before the message, which a cancelled run keeps).
struct OverlayProgressView {
  std::string label;
  double value = 0;
};
OverlayProgressView overlayProgress(const Json& message, double current);

// The "--compare" developer run: the options it compares with (the sensitivity from
// QUOVA_COMPARE_SENSITIVITY, clouds only with "--out").
Json devOptions(const std::optional<std::string>& sensitivity, bool out);
// Its line: "[compare] " with the answer (its per-pair statistics cut to the keys that matter), and
// " error <text>" when the run failed.
std::string devLine(const std::optional<Json>& result, const std::optional<std::string>& error);
// The overlay probe's line: the probe's text as it came.
std::string probeLine(const std::optional<Json>& value, const std::optional<std::string>& error);
// The body of the overlay probe, an asynchronous engine function of "url".
std::string_view probeBody();
// The status a developer run ends with: 1 when its line carries an error, else 0.
int devStatus(std::string_view line);

}  // namespace quova::CompareDocs
