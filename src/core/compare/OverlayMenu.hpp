#pragma once
// View ▸ Overlay Pages…: its command, its item (after Compare Documents…) and its validation. It acts
// on the focused document with a file and sheets, while no overlay of it renders and no Overlay Pages
// sheet is shown anywhere.
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::OverlayMenu {

extern const Command overlayPages;

const std::vector<const Command*>& commands();
// Appends the item "Overlay Pages…".
void add(MenuNode& view);

}  // namespace quova::OverlayMenu
