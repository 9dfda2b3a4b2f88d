/*
 * Ends one opening of the split view, dropping queued edits and waiting callbacks without running
 * them.
 */
#include "core/layout/SplitState.hpp"

namespace quova {

void SplitState::reset() {
  orientation.reset();
  secondReady = false;
  seeded = false;
  focusedSecond = false;
  otherFile.reset();
  docURL.reset();
  queued.clear();
  whenSeeded.clear();
  reloadPending = false;
}

}  // namespace quova
