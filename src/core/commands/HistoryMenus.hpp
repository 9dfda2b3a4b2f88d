#pragma once
// The markup history's items of the Markups menu: "Show Changes Since…" and "Clear Changes", after a
// separator at the menu's end. Both need a window with a file whose engine is ready; Clear Changes also
// needs changes shown. No display.
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::HistoryMenus {

// The commands, for the registry.
const std::vector<const Command*>& commands();
// Appends the separator and the two items to the bar's Markups menu (the main menu's seam).
void add(MenuNode& bar);

}  // namespace quova::HistoryMenus
