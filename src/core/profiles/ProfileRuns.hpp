#pragma once
// The profiles' command-line runs: export this computer's setup to a file, import a profile with chosen
// groups, or follow a firm profile once, each reporting in lines on the standard error stream that a
// script can read, and then ending the process. Every run insists on a separate settings suite
// (QUOVA_DEFAULTS_SUITE) so that it never reads or writes a real user's settings.
//
// Pure over the profile host: the application hands in its host, the launch arguments and where the
// library, the home folder and the current folder are. Main thread only.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/profiles/FirmProfile.hpp"
#include "core/profiles/ProfileGroup.hpp"
#include "core/profiles/ProfileHost.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova::ProfileRuns {

// The groups an import applies: with a "--groups" list, each comma-separated piece that is exactly a
// group's key (others ignored, none when no piece names one); without it every group the profile carries.
std::set<ProfileGroup> importGroups(const Json& profile, const std::optional<std::string>& groupsArg);
// Replace with no merging, or with "--merge" merge the tools, columns, shortcuts and views.
Profiles::Options importOptions(const Json& profile, const LaunchArgs& args);
// "applied Office", "unreadable <why>", "none", "missing", "up to date".
std::string firmOutcome(const Profiles::FirmResult& result);

// Where a run reads and writes outside the settings store.
struct RunPlace {
  bool suiteSet = false;                // QUOVA_DEFAULTS_SUITE is in the environment
  std::filesystem::path currentFolder;  // relative paths are taken from here
  std::filesystem::path library;        // the profile library folder
  std::filesystem::path home;           // "~" in a firm profile's path
  Profiles::FirmAccess firmAccess;
};

struct RunResult {
  std::vector<std::string> lines;  // without their line breaks
  int status = 0;                  // the process's exit status
};

// Runs the flag `flag` (LaunchArgs::profileFlag, the first in force of LaunchFlags::profileFlags) as the arguments ask. Without the suite variable nothing is read
// or written.
RunResult run(ProfileHost& host, std::string_view flag, const LaunchArgs& args, const RunPlace& place);

// --- "--importbpx": a Revu profile read through a document's engine, applied to an empty setup, and its
// custom columns and list views checked in the engine and the Markups List. Lines "[bpx] <step> {…}".

inline constexpr std::string_view bpxSuiteLine =
    "[bpx] set QUOVA_DEFAULTS_SUITE: --importbpx never touches the real settings";
// Run with the named arguments "cols" (the stored custom columns) and "cells" (RevuProfiles::checkCells): sets the
// engine's columns, adds a cloud on the first sheet carrying the cells, and answers JSON text of
// {"columnText": the texts the new markup's row shows per column key (its own values, and each formula
// column as the engine worked it out), or null when the row is not in the model}.
inline constexpr std::string_view bpxCheckBody =
    "window.quova.setColumns(cols); "
    "const id = window.quova.model.add({ type: 'cloud', page: 0, "
    "geometry: { points: [[300, 300], [600, 300], [600, 500], [300, 500]] }, "
    "style: { stroke: '#E00000', width: 2 }, contents: 'bpx check', columns: cells }); "
    "const row = JSON.parse(window.quova.getModel()).markups.find((m) => m.id === id); "
    "return JSON.stringify({ columnText: row ? { ...(row.columns || {}), ...(row.columnText || {}) } : null })";

// "[bpx] preview {…}" and the rest: the step's word, a blank and the compact JSON.
std::string bpxLine(std::string_view step, const Json& value);
// What the read profile carries: name, tools, the reader's report arrays, columns, views, groups, summary.
Json bpxPreview(const Json& profile);
// No tool chest entries, custom columns, stored list views or last-used view name.
void bpxEmptySetup(ProfileHost& host);
// Empties the setup, then applies every group the profile carries, replacing the tools: the report lines.
std::vector<std::string> bpxApply(ProfileHost& host, const Json& profile);
// The setup after bpxApply: report, tools, tools per set, column and view names, the active profile.
Json bpxApplied(ProfileHost& host, const std::vector<std::string>& report);
// The first stored view applied to the list: its name, its differences from the list's arrangement, the
// arrangement's column ids and sort, and the view the list ticks; with no stored view, "no view".
Json bpxView(const std::vector<Json>& stored, const Json& arrangement, const std::optional<std::string>& lastName);

// --- The screenshot aid's scratch library.

inline constexpr std::string_view screenshotFirm = "Harbour & Finch Architects";
struct ScreenshotSample {
  std::string_view name;
  std::string_view firm;
  int tools = 0;
  std::vector<std::string_view> sets;  // the tools' sets, cycled in order
};
// An office standard and a take-off profile of the sample firm, and a site profile without a firm.
const std::vector<ScreenshotSample>& screenshotSamples();
// A profile captured under the sample's name and firm, with the sample's tools, columns and statuses.
Json screenshotProfile(Json captured, const ScreenshotSample& sample);
// The output path with every ".png" replaced by `suffix` ("-profiles.png", "-sheet.png").
std::string screenshotPicture(std::string_view out, std::string_view suffix);

}  // namespace quova::ProfileRuns
