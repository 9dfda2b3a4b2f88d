/*
 * Maps the model's timing interface onto the loop helpers: timers wrap a WorkItem, posts go
 * through runOnMain, and the clock is GLib's monotonic microseconds turned into seconds.
 */
#include "platform/loop/MainLoopScheduler.hpp"

#include <glib.h>

#include <cmath>

#include "platform/loop/MainLoop.hpp"

namespace quova {

namespace {
class MainLoopTimer : public ModelTimer {
 public:
  void schedule(double seconds, std::function<void()> fn) override {
    // Negative delays become 0 before the unsigned cast; 0.0126 s rounds to 13 ms.
    item_.schedule(static_cast<unsigned>(std::lround(std::max(0.0, seconds) * 1000)), std::move(fn));
  }
  void cancel() override { item_.cancel(); }
  bool pending() const override { return item_.pending(); }

 private:
  WorkItem item_;
};
}  // namespace

double MainLoopScheduler::now() const { return static_cast<double>(g_get_monotonic_time()) / 1e6; }

std::unique_ptr<ModelTimer> MainLoopScheduler::timer() { return std::make_unique<MainLoopTimer>(); }

void MainLoopScheduler::post(std::function<void()> fn) { runOnMain(std::move(fn)); }

}  // namespace quova
