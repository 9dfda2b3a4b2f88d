#pragma once
// The developer runs' shared poll: a condition tested at once and then every 0.1 s, at most `tries`
// more times; when they run out, "[split] gave up waiting" is written on standard error and the
// application ends with status 2 a moment later.
//
// Main thread.
#include <functional>

namespace quova {

class AppServices;

namespace SplitWait {

inline constexpr int kSplitWaitTries = 300;

void until(AppServices& app, std::function<bool()> holds, std::function<void()> then, int tries = kSplitWaitTries);

}  // namespace SplitWait
}  // namespace quova
