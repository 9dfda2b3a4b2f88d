#pragma once
// Widget and window tests run GTK on a private X display (tests/support/xrun). This starts GTK once
// and turns the main loop until a condition holds.
#include <gtkmm.h>
#include <gtkmm/init.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quova::test {

inline void startGtk() {
  static bool started = false;
  if (started) return;
  started = true;
  gtk_init();
  Gtk::init_gtkmm_internals();
}

// Turns the main loop until `done` answers true or `seconds` have passed; answers `done()`.
inline bool runUntil(const std::function<bool()>& done, double seconds = 20) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto* context = g_main_context_default();
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    g_main_context_iteration(context, FALSE);
    if (!g_main_context_pending(context)) g_usleep(2000);
  }
  return true;
}

// Turns the main loop for a while.
inline void pump(double seconds) {
  runUntil([] { return false; }, seconds);
}

// Runs a shell command; answers what it printed when it ended with status 0.
inline std::optional<std::string> commandOutput(const std::string& command) {
  gchar* out = nullptr;
  gint status = -1;
  std::vector<std::string> argv{"/bin/sh", "-c", command};
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  bool ok = g_spawn_sync(nullptr, raw.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &out, nullptr, &status,
                         nullptr);
  std::string text = out ? out : "";
  g_free(out);
  if (!ok || !g_spawn_check_wait_status(status, nullptr)) return std::nullopt;
  return text;
}

}  // namespace quova::test
