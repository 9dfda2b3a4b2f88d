#include "app/devtools/SplitWait.hpp"

#include <cstdio>

#include <glibmm/main.h>

#include "app/shell/AppServices.hpp"

namespace quova::SplitWait {

void until(AppServices& app, std::function<bool()> holds, std::function<void()> then, int tries) {
  if (holds()) return then();
  if (tries < 1) {
    std::fprintf(stderr, "[split] gave up waiting\n");
    std::fflush(stderr);
    AppServices* held = &app;
    Glib::signal_timeout().connect_once([held] { held->terminate(2); }, 300);
    return;
  }
  Glib::signal_timeout().connect_once(
      [&app, holds = std::move(holds), then = std::move(then), tries]() mutable {
        until(app, std::move(holds), std::move(then), tries - 1);
      },
      100);
}

}  // namespace quova::SplitWait
