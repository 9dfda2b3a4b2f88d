#pragma once
// File ▸ Compact File, right after Save As…: enabled while the focused document's last save plan says
// its file can be written whole, with the tooltip "Write the file whole, folding in its appended
// saves", else disabled with the plan's reason. The plans live with the windows (app/doctools/Compact):
// the application hands in, once, how the item reads the focused document and what it does.
#include <functional>
#include <optional>
#include <string>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::CompactMenu {

extern const Command compactFile;
const std::vector<const Command*>& commands();

// The item's state for the focused document: enabled, and its tooltip (none without one).
struct ItemState {
  bool enabled = false;
  std::optional<std::string> tooltip;
};
void setHandlers(std::function<ItemState()> state, std::function<void()> perform);
// The state the application's reader gives now (disabled without one).
ItemState itemState();

// The seam of the File menu: the item right after the first "Save As…", else at the end.
void add(MenuNode& file);

}  // namespace quova::CompactMenu
