#pragma once
// The developer runs' shared poll: a condition tested at once and then every 0.1 s, at most `tries`
// more times; when they run out, "[split] gave up waiting" is written on standard error and the
// application ends with status 2 a moment later, as `end` ends a run.
//
// Main thread.
#include <functional>
#include <string>

namespace quova {

class AppServices;

namespace SplitWait {

inline constexpr int kSplitWaitTries = 300;

void until(AppServices& app, std::function<bool()> holds, std::function<void()> then, int tries = kSplitWaitTries);

// Writes `line` (unless empty) on standard error and ends the application with `status` a moment later.
void end(AppServices& app, int status, const std::string& line);

}  // namespace SplitWait
}  // namespace quova
