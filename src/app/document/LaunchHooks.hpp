#pragma once
// Developer launch flags that act on a window's engine messages: checks run on the first sheet a window
// shows, and the end of unattended runs when the engine reports that the work is saved, exported or
// failed. Without developer flags none of them does anything.
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

namespace LaunchHooks {
// The flags that end a run one second after "saved".
const std::vector<std::string>& endOfRunFlags();
// After a "page" message: runs at most one first-page hook per window.
void firstPage(Doc& doc);
void saved(Doc& doc);
void exported();
void saveFailed();
void pageopsFailed();
void bench();
// The document could not be opened: an unattended run ends with a failure status instead of waiting.
void openFailed();
}  // namespace LaunchHooks

}  // namespace quova
