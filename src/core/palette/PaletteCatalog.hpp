#pragma once
// The command palette's catalogue: everything a user can run from the keyboard in one flat list, in
// the order menu commands, drawing tools, tool chest presets, project tools, stamps, sheets, markups.
// Built once when the palette opens, from a snapshot of the menu bar, the settings and the document's
// mirror; nothing here changes them. Also the recents: the ids of the entries run last, most recent
// first, in the standard settings.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/palette/PaletteEntry.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova {

struct PaletteSources {
  const MenuNode* bar = nullptr;              // the menu bar with the keys in effect; none: no menu commands
  const CommandRegistry* commands = nullptr;  // validation; none: every command enabled
  MenuState state;                            // what validation reads
  std::function<std::string(const MenuKey&)> keyLabel;  // GTK's accelerator label of a key
  std::string currentTool;
  std::vector<Json> toolChest;     // the saved tools, stamps among them
  std::vector<Json> projectTools;  // the tools shared with the document's project
  std::vector<Json> stampLibrary;
  const std::vector<Json>* pages = nullptr;    // the mirror's page records
  const std::vector<Json>* markups = nullptr;  // the mirror's markup records
  long long pageIndex = 0;
  std::function<bool(long long)> hasThumbnail;  // the sheets list has a cached thumbnail of sheet i
};

namespace PaletteCatalog {

inline constexpr std::string_view recentKey = "commandPaletteRecent";
inline constexpr size_t recentLimit = 12;
inline constexpr size_t markupLimit = 2000;

// The symbol of a command of a top-level menu that has no icon of its own ("command" for others).
std::string_view menuSymbol(std::string_view topLevelTitle);

std::vector<PaletteEntry> build(const PaletteSources& sources);

// The stored recents, most recent first; empty when nothing is stored.
std::vector<std::string> recents(const SettingsStore& store);
// The list with `id` first and no other copy of it, at most 12 long.
std::vector<std::string> withRecent(std::vector<std::string> list, std::string_view id);
// Records an entry run; nothing is stored while the process runs under a developer flag.
void noteRecent(SettingsStore& store, std::string_view id, bool devMode);

}  // namespace PaletteCatalog
}  // namespace quova
