#include "app/settings/SettingsSeams.hpp"

#include "app/foundation/FormKit.hpp"
#include "app/profiles/ProfileSettingsRows.hpp"
#include "app/standards/StandardsSettingsRows.hpp"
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

}  // namespace

void addAuthorRow(FormGrid& grid) { StandardsSettingsRows::addAuthorRow(grid); }

void lockScale(Gtk::Widget& scalePopup) { StandardsSettingsRows::lockScale(scalePopup); }

void addProfileRows(FormGrid& grid) {
  ProfileSettingsRows::addRows(grid);
  StandardsSettingsRows::addReadout(grid);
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
