#include "app/settings/SettingsSeams.hpp"

#include "app/foundation/FormKit.hpp"
#include "app/profiles/ProfileSettingsRows.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"

namespace quova::SettingsSeams {

namespace {

template <typename W>
W& waiting(W* widget, const std::string& tip) {
  widget->set_sensitive(false);
  widget->set_tooltip_text(tip);
  return *widget;
}

Gtk::DropDown* popup(const std::vector<Glib::ustring>& titles) {
  auto* d = Gtk::make_managed<Gtk::DropDown>(Gtk::StringList::create(titles));
  return d;
}

}  // namespace

void addAuthorRow(FormGrid& grid) {
  auto& control = waiting(popup({"Author name"}),
                          "How markups show their author when a firm standard sets a rule for it");
  grid.row("Author shown as:", control, FormWidth::wide());
}

void lockScale(Gtk::Widget&) {}

void addProfileRows(FormGrid& grid) {
  ProfileSettingsRows::addRows(grid);
  auto& standards = waiting(Gtk::make_managed<Gtk::Label>("None installed"),
                            "The firm standard in force and the settings it locks");
  standards.set_xalign(0);
  grid.row("Standards:", standards);
}

void addShortcutRow(FormGrid& grid) {
  auto& keys = waiting(FormKit::button(grid.style(), "Edit Shortcuts\u2026", [] {}),
                       "Changes the keyboard shortcuts of commands and tools");
  grid.row("Keyboard:", keys);
}

std::vector<Json> profileScalePresets() {
  std::vector<Json> out;
  auto stored = Settings::store().object(SettingsKey::profileScalePresets);
  if (stored && stored->is_array())
    for (const auto& p : *stored)
      if (p.is_object()) out.push_back(p);
  return out;
}

}  // namespace quova::SettingsSeams
