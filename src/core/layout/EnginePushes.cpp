/*
 * Builds the script calls as plain strings and leaves sending them to the caller;
 * settingsChangedCalls is put together from authorCall and autosaveCalls.
 */
#include "core/layout/EnginePushes.hpp"

#include "core/document/EngineText.hpp"

namespace quova::layout {

std::string stageInsetsCall(StageInsets insets) {
  return "window.quova.setStageInsets(" + std::to_string(insets.left) + ", 0, " + std::to_string(insets.right) + ", 0)";
}

std::string authorCall(const std::string& name) { return "window.quova.setAuthor(" + engine::single(name) + ")"; }

std::vector<std::string> autosaveCalls(double seconds, std::int64_t compactAfter) {
  // The optional call `?.(` yields undefined where the engine lacks the method; a plain call would
  // throw there.
  return {"window.quova.setAutosave(" + engine::decimal(seconds) + ")",
          "window.quova.setCompactAfter?.(" + std::to_string(compactAfter) + ")"};
}

std::vector<std::string> settingsChangedCalls(const SettingsPush& push) {
  std::vector<std::string> calls{authorCall(push.authorName)};
  // A page that is not ready gets one call, a ready one three, author first.
  if (push.ready)
    for (auto& call : autosaveCalls(push.autosaveSeconds, push.compactAfter)) calls.push_back(std::move(call));
  return calls;
}

}  // namespace quova::layout
