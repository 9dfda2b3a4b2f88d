#pragma once
// Turning the GLib main loop in tests: until a condition holds, with a time limit, or for a while.
#include <glib.h>

#include <chrono>
#include <functional>

namespace quova::test {

// Turns the main loop until `done` answers true or `seconds` have passed; answers `done()`.
inline bool runUntil(const std::function<bool()>& done, double seconds = 20) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto* context = g_main_context_default();
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    g_main_context_iteration(context, FALSE);
    if (!g_main_context_pending(context)) g_usleep(2000);
  }
  return true;
}

// Turns the main loop for a while.
inline void pump(double seconds) {
  runUntil([] { return false; }, seconds);
}

}  // namespace quova::test
