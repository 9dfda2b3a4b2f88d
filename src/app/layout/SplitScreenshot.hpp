#pragma once
// The split view's capture aid of a screenshot run: with QUOVA_SCREENSHOT_SPLIT set to "vertical" or
// "horizontal", the window opens its split view that way once its document is ready and has a sheet,
// and the capture waits until the second pane has drawn its sheet too (30 s at most).
#include <memory>

namespace quova {

class Doc;

namespace SplitScreenshot {

void arm(const std::shared_ptr<Doc>& doc);
// Whether the capture may go now.
bool ready(const Doc& doc);

}  // namespace SplitScreenshot
}  // namespace quova
