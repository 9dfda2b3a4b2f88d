#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/support/BackgroundThreads.hpp"

namespace quova {
namespace {

using namespace std::chrono_literals;

// Each case runs in a child process of its own: the end of the background work is once per process.

// Work that goes on until the application ends, then says so.
void workUntilStopping() {
  BackgroundThreads::run([] {
    while (!BackgroundThreads::stopping()) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(50ms);  // the step under way when the end came
    std::fputs("worker ended\n", stderr);
  });
}

TEST(BackgroundThreads, FinishStopsTheWorkAndWaitsForItsThreadToReturn) {
  EXPECT_EXIT(
      {
        workUntilStopping();
        workUntilStopping();
        if (BackgroundThreads::stopping() || BackgroundThreads::running() != 2) std::_Exit(2);
        const bool ended = BackgroundThreads::finish();
        std::_Exit(ended && BackgroundThreads::running() == 0 && BackgroundThreads::stopping() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "worker ended\nworker ended\n");
}

TEST(BackgroundThreads, TheProcessExitWaitsForTheWorkItDidNotFinish) {
  // exit() without finish: the handler the first run installed stops the work before the statics go.
  EXPECT_EXIT(
      {
        workUntilStopping();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "worker ended");
}

TEST(BackgroundThreads, AThreadThatDoesNotStopHoldsTheEndOnlyUpToTheLimit) {
  EXPECT_EXIT(
      {
        std::atomic<bool> release{false};
        BackgroundThreads::run([&release] {
          while (!release) std::this_thread::sleep_for(1ms);
        });
        const auto began = std::chrono::steady_clock::now();
        const bool ended = BackgroundThreads::finish(100ms);
        const auto waited = std::chrono::steady_clock::now() - began;
        const bool held = BackgroundThreads::running() == 1;
        release = true;
        std::_Exit(!ended && held && waited >= 100ms && waited < 5s && BackgroundThreads::finish() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quova
