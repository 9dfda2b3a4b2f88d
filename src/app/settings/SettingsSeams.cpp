/*
 * Connects the settings form to the features that own some of its rows. The author, scale lock,
 * profile and standards calls are passed on to those features, while the keyboard row is built
 * here and kept current through change notifications. Scale presets are read from the settings
 * store afresh on each call.
 */
#include "app/settings/SettingsSeams.hpp"

#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/keyboard/ShortcutsSheet.hpp"
#include "app/shell/ShortcutBinding.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "app/profiles/ProfileSettingsRows.hpp"
#include "app/standards/StandardsSettingsRows.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"

namespace quova::SettingsSeams {

void addAuthorRow(FormGrid& grid) { StandardsSettingsRows::addAuthorRow(grid); }

void lockScale(Gtk::Widget& scalePopup) { StandardsSettingsRows::lockScale(scalePopup); }

void addProfileRows(FormGrid& grid) {
  ProfileSettingsRows::addRows(grid);
  StandardsSettingsRows::addReadout(grid);
}

void addShortcutRow(FormGrid& grid) {
  const FormStyle& style = grid.style();
  auto* count = Gtk::make_managed<Gtk::Label>();
  count->set_xalign(0);
  AppCss::addFont(*count, style.fontSize - 2);
  AppCss::addColour(*count, Theme::Token::textMuted);
  auto* keys = FormKit::button(style, "Shortcuts\u2026", [] {});
  setTooltipText(*keys, "Change the keyboard shortcuts of menu commands and tools");
  // The window is looked up at the click, because the button has not been placed in one while the
  // row is being built.
  keys->signal_clicked().connect([keys] { ShortcutsSheet::show(dynamic_cast<Gtk::Window*>(keys->get_root())); });
  // No overrides give "The standard keys", three give "3 changed". The label is captured as a
  // plain pointer, so this must not run once it is destroyed.
  const auto refresh = [count] {
    const size_t changed = Shortcuts::overrides().table().size();
    count->set_text(changed ? std::to_string(changed) + " changed" : std::string("The standard keys"));
  };
  refresh();
  // The label follows every binding of the keys for as long as it lives.
  auto observation = std::make_shared<NotificationCenter::Observation>(
      NotificationCenter::defaultCenter().observe(std::string(ShortcutOverrides::didChange),
                                                  [refresh](const Notification&) { refresh(); }));
  // Resetting the observation with the label stops later key changes from writing to a dead
  // widget.
  count->signal_destroy().connect([observation] { observation->reset(); });
  grid.row("Keyboard:", *FormKit::line(style, {keys, count}));
}

std::vector<Json> profileScalePresets() {
  std::vector<Json> out;
  // A missing value or one that is not an array gives an empty list.
  auto stored = Settings::store().object(SettingsKey::profileScalePresets);
  if (stored && stored->is_array())
    for (const auto& p : *stored)
      if (p.is_object()) out.push_back(p);
  return out;
}

}  // namespace quova::SettingsSeams
