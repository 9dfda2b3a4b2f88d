/*
 * Evaluates easing curves and steps a transition along one from a host's repeating timer, taking
 * progress from the clock, not from a count of ticks, so late ticks do not stretch the animation.
 */
#include "core/foundation/Motion.hpp"

#include <cmath>
#include <memory>

namespace quova {

double CubicBezier::value(double x) const {
  auto bezierX = [this](double u) {
    double v = 1 - u;
    return 3 * x1 * u * v * v + 3 * x2 * u * u * v + u * u * u;
  };
  double u = x;
  double lo = 0;
  double hi = 1;
  // Starts at u = x and halves the bracket until the error is below 0.0001 or 24 evaluations are
  // done.
  for (int evaluation = 1; evaluation <= 24; ++evaluation) {
    double xu = bezierX(u);
    if (std::fabs(xu - x) < 0.0001) break;
    if (xu < x) {
      lo = u;
    } else {
      hi = u;
    }
    u = (lo + hi) / 2;
  }
  double v = 1 - u;
  return 3 * y1 * u * v * v + 3 * y2 * u * u * v + u * u * u;
}

namespace Motion {

double progress(double now, double start, double duration) {
  double p = (now - start) / duration;
  // A zero duration at the start time gives 0/0, which is NaN; counting it as finished lets the
  // timer stop.
  if (std::isnan(p) || p >= 1) return 1;
  return p;
}

void run(Host& host, double duration, const CubicBezier& easing, std::function<void(double)> step,
         std::function<void()> done) {
  if (host.reduced()) {
    step(1);
    if (done) done();
    return;
  }
  double start = host.now();
  step(0);
  // The timer keeps this bare pointer, so the host must outlive the animation.
  Host* h = &host;
  host.every(frameInterval, [h, start, duration, easing, step = std::move(step), done = std::move(done)]() {
    double p = progress(h->now(), start, duration);
    step(easing.value(p));
    if (p < 1) return true;
    if (done) done();
    return false;
  });
}

}  // namespace Motion
}  // namespace quova
