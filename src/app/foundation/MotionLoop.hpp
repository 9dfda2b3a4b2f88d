#pragma once
// Runs Motion animations on the GLib main loop, at 60 steps a second, honouring GTK's
// "gtk-enable-animations" (off means reduced motion: the final step at once).
#include <functional>

#include "core/foundation/Motion.hpp"
#include "core/foundation/Theme.hpp"

namespace quova::Motion {

// True when the desktop asks for reduced motion. Views that start transitions of their own test it.
bool isReduced();

void animate(double duration, const CubicBezier& easing, std::function<void(double)> step,
             std::function<void()> done = {});
inline void animate(std::function<void(double)> step, std::function<void()> done = {}) {
  animate(Theme::Duration::base, Theme::Easing::standard, std::move(step), std::move(done));
}

// The host animations run on; nullptr restores the main loop. For tests that turn the clock by hand.
void setHost(Host* host);
Host& host();

}  // namespace quova::Motion
