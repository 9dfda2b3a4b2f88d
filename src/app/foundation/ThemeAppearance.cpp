#include "app/foundation/ThemeAppearance.hpp"

#include <gtkmm.h>

#include <optional>

#include "core/foundation/Theme.hpp"

namespace quova::ThemeAppearance {

namespace {

bool started = false;
bool writing = false;  // while we set GTK's preference ourselves
// The preference as we last left it: a value other than this one was set by the desktop.
std::optional<bool> written;

bool desktopPrefersDark(const Glib::RefPtr<Gtk::Settings>& settings) {
  if (settings->property_gtk_application_prefer_dark_theme().get_value()) return true;
  Glib::ustring name = settings->property_gtk_theme_name().get_value();
  return name.lowercase().find("dark") != Glib::ustring::npos;
}

void redrawTree(Gtk::Widget& widget) {
  widget.queue_draw();
  for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) redrawTree(*child);
}

void syncGtk() {
  auto settings = Gtk::Settings::get_default();
  if (!settings) return;
  bool dark = Theme::isDark();
  if (settings->property_gtk_application_prefer_dark_theme().get_value() != dark) {
    writing = true;
    settings->property_gtk_application_prefer_dark_theme() = dark;
    writing = false;
  }
  written = dark;
}

// The desktop's preference, unless GTK's still holds the value we set ourselves.
void readDesktop(const Glib::RefPtr<Gtk::Settings>& settings) {
  if (written && settings->property_gtk_application_prefer_dark_theme().get_value() == *written) return;
  Theme::setSystemPrefersDark(desktopPrefersDark(settings));
}

}  // namespace

void redrawAll() {
  for (auto* window : Gtk::Window::list_toplevels()) redrawTree(*window);
}

void start() {
  if (started) return;
  auto settings = Gtk::Settings::get_default();
  if (!settings) return;
  started = true;
  Theme::setSystemPrefersDark(desktopPrefersDark(settings));
  auto follow = [settings] {
    if (writing) return;
    readDesktop(settings);
    syncGtk();
  };
  settings->property_gtk_application_prefer_dark_theme().signal_changed().connect(follow);
  settings->property_gtk_theme_name().signal_changed().connect(follow);
  Theme::addAppearanceObserver([] { redrawAll(); });
}

void apply(std::string_view themeSetting) {
  start();
  // A change the desktop made while no notification reached us counts too.
  if (auto settings = Gtk::Settings::get_default()) readDesktop(settings);
  Theme::setAppearance(themeSetting);
  syncGtk();
}

}  // namespace quova::ThemeAppearance
