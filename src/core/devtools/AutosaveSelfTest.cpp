/*
 * Decides the steps of an autosave check and words its results, keeping no state between calls.
 * take turns the mode and the window's condition into a step, and waitStep judges one poll at a
 * time. The rest builds tagged lines or returns script text for the caller to run.
 */
#include "core/devtools/AutosaveSelfTest.hpp"

#include <cstdio>

namespace quova::AutosaveSelfTest {

namespace {
constexpr std::string_view kAutosaveTestTag = "[autosavetest] ";
}

std::optional<std::string> mode(const LaunchArgs& args) { return args.after("--autosavetest"); }

Take take(const std::optional<std::string>& mode, bool hasFile, bool recoveredFromAutosave) {
  if (!mode || !hasFile) return Take::Decline;
  // A word matched by neither test, even an empty one, ends in WriteCheck. So does "crash", which
  // endsAfterWrite tells apart later.
  if (*mode == "launch") return recoveredFromAutosave ? Take::RecoveryCheck : Take::TakeOnly;
  if (*mode == "recover") return Take::RecoveryCheck;
  return Take::WriteCheck;
}

bool endsAfterWrite(std::string_view mode) { return mode == "crash"; }

Wait waitStep(bool holds, double elapsedSeconds, double limitSeconds) {
  // The condition is tested before the clock, so one that holds past the limit still gives Done.
  // With a limit of 30, exactly 30.0 seconds gives Again.
  if (holds) return Wait::Done;
  return elapsedSeconds > limitSeconds ? Wait::GiveUp : Wait::Again;
}

std::string autosaveLine(const std::filesystem::path& copy, std::uintmax_t bytes, double seconds) {
  char tenth[32];
  std::snprintf(tenth, sizeof tenth, "%.1f", seconds);
  return std::string(kAutosaveTestTag) + "autosave " + copy.string() + " " + std::to_string(bytes) + " bytes after " +
         tenth + " s";
}

std::string recoveredLine(bool dirty, const std::optional<std::string>& contents) {
  return std::string(kAutosaveTestTag) + "recovered dirty " + (dirty ? "true" : "false") + " contents " +
         contents.value_or("?");
}

std::string afterSaveLine(bool copyPresent) {
  return std::string(kAutosaveTestTag) + "after save: autosave " + (copyPresent ? "present" : "gone");
}

std::string timedOutLine(std::string_view what) {
  return std::string(kAutosaveTestTag) + "FAIL timed out waiting for " + std::string(what);
}

// The id ends in the current milliseconds in hexadecimal, so a later run's mark gets a different
// id.
std::string_view markScript() {
  // A small rectangle near the sheet's corner: every sheet is larger than 3 by 2.5 inches.
  return "window.quova.applyEdits([{ op: 'put', markup: { id: 'autosave-check-' + Date.now().toString(16), "
         "page: 0, type: 'rect', geometry: { rect: [72, 72, 216, 180] }, style: { stroke: '#E00000', width: 2 }, "
         "contents: 'autosave check' } }])";
}

std::string_view contentsScript() { return "JSON.stringify(window.quova.model.all().map(m => m.contents))"; }

}  // namespace quova::AutosaveSelfTest
