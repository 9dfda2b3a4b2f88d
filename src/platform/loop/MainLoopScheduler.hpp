#pragma once
// Model timing on the GLib main loop: a monotonic clock, delayed work items and later turns.
#include "core/document/ModelScheduler.hpp"

namespace quova {

class MainLoopScheduler : public ModelScheduler {
 public:
  double now() const override;
  std::unique_ptr<ModelTimer> timer() override;
  void post(std::function<void()> fn) override;
};

}  // namespace quova
