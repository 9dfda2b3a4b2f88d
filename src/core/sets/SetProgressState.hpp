#pragma once
// What the progress sheet of a set run shows: its status line and its bar, following the engine's
// "batchProgress" messages, and "Stopping after this file…" once Cancel was pressed. The messages
// carry the counts ("done", "total") or the place within the file in hand ("step", "steps", "file"),
// with the operation ("op") in both.
#include <string>

#include "core/foundation/Json.hpp"

namespace quova {

class SetProgressState {
 public:
  // A run named `title` ("Flattening the set") whose status lines start with `verb` ("Flattening")
  // over `total` files; the line reads the title followed by "…" until the first counts arrive.
  SetProgressState(std::string title, std::string verb, long long total);

  // A "batchProgress" message; ignored after Cancel.
  void update(const Json& message);
  // Cancel was pressed: the line says so from now on.
  void stop();

  const std::string& label() const { return label_; }
  const std::string& title() const { return title_; }
  long long barMaximum() const { return barMax_; }
  long long barValue() const { return done_; }
  bool stopping() const { return stopping_; }

 private:
  std::string title_;
  std::string verb_;
  std::string label_;
  long long done_ = 0;
  long long total_ = 0;
  long long barMax_ = 1;
  bool stopping_ = false;
};

}  // namespace quova
