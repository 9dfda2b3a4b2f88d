#pragma once
// The screenshot run's switches that prepare what the window shows before its capture: markups
// revealed by subject ("QUOVA_SCREENSHOT_SELECT"), a sheet's text selected ("QUOVA_SCREENSHOT_TEXT"),
// the sidebar's bookmarks and sheet renaming ("QUOVA_SCREENSHOT_SIDEBAR"), the Markups List sorted,
// filtered, folded and written as CSV ("QUOVA_LIST_SORT", "QUOVA_LIST_FILTER", "QUOVA_LIST_COLLAPSE",
// "QUOVA_LIST_CSV"), and the tool palette shown and hidden again after a first picture
// ("QUOVA_PALETTE_CYCLE"). Each does nothing unless its switch is set; their delays count from the
// moment the capture aids start.
#include <memory>
#include <string>

namespace quova {

class AppDelegate;
class Doc;

namespace ScreenshotSwitches {

void start(AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& out);

}  // namespace ScreenshotSwitches
}  // namespace quova
