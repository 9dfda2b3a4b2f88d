#pragma once
// The autosave self-test ("--autosavetest MODE"): on a document window that shows its file, an edit
// must reach an autosaved copy, a copy left by an abrupt end must come back with the edit and the
// document changed, and a save must remove the copy. One mode per run:
//   "crash"    the write check, then the process ends at once (status 0), leaving the copy;
//   "recover"  the recovery check, then the save check;
//   "launch"   the recovery check on a document opened from its autosaved copy; any other is only taken;
//   any other word: the write check, then the save check.
// Its results are lines "[autosavetest] …" on standard error.
//
// Pure functions; the run is the application's (app/devtools/AutosaveSelfTest).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/shell/LaunchArgs.hpp"

namespace quova::AutosaveSelfTest {

inline constexpr double kPollSeconds = 0.2;
inline constexpr double kWaitLimitSeconds = 30;
inline constexpr double kReportDelaySeconds = 0.3;

// The argument after the first "--autosavetest"; none when the flag is absent or last.
std::optional<std::string> mode(const LaunchArgs& args);

enum class Take {
  Decline,        // not taken: no mode, or a window without a file
  TakeOnly,       // taken, nothing runs
  RecoveryCheck,  // the recovery check, after a short delay
  WriteCheck,     // the edit, the wait for its autosaved copy, then the end or the save check
};
Take take(const std::optional<std::string>& mode, bool hasFile, bool recoveredFromAutosave);
// After the write check found the copy: end at once (the crash mode) rather than save.
bool endsAfterWrite(std::string_view mode);

enum class Wait { Done, Again, GiveUp };
// One poll of a wait: done when the condition holds, else again until more than the limit has passed.
Wait waitStep(bool holds, double elapsedSeconds, double limitSeconds = kWaitLimitSeconds);

// The lines, each with its "[autosavetest] " tag.
std::string autosaveLine(const std::filesystem::path& copy, std::uintmax_t bytes, double seconds);
std::string recoveredLine(bool dirty, const std::optional<std::string>& contents);
std::string afterSaveLine(bool copyPresent);
std::string timedOutLine(std::string_view what);

// The engine script that draws the checked rectangle (contents "autosave check") on the first sheet.
std::string_view markScript();
// The engine script whose answer is JSON text of every markup's contents.
std::string_view contentsScript();

}  // namespace quova::AutosaveSelfTest
