/*
 * Keeps the body of the latest "compare" message while it is active and drops it otherwise.
 */
#include "core/compare/Comparison.hpp"

namespace quova {

Comparison::Comparison(MessageRouter& messages, std::function<void()> changed) : changed_(std::move(changed)) {
  messages_ = messages.add({"compare"}, [this](const Json& body, const std::string&) {
    if (json::boolean(body, "active") == true)
      state_ = body;
    else
      state_.reset();
    // Runs after state_ is updated, so a callback that calls state() sees the new comparison.
    if (changed_) changed_();
  });
}

}  // namespace quova
