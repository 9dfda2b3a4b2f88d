/*
 * Turns GTK's active state of single windows into one notification for the application. Each
 * change only schedules a settling on an idle turn, which looks at all windows together and posts
 * when none was active before and one is now. The last answer and the pending flag live in one
 * static state.
 */
#include "app/shell/AppActivation.hpp"

#include "core/foundation/NotificationCenter.hpp"

namespace quova::AppActivation {

namespace {

struct AppActivationState {
  Gtk::Application* app = nullptr;
  bool active = false;
  bool pending = false;
};

AppActivationState& appActivationState() {
  static AppActivationState state;
  return state;
}

void appActivationSettle() {
  auto& state = appActivationState();
  state.pending = false;
  if (!state.app) return;
  bool now = false;
  for (auto* window : state.app->get_windows()) now = now || window->is_active();
  const bool became = now && !state.active;
  state.active = now;
  if (became) NotificationCenter::defaultCenter().post(didBecomeActive);
}

// A move between two of the application's windows reaches us as one leaving and the other coming:
// both are settled together on a later turn.
void appActivationChanged() {
  auto& state = appActivationState();
  // Going from one window to another gives two changes but one settling: `now` and the old
  // `active` are both true, so nothing is posted.
  if (state.pending) return;
  state.pending = true;
  Glib::signal_idle().connect_once([] { appActivationSettle(); });
}

void appActivationWatch(Gtk::Window* window) {
  if (!window) return;
  window->property_is_active().signal_changed().connect([] { appActivationChanged(); });
}

}  // namespace

void install(Gtk::Application& app) {
  auto& state = appActivationState();
  if (state.app) return;
  state.app = &app;
  for (auto* window : app.get_windows()) appActivationWatch(window);
  app.signal_window_added().connect([](Gtk::Window* window) { appActivationWatch(window); });
  // A window already active here posts nothing later.
  for (auto* window : app.get_windows()) state.active = state.active || window->is_active();
}

}  // namespace quova::AppActivation
