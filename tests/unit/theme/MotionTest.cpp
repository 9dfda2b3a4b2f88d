/*
 * Samples the easing curves and steps animations through a fake host, so no real time passes.
 * Motion::run reads the start time and the reduced-motion wish from the host, makes its first step
 * at once and leaves a tick with it. The tests then move the clock, fire the ticks and compare the
 * recorded progress values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/foundation/Motion.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {
namespace {

TEST(CubicBezier, EndPointsAndSamplesOfTheThreeCurves) {
  struct Case {
    const char* name;
    CubicBezier curve;
    double atQuarter;
    double atHalf;
  };
  const Case cases[] = {
      {"standard", Theme::Easing::standard, 0.61, 0.88},
      {"enter", Theme::Easing::enter, 0.69, 0.89},
      {"exit", Theme::Easing::exit, 0.13, 0.37},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(0.0, c.curve.value(0));
    EXPECT_EQ(1.0, c.curve.value(1));
    // The expected figures carry two decimals, so 0.01 covers their rounding; the end points above
    // must match exactly.
    EXPECT_NEAR(c.atQuarter, c.curve.value(0.25), 0.01);
    EXPECT_NEAR(c.atHalf, c.curve.value(0.5), 0.01);
  }
}

TEST(CubicBezier, LinearCurveIsTheIdentityAndProgressNeverFallsBack) {
  CubicBezier linear{0, 0, 1, 1};
  for (double x : {0.1, 0.3, 0.7, 0.9}) EXPECT_NEAR(x, linear.value(x), 0.0002);
  double last = 0;
  for (int i = 0; i <= 100; ++i) {
    double y = Theme::Easing::standard.value(i / 100.0);
    // Neighbouring samples may differ by floating-point noise, which the 1e-9 lets through.
    EXPECT_GE(y, last - 1e-9);
    last = y;
  }
}

// A clock and timer turned by hand.
class FakeHost : public Motion::Host {
 public:
  bool reducedMotion = false;
  double clock = 100;
  std::vector<std::function<bool()>> timers;
  bool reduced() const override { return reducedMotion; }
  double now() const override { return clock; }
  void every(double interval, std::function<bool()> tick) override {
    // The interval is the same whatever the animation's duration.
    EXPECT_NEAR(1.0 / 60, interval, 1e-12);
    timers.push_back(std::move(tick));
  }
  // Advances the clock and fires every live timer once.
  void tick(double seconds) {
    clock += seconds;
    for (auto& t : timers) {
      // A tick that returns false has ended. Its slot is emptied, not erased, because erasing
      // would invalidate the loop's iterators.
      if (t && !t()) t = nullptr;
    }
  }
  bool running() const {
    for (const auto& t : timers) {
      if (t) return true;
    }
    return false;
  }
};

TEST(Motion, ReducedMotionTakesOneFinalStepAtOnceWithoutATimer) {
  FakeHost host;
  host.reducedMotion = true;
  std::vector<std::string> calls;
  Motion::run(host, 0.2, Theme::Easing::standard, [&](double t) { calls.push_back("step " + std::to_string(t)); },
              [&] { calls.push_back("done"); });
  EXPECT_EQ((std::vector<std::string>{"step " + std::to_string(1.0), "done"}), calls);
  EXPECT_TRUE(host.timers.empty());
}

TEST(Motion, StepsFromZeroToExactlyOneThenDone) {
  FakeHost host;
  std::vector<double> steps;
  bool done = false;
  Motion::run(host, 0.1, Theme::Easing::exit, [&](double t) {
    EXPECT_FALSE(done);
    steps.push_back(t);
  }, [&] { done = true; });
  ASSERT_EQ(1u, steps.size()) << "the first step comes before run returns";
  EXPECT_EQ(0.0, steps[0]);
  // Half of the 0.1 s has passed, so the curve is read at about 0.5; 100.05 - 100 is not exact in
  // binary, hence the tolerance.
  host.tick(0.05);
  EXPECT_NEAR(Theme::Easing::exit.value(0.5), steps.back(), 1e-12);
  EXPECT_FALSE(done);
  // 0.12 s of 0.1 s has now passed; progress is capped, so the last step is exactly 1 and not 1.2.
  host.tick(0.07);
  EXPECT_EQ(1.0, steps.back());
  EXPECT_TRUE(done);
  EXPECT_FALSE(host.running());
  auto count = steps.size();
  host.tick(0.05);
  EXPECT_EQ(count, steps.size()) << "no step after the end";
}

TEST(Motion, ZeroDurationEndsAtTheFirstTickAndAnimationsRunSideBySide) {
  FakeHost host;
  std::vector<double> a, b;
  Motion::run(host, 0, Theme::Easing::standard, [&](double t) { a.push_back(t); });
  Motion::run(host, 1, Theme::Easing::standard, [&](double t) { b.push_back(t); });
  // The second animation is at 0.016 of its one second, while the first has no length and is
  // already at its end.
  host.tick(0.016);
  EXPECT_EQ((std::vector<double>{0, 1}), a);
  EXPECT_EQ(2u, b.size());
  EXPECT_LT(b.back(), 1);
  EXPECT_TRUE(host.running());
}

TEST(Motion, ProgressIsCappedAndNotANumberCountsAsTheEnd) {
  EXPECT_EQ(0.5, Motion::progress(10.5, 10, 1));
  EXPECT_EQ(1.0, Motion::progress(12, 10, 1));
  EXPECT_EQ(1.0, Motion::progress(10, 10, 0));
  // NaN compares false with every number, so progress left as NaN could never be seen to reach 1.
  EXPECT_EQ(1.0, Motion::progress(10, 10, NAN));
}

}  // namespace
}  // namespace quova
