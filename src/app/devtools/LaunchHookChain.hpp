#pragma once
// The first-page developer hooks that follow the document window's own: the page operations, legend,
// revision-cloud, stamp and compare checks, then the hooks of the other subsystems in their fixed
// order. At most one hook runs per window: `ran` is the window's record of that.
#include <functional>

namespace quova {

class AppServices;

namespace LaunchHookChain {

// Runs after the window's own first-page hooks, on every "page" message. `modelDelta` runs the
// window's Markups List delta check when its flag is given, `bookmarks` its bookmark flag (empty:
// none in this window).
void firstPage(AppServices& app, bool& ran, const std::function<bool()>& modelDelta,
               const std::function<bool()>& bookmarks = {});

}  // namespace LaunchHookChain
}  // namespace quova
