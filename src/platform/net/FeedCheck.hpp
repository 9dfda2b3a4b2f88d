#pragma once
// Fetches the update feed with libsoup and says what it found. The request runs on the main loop
// without blocking it and ends after a time limit; the answer arrives on the main loop. Nothing but the
// small feed document is ever fetched, and redirects are not followed.
#include <functional>
#include <memory>
#include <string>

#include "core/support/UpdateFeed.hpp"

namespace quova {

class FeedCheck {
 public:
  // The largest feed document read.
  static constexpr size_t maxBytes = 64 * 1024;

  // Starts a check of `address` (already checked by UpdateFeed::address) against the running version.
  // `done` runs once, on the main loop, unless the returned check is dropped first, which cancels it.
  static std::shared_ptr<FeedCheck> start(const std::string& address, const std::string& running,
                                          unsigned timeoutSeconds, std::function<void(UpdateFeed::Outcome)> done);
  ~FeedCheck();
  FeedCheck(const FeedCheck&) = delete;
  FeedCheck& operator=(const FeedCheck&) = delete;

 private:
  FeedCheck() = default;
  struct Pending;
  std::shared_ptr<Pending> pending_;
};

}  // namespace quova
