/*
 * Hands Watchdog::arm a way to start a one-shot timeout, in whole seconds, on the default GLib
 * main context.
 */
#include "platform/loop/WatchdogTimer.hpp"

#include <glibmm/main.h>

namespace quova {

void armWatchdog(Watchdog::Kind kind, Watchdog::Arming arming) {
  Watchdog::arm(
      kind,
      [](int seconds, std::function<void()> fire) {
        Glib::signal_timeout().connect_seconds_once(std::move(fire), static_cast<unsigned>(seconds));
      },
      std::move(arming));
}

}  // namespace quova
