/*
 * Supplies the clock, timer and reduced-motion setting that Motion runs on, taken from GLib and
 * GTK. Calls go through host(), which picks a replacement set by setHost or else the main loop.
 */
#include "app/foundation/MotionLoop.hpp"

#include <gtkmm.h>

namespace quova::Motion {

namespace {

class MainLoopHost : public Host {
 public:
  bool reduced() const override {
    auto settings = Gtk::Settings::get_default();
    // With no settings object motion counts as not reduced.
    return settings && !settings->property_gtk_enable_animations().get_value();
  }
  // The monotonic clock counts microseconds and ignores changes to the system time, so an
  // animation cannot jump.
  double now() const override { return static_cast<double>(g_get_monotonic_time()) / 1e6; }
  void every(double interval, std::function<bool()> tick) override {
    auto* fn = new std::function<bool()>(std::move(tick));
    // Seconds become whole milliseconds, rounded: 1/60 s gives 17. GLib owns the copied tick and
    // deletes it once the tick returns false.
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(interval * 1000 + 0.5),
        [](gpointer data) -> gboolean { return (*static_cast<std::function<bool()>*>(data))() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE; },
        fn, [](gpointer data) { delete static_cast<std::function<bool()>*>(data); });
  }
};

MainLoopHost mainLoopHost;
Host* current = nullptr;

}  // namespace

Host& host() { return current ? *current : mainLoopHost; }
void setHost(Host* h) { current = h; }

bool isReduced() { return host().reduced(); }

void animate(double duration, const CubicBezier& easing, std::function<void(double)> step,
             std::function<void()> done) {
  run(host(), duration, easing, std::move(step), std::move(done));
}

}  // namespace quova::Motion
