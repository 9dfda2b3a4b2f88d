#pragma once
// What a document window's split view knows while it is open: the orientation (none while closed),
// the second pane's readiness and what it shows, the focus, the sync choices and the nudge offset.
// One per window, made with it and dropped with it; the widgets of the open split view are kept
// beside it by the window's split view. Main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/layout/SplitSettings.hpp"

namespace quova {

struct SplitOffset {
  double x = 0, y = 0;
  bool operator==(const SplitOffset&) const = default;
};

struct SplitState {
  std::optional<SplitOrientation> orientation;  // none while the split view is closed
  bool secondReady = false;                     // the second pane's engine announced "ready"
  bool seeded = false;                          // the second pane has been opened (and seeded); false at each load
  bool focusedSecond = false;                   // the second pane has the user's focus
  std::optional<std::filesystem::path> otherFile;  // another file shown in the second pane; none for this document
  std::optional<std::filesystem::path> docURL;  // the document's file when the second pane was last seeded with it
  std::vector<std::string> queued;              // edits mirrored from the first pane, waiting for the seeding
  bool sync = false;                            // pan and zoom follow between the panes
  bool syncSheets = false;                      // both panes show the same sheet
  SplitOffset offset;                           // the second pane's nudge offset from the first
  bool structureStale = false;                  // the first pane's sheets differ from the file on disk
  bool reloadPending = false;                   // a reload caused by renumbered sheets is under way
  long long mirrored = 0;                       // edit operations mirrored so far
  std::vector<std::function<void()>> whenSeeded;  // work to run once the second pane is seeded

  bool isOpen() const { return orientation.has_value(); }
  // Back to closed, keeping the sync choices, the offset, the stale mark and the mirrored count.
  void reset();
};

}  // namespace quova
