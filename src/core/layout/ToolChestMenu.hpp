#pragma once
// The Tool Chest menu without widgets: the tool chest split into loose entries and named sets, the
// menu's items, and the choices its items make. An item names its entry by the entry's place in the
// chest and by the entry itself, so that an item of a menu opened before the chest changed (another
// window removed an entry) acts on nothing rather than on whatever entry now has that place.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::ToolChestMenu {

using Indexed = std::pair<std::size_t, Json>;

struct Grouped {
  std::vector<Indexed> loose;
  std::vector<std::pair<std::string, std::vector<Indexed>>> sets;  // first-seen order
};
// The "set" of each entry, trimmed of spaces and tabs; an entry whose set is missing, not text or empty
// once trimmed is loose. Names that differ only in those blanks share one set.
Grouped grouped(const std::vector<Json>& chest);

// An entry's title in menus: its "name" when that is text, else "Tool".
std::string title(const Json& entry);
// A project tool's title: its "set" and "name" texts joined by " ▸ " (a missing one dropped).
std::string projectTitle(const Json& entry);

// Which entry an item stands for.
struct EntryRef {
  std::size_t index = 0;
  std::string identity;  // the entry's canonical JSON text
};
EntryRef refer(const Indexed& entry);
// The entry the item stands for when the chest still holds it at that place; none otherwise.
std::optional<Json> resolve(const std::vector<Json>& chest, const EntryRef& ref);
// The chest without the item's entry; none (nothing to write) when the entry is no longer there.
std::optional<std::vector<Json>> withoutEntry(const std::vector<Json>& chest, const EntryRef& ref);
// The chest without every entry listed under the set (stored names compared trimmed).
std::vector<Json> withoutSet(const std::vector<Json>& chest, const std::string& set);

enum class Action {
  none,          // a submenu's item or a disabled line
  usePreset,     // arms `ref`'s entry
  useProject,    // arms `entry`
  addSelection,  // "Add Selected Markup to Tool Chest…"
  createStamp,
  importSet,
  manage,        // "Manage Tool Chest…"
  removeEntry,   // removes `ref`'s entry
  removeSet,     // removes every entry of `set`
};

struct Item {
  std::string title;
  Action action = Action::none;
  bool enabled = true;
  bool separator = false;
  bool swatch = false;  // shows the entry's colour swatch
  std::optional<EntryRef> ref;
  Json entry;           // the entry (chest entries and project tools)
  std::string set;
  std::vector<Item> submenu;
};

struct Inputs {
  std::vector<Json> chest;
  std::vector<Json> projectTools;
  bool hasDocument = false;
  bool hasSelection = false;
};
// The menu's items, in order: the loose entries, a submenu per set, "Project Tools", a separator, the
// four commands and the "Remove" submenu; "No saved tools yet" (disabled) first when the chest is empty.
std::vector<Item> items(const Inputs& in);
// The shared menu's one line while no document is open.
std::vector<Item> noDocumentItems();

// The items as text, one line each, for tests and traces: submenus indented, "(off)" for a disabled one.
std::string listing(const std::vector<Item>& items, int depth = 0);

}  // namespace quova::ToolChestMenu
