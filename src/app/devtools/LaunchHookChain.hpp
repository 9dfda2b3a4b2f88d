#pragma once
// The first-page developer hooks that follow the document window's own: the page operations, legend,
// revision-cloud, stamp and compare checks, then the hooks of the other subsystems in their fixed
// order. At most one hook runs per window: `ran` is the window's record of that.
namespace quova {

class AppServices;

namespace LaunchHookChain {

// Runs after the window's own first-page hooks, on every "page" message.
void firstPage(AppServices& app, bool& ran);

}  // namespace LaunchHookChain
}  // namespace quova
