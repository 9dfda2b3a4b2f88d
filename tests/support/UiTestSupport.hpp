#pragma once
// Widget and window tests run GTK on a private X display (tests/support/xrun). This starts GTK once
// and turns the main loop until a condition holds.
#include <gtkmm.h>
#include <gtkmm/init.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/DrawingRendererStart.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/MainLoop.hpp"

namespace quova::test {

// The test fixtures of the source tree.
inline const std::filesystem::path kFixtures = std::filesystem::path(QUOVA_SOURCE_DIR) / "tests" / "fixtures";

// Starts GTK once for the process. Windows and web views then draw as the application's own launch on this
// display draws them: on the private display's software rasterizer, windows with cairo and web views without
// hardware acceleration (GTK's OpenGL renderer there would draw every frame on the processor, at about twice
// the processor time of a whole test).
inline void startGtk() {
  static bool started = false;
  if (started) return;
  started = true;
  gtk_init();
  Gtk::init_gtkmm_internals();
  DrawingRendererStart::choose();
}

// Turns the main loop until `window` is the active window, presenting it again every 2 s while it is
// not: on a loaded machine the window a file panel was over can take the focus back after a window
// shown once the panel went, as a user's click on that window would then give it back.
inline bool untilActive(Gtk::Window& window, double seconds = 20) {
  auto again = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  return runUntil(
      [&] {
        if (window.is_active()) return true;
        if (std::chrono::steady_clock::now() > again) {
          window.present();
          again = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        }
        return false;
      },
      seconds);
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

// Chooses `file` in a file dialog (an existing one to open, or a folder and name to save as) and waits
// until the dialog holds it. The dialog first looks the folder up and lists it, which a loaded machine
// makes slow; a choice made before that is done may be lost. A choice made again starts that work over
// (and GTK may then report the listing it dropped as "The folder contents could not be displayed"), so
// the choice is made again only after two seconds without it, and a save dialog's folder only when the
// dialog is in another one.
inline bool chooseInDialog(GtkFileChooser* dialog, const std::filesystem::path& file, double seconds = 10) {
  GFile* chosen = g_file_new_for_path(file.c_str());
  GFile* folder = g_file_get_parent(chosen);
  const bool saving = gtk_file_chooser_get_action(dialog) == GTK_FILE_CHOOSER_ACTION_SAVE;
  const std::string name = file.filename().string();
  gint64 chosenAt = 0;
  bool held = runUntil(
      [&] {
        GFile* now = gtk_file_chooser_get_file(dialog);
        const bool same = now && g_file_equal(now, chosen);
        if (now) g_object_unref(now);
        if (same) return true;
        const gint64 at = g_get_monotonic_time();
        if (chosenAt == 0 || at - chosenAt > 2 * G_USEC_PER_SEC) {
          chosenAt = at;
          if (saving) {
            // A save dialog takes a folder and a name; the file need not exist yet.
            GFile* current = gtk_file_chooser_get_current_folder(dialog);
            const bool there = current && g_file_equal(current, folder);
            if (current) g_object_unref(current);
            if (!there) gtk_file_chooser_set_current_folder(dialog, folder, nullptr);
            gtk_file_chooser_set_current_name(dialog, name.c_str());
          } else {
            gtk_file_chooser_set_file(dialog, chosen, nullptr);
          }
        }
        pump(0.1);
        return false;
      },
      seconds);
  g_object_unref(folder);
  g_object_unref(chosen);
  return held;
}

}  // namespace quova::test
