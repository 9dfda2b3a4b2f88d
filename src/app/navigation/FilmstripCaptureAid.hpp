#pragma once
// The sheet strip's capture aid: with QUOVA_SCREENSHOT_THUMBS, a screenshot run drives the strip through
// the steps the variable lists (StripCaptureSteps), 0.4 s apart from 1.6 s on, each timed from the one
// before, printing the strip's size and zoom after each ("[thumbs] …") and, 0.3 s later, where it is
// scrolled and which arrows show ("[strip] after …"). The run ends once the last step's lines are out.
//
// Main thread.
#include <memory>

namespace quova {

class Doc;

namespace FilmstripCaptureAid {

// Does nothing without the variable.
void screenshotAid(const std::shared_ptr<Doc>& doc);

}  // namespace FilmstripCaptureAid
}  // namespace quova
