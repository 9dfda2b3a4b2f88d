#pragma once
// The user's shortcut overrides as the settings keep them: "shortcuts" holds this build's table
// (command id → key-spec text, only real differences from the catalogue, absent when there are none),
// "shortcutsForeign" the other platforms' tables (the "mac" one among them), kept unchanged. A dry run
// replaces the stored table while it lasts: it is read and written instead, and the store is left alone.
// Main thread only.
#include <map>
#include <optional>
#include <string>

#include "core/foundation/SettingsStore.hpp"
#include "core/keyboard/ShortcutCatalog.hpp"

namespace quova {

using ForeignShortcuts = std::map<std::string, ShortcutTable, std::less<>>;

class ShortcutOverrides {
 public:
  static constexpr std::string_view defaultsKey = "shortcuts";
  static constexpr std::string_view foreignKey = "shortcutsForeign";
  // Posted with no object after every binding of the keys.
  static constexpr std::string_view didChange = "QuovaShortcutsChanged";

  ShortcutOverrides(SettingsStore& store, const ShortcutCatalog& catalog) : store_(store), catalog_(catalog) {}

  // The table in effect: the dry run's, else the stored one (read once, then cached); a stored value
  // that is not a dictionary of texts reads as empty.
  const ShortcutTable& table();
  // Normalises the table against the catalogue and stores it whole (or removes the key when empty).
  void setTable(const ShortcutTable& table);
  // Forgets the cached table, so the next read goes to the store.
  void forget() { cache_.reset(); }

  ForeignShortcuts foreign() const;
  void setForeign(const ForeignShortcuts& tables);

  void setDryRun(std::optional<ShortcutTable> table) { dryRun_ = std::move(table); }
  bool dryRunning() const { return dryRun_.has_value(); }

 private:
  SettingsStore& store_;
  const ShortcutCatalog& catalog_;
  std::optional<ShortcutTable> cache_;
  std::optional<ShortcutTable> dryRun_;
};

}  // namespace quova
