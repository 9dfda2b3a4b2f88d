/*
 * Decides from the times of recent ends whether the page is loaded again, and words the notes and
 * the alert for each outcome.
 */
#include "core/document/EngineRestarts.hpp"

namespace quova {

bool EngineRestarts::ended(Clock::time_point now) {
  if (gaveUp_) return false;
  // The new end counts itself, and one exactly kSpan old is dropped: ends at 0, 30 and 60 s leave
  // two and reload, while 0, 30 and 59 s give up.
  ends_.push_back(now);
  while (!ends_.empty() && now - ends_.front() >= kSpan) ends_.pop_front();
  if (static_cast<int>(ends_.size()) >= kLimit) gaveUp_ = true;
  return !gaveUp_;
}

std::string EngineRestarts::reloadingNote() { return "Drawing view stopped: reloading\u2026"; }

// Short: the status band drops a note it has no room for.
std::string EngineRestarts::reopenedNote(Reopened how) {
  switch (how) {
    case Reopened::Recovered:
      return "Reloaded after a crash; unsaved changes recovered";
    case Reopened::ChangesLost:
      return "Reloaded after a crash; latest changes lost";
    case Reopened::Unchanged:
      break;
  }
  return "Reloaded after a crash";
}

std::string EngineRestarts::gaveUpTitle(const std::optional<std::string>& name) {
  if (!name) return "The drawing view keeps stopping";
  return "The drawing view of \u201C" + *name + "\u201D keeps stopping";
}

std::string EngineRestarts::gaveUpDetail(bool hadChanges) {
  // The count follows kLimit, but "a minute" is fixed text and has to change along with kSpan.
  std::string text = "It stopped " + std::to_string(kLimit) + " times within a minute, so it is no longer reloaded.";
  if (hadChanges) text += " Its unsaved changes stay in the autosave copy as last written.";
  return text + " Try Again reloads it once more.";
}

}  // namespace quova
