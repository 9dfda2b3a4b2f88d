#pragma once
// File ▸ Set: the set-wide commands, in their order and groups. An item whose operation is not built
// yet has no action, so the menu shows it disabled with the reason that it isn't available.
#include "core/shell/MainMenu.hpp"

namespace quova::SetMenu {

// Fills the (empty) Set submenu.
void add(MenuNode& menu);

}  // namespace quova::SetMenu
