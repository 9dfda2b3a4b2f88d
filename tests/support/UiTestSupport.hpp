#pragma once
// Widget and window tests run GTK on a private X display (tests/support/xrun). This starts GTK once
// and turns the main loop until a condition holds.
#include <gtkmm.h>
#include <gtkmm/init.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/glib/GLibPtr.hpp"
#include "tests/support/MainLoop.hpp"

namespace quova::test {

// The test fixtures of the source tree.
inline const std::filesystem::path kFixtures = std::filesystem::path(QUOVA_SOURCE_DIR) / "tests" / "fixtures";

// Starts GTK once for the process.
inline void startGtk() {
  static bool started = false;
  if (started) return;
  started = true;
  gtk_init();
  Gtk::init_gtkmm_internals();
}

// Runs a shell command; answers what it printed when it ended with status 0.
inline std::optional<std::string> commandOutput(const std::string& command) {
  GCharPtr out;
  gint status = -1;
  std::vector<std::string> argv{"/bin/sh", "-c", command};
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  bool ok = g_spawn_sync(nullptr, raw.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, outParam(out), nullptr,
                         &status, nullptr);
  std::string text = out ? out.get() : "";
  if (!ok || !g_spawn_check_wait_status(status, nullptr)) return std::nullopt;
  return text;
}

}  // namespace quova::test
