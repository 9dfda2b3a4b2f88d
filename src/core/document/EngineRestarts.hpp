#pragma once
// What a document window does when the web process that runs its engine page ends unexpectedly: it loads
// the page again and reopens its file, with the unsaved changes taken back from the autosave copy, unless
// the process keeps ending (three times within a minute), when the window stops reloading and says so.
// The sentences the window shows come from here.
#include <chrono>
#include <deque>
#include <optional>
#include <string>

namespace quova {

class EngineRestarts {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kLimit = 3;
  static constexpr std::chrono::seconds kSpan{60};

  // The web process ended at `now`: whether the page is loaded again. Once kLimit ends fall within
  // kSpan the answer is no, and stays no.
  bool ended(Clock::time_point now);
  bool gaveUp() const { return gaveUp_; }
  // The user asked to try once more: the count starts again.
  void reset() { *this = EngineRestarts(); }

  // How the reopened file came back.
  enum class Reopened {
    Unchanged,   // it had no unsaved changes: as on disk
    Recovered,   // its unsaved changes came back from the autosave copy
    ChangesLost  // it had unsaved changes and no autosave copy newer than the file
  };
  // The note the window shows while the page loads again, and once the file is back.
  static std::string reloadingNote();
  static std::string reopenedNote(Reopened how);
  // The alert once the window stopped reloading, for the document named `name` (none: no file).
  static std::string gaveUpTitle(const std::optional<std::string>& name);
  static std::string gaveUpDetail(bool hadChanges);

 private:
  std::deque<Clock::time_point> ends_;
  bool gaveUp_ = false;
};

}  // namespace quova
