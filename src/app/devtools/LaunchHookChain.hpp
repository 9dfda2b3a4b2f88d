#pragma once
// The first-page developer hooks that follow the document controller's own: the page operations,
// legend, revision-cloud, stamp and compare checks, then the hooks of the other subsystems in their
// fixed order. At most one hook runs per window (the `Doc`'s `benched` flag).
namespace quova {

class Doc;

namespace LaunchHookChain {

// Runs after the controller's own first-page hooks, on every "page" message.
void firstPage(Doc& doc);

}  // namespace LaunchHookChain
}  // namespace quova
