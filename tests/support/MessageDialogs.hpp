#pragma once
// The message dialogs (alerts and questions) that windows have on screen, for the window tests.
#include <gtkmm.h>

#include <string>
#include <vector>

#include "tests/support/MainLoop.hpp"

namespace quova::test {

// The message dialogs shown now.
inline std::vector<Gtk::MessageDialog*> dialogs() {
  std::vector<Gtk::MessageDialog*> out;
  for (auto* w : Gtk::Window::list_toplevels())
    if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w); d && d->get_visible()) out.push_back(d);
  return out;
}
inline std::string title(Gtk::MessageDialog* d) { return d->property_text().get_value(); }
inline std::string detail(Gtk::MessageDialog* d) { return d->property_secondary_text().get_value(); }
// Answers every dialog shown as its window's close button does.
inline void closeDialogs() {
  for (auto* d : dialogs()) d->response(Gtk::ResponseType::DELETE_EVENT);
  pump(0.02);
}
// Waits (at most five seconds) for a dialog; the one shown, or none when there are none or several.
inline Gtk::MessageDialog* oneDialog() {
  runUntil([] { return !dialogs().empty(); }, 5);
  auto shown = dialogs();
  return shown.size() == 1 ? shown.front() : nullptr;
}

}  // namespace quova::test
