#pragma once
// The Overlay Pages capture aid of a screenshot run, on with QUOVA_SCREENSHOT_OVERLAY: "pick" shows the
// Pick Points window with three markers on the first sheet and two on the second and captures it at
// <out>-pick.png; any other value but "menu" shows the Overlay Pages panel and captures it at
// <out>-sheet.png once its first preview has ended ("[screenshot] overlay preview shown" or "failed").
// "menu" selects the sheets QUOVA_SCREENSHOT_OVERLAY_SELECT names (1-based, comma-separated; pieces that
// are no whole numbers or name no sheet are skipped), runs View ▸ Overlay Pages… on the window and writes
// "[screenshot] overlay sources <JSON> selected <JSON>"; the panel, a window of its own, is then captured
// at <out>-sheet.png as in sheet mode.
// QUOVA_SCREENSHOT_OVERLAY_OTHER names a PDF whose first sheet becomes the second source.
//
// Main thread.
#include <memory>
#include <string>

namespace quova {

class Doc;

namespace OverlayCaptureAid {

// Does nothing without QUOVA_SCREENSHOT_OVERLAY; else schedules the aid's steps.
void arm(const std::shared_ptr<Doc>& doc, const std::string& out);

}  // namespace OverlayCaptureAid
}  // namespace quova
