#pragma once
// What the View ▸ Split View menu reads of the focused document's split view.
#include <string>

namespace quova {

struct SplitSnapshot {
  bool open = false;
  std::string orientation;            // "vertical" or "horizontal" while open
  std::string remembered = "vertical";  // the stored orientation the next opening takes
  bool sync = false;
  bool syncSheets = false;
  bool offsetMoved = false;           // the nudge offset differs from (0, 0)
  bool otherFile = false;             // the second pane shows another file
};

}  // namespace quova
