/*
 * Polls on the GLib main loop instead of blocking it: a failed test books a one-shot timer, which
 * calls the poll again with one try fewer.
 */
#include "app/devtools/SplitWait.hpp"

#include <cstdio>

#include <glibmm/main.h>

#include "app/shell/AppServices.hpp"

namespace quova::SplitWait {

void until(AppServices& app, std::function<bool()> holds, std::function<void()> then, int tries) {
  if (holds()) return then();
  // The test comes before this count, so 300 tries mean 301 tests over about 30 s.
  if (tries < 1) return end(app, 2, "[split] gave up waiting");
  Glib::signal_timeout().connect_once(
      [&app, holds = std::move(holds), then = std::move(then), tries]() mutable {
        until(app, std::move(holds), std::move(then), tries - 1);
      },
      100);
}

void end(AppServices& app, int status, const std::string& line) {
  if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  AppServices* held = &app;
  Glib::signal_timeout().connect_once([held, status] { held->terminate(status); }, 300);
}

}  // namespace quova::SplitWait
