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

}  // namespace quova::ProfileRuns
