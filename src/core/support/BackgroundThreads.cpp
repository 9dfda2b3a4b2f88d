#include "core/support/BackgroundThreads.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

namespace quova::BackgroundThreads {

namespace {

struct State {
  std::mutex lock;
  std::condition_variable ended;
  std::size_t running = 0;
  std::atomic<bool> stopping{false};
};

// Never destroyed: the threads and the exit handler may use it while the process's statics are torn down.
State& state() {
  static State* shared = new State;
  return *shared;
}

void finishAtExit() { finish(); }

}  // namespace

void run(std::function<void()> work) {
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit(finishAtExit); });
  State& s = state();
  {
    std::lock_guard hold(s.lock);
    ++s.running;
  }
  std::thread([work = std::move(work)]() mutable {
    {
      // What the work holds is let go before the end's wait ends.
      auto owned = std::move(work);
      owned();
    }
    State& s = state();
    std::lock_guard hold(s.lock);
    --s.running;
    s.ended.notify_all();
  }).detach();
}

bool stopping() { return state().stopping.load(); }

bool finish(std::chrono::milliseconds limit) {
  State& s = state();
  s.stopping = true;
  std::unique_lock hold(s.lock);
  return s.ended.wait_for(hold, limit, [&] { return s.running == 0; });
}

std::size_t running() {
  State& s = state();
  std::lock_guard hold(s.lock);
  return s.running;
}

}  // namespace quova::BackgroundThreads
