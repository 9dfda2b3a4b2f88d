#pragma once
// The split view's capture aid of a screenshot run: with QUOVA_SCREENSHOT_SPLIT set to exactly
// "vertical" or "horizontal" (any other value does nothing), the window opens its split view that way on
// its own document once the document is ready and has a sheet. Once the second pane is seeded it goes to
// the second sheet (when there is one); a moment later it takes the focus, a cloud is drawn in it and
// view sync is turned on, and "[screenshot] split <orientation>: pane 2 focused, sync on" is written on
// standard error. The capture waits until that is done and the second pane has drawn its sheet (30 s at
// most). A document that never shows a sheet ends the run with "[split] gave up waiting" (status 2).
#include <memory>

namespace quova {

class Doc;

namespace SplitScreenshot {

void arm(const std::shared_ptr<Doc>& doc);
// Whether the capture may go now.
bool ready(const Doc& doc);

}  // namespace SplitScreenshot
}  // namespace quova
