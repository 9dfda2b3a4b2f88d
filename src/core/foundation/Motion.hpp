#pragma once
// Animation curves and the stepping of small transitions (hover fades, sliding panes, overlays).
#include <functional>

namespace quova {

// A cubic Bézier curve from (0, 0) to (1, 1) with the inner control points (x1, y1) and (x2, y2), as in
// the timing functions of style sheets: it maps elapsed time (x) to progress (y).
struct CubicBezier {
  double x1 = 0;
  double y1 = 0;
  double x2 = 1;
  double y2 = 1;
  // Progress at the elapsed fraction x (0…1), found by bisection on x.
  double value(double x) const;
};

namespace Motion {

// What an animation needs of its surroundings: the reduced-motion preference, a clock and a repeating
// timer. The application uses the main loop; tests hand in a hand-cranked one.
class Host {
 public:
  virtual ~Host() = default;
  virtual bool reduced() const = 0;
  // Seconds on a monotonic clock.
  virtual double now() const = 0;
  // Calls `tick` every `interval` seconds until it returns false.
  virtual void every(double interval, std::function<bool()> tick) = 0;
};

inline constexpr double frameInterval = 1.0 / 60.0;

// Elapsed fraction of an animation: capped at 1, and 1 for a result that is not a number.
double progress(double now, double start, double duration);

// Drives `step` from 0 to 1 along `easing` over `duration` seconds, then calls `done`. Under reduced
// motion, calls step(1) and done at once and starts no timer. A started animation runs to its end.
void run(Host& host, double duration, const CubicBezier& easing, std::function<void(double)> step,
         std::function<void()> done = {});

}  // namespace Motion
}  // namespace quova
