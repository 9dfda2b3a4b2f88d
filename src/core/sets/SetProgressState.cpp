/*
 * Keeps the status line and bar of a run in step with its progress messages. A message with both
 * counts sets the position and the bar; one with a step refines the line using the counts
 * remembered from before. stop freezes the line for good, since update then returns at once.
 */
#include "core/sets/SetProgressState.hpp"

#include <algorithm>

namespace quova {

// The label is built from title_, which is declared first and so already set; the parameter has
// been moved from by then.
SetProgressState::SetProgressState(std::string title, std::string verb, long long total)
    : title_(std::move(title)), verb_(std::move(verb)), label_(title_ + "…"), barMax_(total >= 2 ? total : 1) {}

void SetProgressState::update(const Json& message) {
  if (stopping_) return;
  const auto op = json::str(message, "op").value_or("");
  auto done = json::integer(message, "done");
  auto total = json::integer(message, "total");
  if (done && total) {
    done_ = *done;
    total_ = *total;
    barMax_ = total_ >= 2 ? total_ : 1;
    const std::string lead = op == "sheets" ? "Reading sheet numbers:" : op == "clouds" ? "Clouding" : verb_;
    // done counts finished files, so 2 of 5 reads "file 3 of 5", and 5 of 5 reads "Finishing…".
    label_ = done_ < total_ ? lead + " file " + std::to_string(done_ + 1) + " of " + std::to_string(total_) + "…"
                            : "Finishing…";
    return;
  }
  auto step = json::integer(message, "step");
  auto steps = json::integer(message, "steps");
  auto file = json::str(message, "file");
  // total_ is 0 until counts arrive, as the constructor's total goes to the bar alone, so earlier
  // step messages are dropped.
  if (!step || !steps || !file || total_ < 1) return;
  const std::string noun = op == "compare" ? "sheet" : "markup";
  // Capped so that a step arriving after the last file was counted doesn't read "file 6 of 5".
  label_ = verb_ + " file " + std::to_string(std::min(done_ + 1, total_)) + " of " + std::to_string(total_) + ": " +
           *file + ", " + noun + " " + std::to_string(*step) + " of " + std::to_string(*steps) + "…";
}

void SetProgressState::stop() {
  stopping_ = true;
  label_ = "Stopping after this file…";
}

}  // namespace quova
