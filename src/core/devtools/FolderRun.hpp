#pragma once
// The decisions of the folder run ("--corpus FOLDER"): which files of the folder it opens and in which
// order, where their saved copies go, how it reads the engine's answer for a file, and the lines it
// writes. The run itself (windows, timers, the engine) is the application's (app/devtools/FolderRun).
//
// Pure functions apart from the file system reads named below; any thread.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova::FolderRun {

// Each file gets this long from the moment its window is chosen.
inline constexpr int kFileSeconds = 180;
// Readiness of a file's window is checked this often.
inline constexpr double kReadyPollSeconds = 0.1;
// A leak count is made before each file whose index is a multiple of this.
inline constexpr std::size_t kLeakEvery = 10;

struct Options {
  std::filesystem::path folder;
  std::filesystem::path out;  // the argument after the first "--out", else the folder's "out"
  bool reuseWindow = false;   // "--reuse-window": one window for every file
  bool leakCheck = false;     // "--leakcheck"
  bool operator==(const Options&) const = default;
};

// "--corpus" is among the arguments: a failed save is then written as a line, never shown as an alert.
bool isActive(const LaunchArgs& args);
// The run the arguments ask for; none without "--corpus" or with it as the last argument.
std::optional<Options> options(const LaunchArgs& args);

// The files to run among the names of a folder's entries: those whose extension, in any case, is
// "pdf", hidden names left out, in the file manager's order (runs of digits by value, case ignored);
// names that order alike keep their order.
std::vector<std::string> runOrder(std::vector<std::string> names);
// The folder's entries run in that order; an unreadable folder has none.
std::vector<std::filesystem::path> listFolder(const std::filesystem::path& folder);

// The line that refuses a run whose output folder is the folder itself (both resolved through links
// and "..", the output folder whether or not it exists yet); none when they differ.
std::optional<std::string> refusal(const std::filesystem::path& folder, const std::filesystem::path& out);
// Whether a file already at `output` may be deleted before its input runs: never when it is one of
// the run's inputs (the same file by any path).
bool mayDelete(const std::filesystem::path& output, const std::vector<std::filesystem::path>& inputs);

// A file's finish: what its line says and whether it failed.
struct Outcome {
  std::string status;
  bool failed = true;
  bool operator==(const Outcome&) const = default;
};
// The engine's answer: JSON text of {"ok", "line"}. The status is "line" when that is text, else the
// whole answer; the file passed only when "ok" is true. Anything else fails with "open FAIL " and the
// error text, or "no result".
Outcome outcome(const std::optional<Json>& value, const std::optional<std::string>& error);
// The finish of a file that had no answer in time.
Outcome timedOut();

std::string fileLine(std::string_view name, std::string_view status);
std::string summaryLine(std::size_t files, std::size_t failures);
// The process's status at the end of a run: 1 when any file failed, else 0.
int exitStatus(std::size_t failures);

// Whether a leak count is due before opening the file at `index`, given the indexes counted so far.
bool leakCountDue(bool leakCheck, std::size_t index, const std::set<std::size_t>& counted);
// "after N files"
std::string leakLabel(std::size_t index);
// Whether the window stays open for the next file: only when reusing, not after a time-out, and while
// files remain.
bool keepWindow(bool reuseWindow, bool closeWindow, std::size_t nextIndex, std::size_t files);

}  // namespace quova::FolderRun
