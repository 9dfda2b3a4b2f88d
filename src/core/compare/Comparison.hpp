#pragma once
// The comparison a document window shows, as the engine last reported it: the whole body of its
// "compare" message while that says "active": true, none otherwise. The status band and the compare
// commands read it; `changed` runs after every "compare" message. Lives as long as its window.
#include <functional>
#include <optional>

#include "core/document/MessageRouter.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

class Comparison {
 public:
  Comparison(MessageRouter& messages, std::function<void()> changed);
  Comparison(const Comparison&) = delete;
  Comparison& operator=(const Comparison&) = delete;

  // The last active comparison, or none.
  const Json* state() const { return state_ ? &*state_ : nullptr; }

 private:
  std::optional<Json> state_;
  std::function<void()> changed_;
  Subscription messages_;
};

}  // namespace quova
