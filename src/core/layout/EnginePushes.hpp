#pragma once
// The calls a document window makes to keep its engine in step with the layout and the settings.
// Every value travels as JSON: texts as a one-element array indexed by [0], so quotes and backslashes
// arrive intact.
#include <cstdint>
#include <string>
#include <vector>

#include "core/layout/LayoutRules.hpp"

namespace quova::layout {

// "window.quova.setStageInsets(<left>, 0, <right>, 0)": left, top, right, bottom.
std::string stageInsetsCall(StageInsets insets);
// "window.quova.setAuthor([<name>][0])".
std::string authorCall(const std::string& name);
// The autosave interval (seconds with a decimal point, 0.0 for off), then the compaction threshold
// (0 never), which an engine without compaction ignores.
std::vector<std::string> autosaveCalls(double seconds, std::int64_t compactAfter);

// What a window sends when the settings have changed: the author always, the autosave calls only once
// the engine's page is ready.
struct SettingsPush {
  std::string authorName;
  bool ready = false;
  double autosaveSeconds = 0;
  std::int64_t compactAfter = 0;
};
std::vector<std::string> settingsChangedCalls(const SettingsPush& push);

}  // namespace quova::layout
