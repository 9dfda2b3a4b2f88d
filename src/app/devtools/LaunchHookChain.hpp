#pragma once
// The first-page developer hooks that follow the document window's own: the page operations, legend,
// revision-cloud, stamp and compare checks, then the hooks of the other subsystems in their fixed
// order. At most one hook runs per window: `ran` is the window's record of that.
#include <functional>

namespace quova {

class AppServices;

namespace LaunchHookChain {

// The hooks the window itself provides; each answers whether its flag was given and it ran (empty:
// none in this window).
struct WindowHooks {
  std::function<bool()> editOps;     // the edit-script run
  std::function<bool()> modelDelta;  // the Markups List delta check
  std::function<bool()> listView;    // the list views self-test
  std::function<bool()> xlsx;        // the workbook export run
  std::function<bool()> bookmarks;   // the bookmark flag (--outline-set)
  std::function<bool()> sequence;    // the numbered-sequence and Count run
  std::function<void()> bench;       // the list's bench, after the engine's (none: the run ends there)
  std::function<bool()> history;     // the markup-history run
  std::function<void()> legend;      // the legend check (its flag is one of the table's)
  std::function<bool()> links;       // the links run (--links)
  std::function<bool()> split;       // the split view's run (--split)
  std::function<bool()> dxf;         // the DXF export run (--dxf)
};

// Runs after the window's own first-page hooks, on every "page" message.
void firstPage(AppServices& app, bool& ran, const WindowHooks& hooks);

}  // namespace LaunchHookChain
}  // namespace quova
