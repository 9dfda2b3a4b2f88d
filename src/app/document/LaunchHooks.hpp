#pragma once
// Developer launch flags that act on a window's engine messages: checks run on the first sheet shown,
// and the end of unattended runs.
#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

namespace LaunchHooks {
// After a "page" message: runs at most one first-page hook per window.
void firstPage(Doc& doc);
// The document could not be opened: an unattended run ends with a failure status instead of waiting.
void openFailed(Doc& doc);
}  // namespace LaunchHooks

}  // namespace quova
