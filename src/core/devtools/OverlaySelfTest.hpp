#pragma once
// The overlay self-test ("--overlay SPEC.json [--out PATH]") and the overlay capture aid
// (QUOVA_SCREENSHOT_OVERLAY). The self-test hands a spec file to one Overlay Pages run of the open
// document (plain, cancelled while it renders, or through the Pick Points window first), then prints
// the engine's answer beside the sheet state as "[overlay] {…}" on standard error. The capture aid
// shows the Overlay Pages panel, the Pick Points window or the panel opened from the View menu.
//
// Pure functions; the runs are the application's (app/devtools/OverlaySelfTestRun).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/compare/OverlayPages.hpp"
#include "core/compare/OverlayPoints.hpp"
#include "core/foundation/Json.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova::OverlaySelfTest {

inline constexpr double kOverlayWatchdogSeconds = 90;
inline constexpr double kOverlayCancelPollSeconds = 0.02;
inline constexpr int kOverlayCancelPolls = 201;
inline constexpr double kOverlayStateDelaySeconds = 1.0;
inline constexpr double kOverlayExitDelaySeconds = 0.3;
inline constexpr double kOverlayPickShotDelaySeconds = 0.3;

// The spec path: the argument after the first "--overlay" when it ends in ".json"; none with "--compare"
// anywhere (the arguments then belong to the compare check).
std::optional<std::string> specPath(const LaunchArgs& args);
// The argument after the first "--out"; none when "--out" is missing or last.
std::optional<std::string> outPath(const LaunchArgs& args);

// The spec file's contents as an object; none when it is not JSON, its top level is not an object, or
// it asks for points picked on more sheets than there are overlay colours or holds a point with fewer
// than two numbers. None ends the run with `cantReadLine`.
std::optional<Json> readSpec(std::string_view bytes);
std::string cantReadLine(std::string_view path);  // "[overlay] can't read <path>"
std::string_view timedOutLine();                  // "[overlay] timed out"

// The spec's sources as the engine gets them: a source's "file" path becomes "url" (the document URL
// `urlOf` registers for it) and "file" the path's last component; a "file" that is not a string goes.
// Anything but an array of objects gives an empty list.
Json rewriteSources(const Json& spec, const OverlayPages::FileUrl& urlOf);
// "output" is "save": the overlay goes to the output file rather than into the document.
bool saveMode(const Json& spec);

enum class Mode { Plain, Cancel, Pick };
// "cancel" true wins; "pick" true with "align" {"points": lists of number lists} picks; else plain.
Mode mode(const Json& spec);
// The points of a pick spec: [x, y] from each number list, further numbers ignored.
OverlayPages::Points startPoints(const Json& spec);
// The colour of each source position, from the overlay colour table.
std::vector<std::string> pickColors(std::size_t sources);
// "align" after picking: {"points": [[[x, y], …], …]} with points, else "none".
Json pickedAlign(const std::optional<OverlayPages::Points>& points);

// The cancel poll: the phase of a progress answer ("" for anything but an object with a "phase" string),
// and whether attempt `n` sends the cancel (the engine renders or aligns, or the polls ran out).
std::string phaseOf(const std::optional<std::string>& answer);
bool cancelNow(int n, std::string_view phase);
std::string_view progressScript();
std::string_view cancelScript();
std::string_view stateScript();

// The report: the engine's answer (an empty object unless it is one), "error" when the run failed, and
// "pageCountBefore"; then the state query's answer and the shell's page count.
Json report(const std::optional<Json>& answer, const std::optional<std::string>& error, long long pageCountBefore);
void addState(Json& report, const std::optional<std::string>& stateAnswer, long long shellPageCount);
// The document is saved before the report only for an overlay inserted without error with an output path.
bool savesBeforeReport(bool saveMode, bool failed, bool hasOut);
std::string reportLine(const Json& report);  // "[overlay] " + compact JSON

// The capture aid.
enum class AidMode { Sheet, Pick, Menu };
AidMode aidMode(std::string_view value);
// "-sheet.png" / "-pick.png": every ".png" of `out` replaced by the suffix.
std::string capturePath(std::string_view out, std::string_view suffix);
// The two sample sources: this document's first sheet in blue, and in red the other file's first sheet
// or this document's second (its first when it has one sheet).
std::vector<OverlayPages::OverlaySource> sampleSources(long long pageCount,
                                                       const std::optional<std::filesystem::path>& other);
// The Pick Points capture's markers, in pane picture coordinates: three on the first pane, two on the second.
const std::vector<std::vector<OverlayPoints::Point>>& testMarkers();
// The sheet rows of a QUOVA_SCREENSHOT_OVERLAY_SELECT value: comma-separated 1-based sheet numbers,
// pieces that are not whole integers skipped; rows beyond `rowCount` are ignored.
std::vector<long long> selectedRows(std::string_view value, long long rowCount);
// The menu mode's line: "[screenshot] overlay sources <JSON> selected <JSON>", each source as {"file":
// the other file's name, or "" for this document, "page": 0-based sheet}; an empty list without a panel.
std::string menuLine(const std::vector<OverlayPages::OverlaySource>& sources, const std::vector<long long>& selected);

}  // namespace quova::OverlaySelfTest
