#pragma once
// Main-loop timing for the model mirror: a clock, cancellable delayed work, and work on a later
// turn. The application implements it over the GLib main loop; tests use a fake clock.
#include <functional>
#include <memory>

namespace quova {

// One slot of delayed work on the main loop; a newer schedule() replaces the pending one, and
// destroying the slot cancels it.
class ModelTimer {
 public:
  virtual ~ModelTimer() = default;
  virtual void schedule(double seconds, std::function<void()> fn) = 0;
  virtual void cancel() = 0;
  virtual bool pending() const = 0;
};

class ModelScheduler {
 public:
  virtual ~ModelScheduler() = default;
  // Seconds on an absolute clock.
  virtual double now() const = 0;
  virtual std::unique_ptr<ModelTimer> timer() = 0;
  // Runs `fn` on a later turn of the main loop, never from inside the call.
  virtual void post(std::function<void()> fn) = 0;
};

}  // namespace quova
