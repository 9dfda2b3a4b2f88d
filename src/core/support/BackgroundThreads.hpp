#pragma once
// Threads that work in the background, which no caller waits for but the end of the process does. A
// thread still inside a library (poppler, reading a drawing) while the process's exit tears that
// library's state down crashes the process as it quits; so the application ends these threads first.
#include <chrono>
#include <cstddef>
#include <functional>

namespace quova::BackgroundThreads {

// Runs `work` on a thread of its own and returns at once. The first call also has the process's exit
// call `finish`, should the application not have called it by then.
void run(std::function<void()> work);

// True once the application is ending: a thread's work stops at its next step (no answer is handed
// back to a loop that no longer runs).
bool stopping();

// Ends the background work: `stopping` answers true from now on, and this waits until every thread
// started by `run` has returned, `limit` at most (a thread in a long call that cannot be stopped, a
// sheet being drawn, does not hold the application's end for long). Whether none is left running.
bool finish(std::chrono::milliseconds limit = std::chrono::seconds(2));

// The threads started by `run` that have not yet returned.
std::size_t running();

}  // namespace quova::BackgroundThreads
