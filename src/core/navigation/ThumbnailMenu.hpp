#pragma once
// The View menu's "Sheets" submenu: Larger Thumbnails and Smaller Thumbnails, which step the thumbnail
// size of every window (the strip's with the sheets at the bottom, else the sheets list's).
#include "core/shell/MainMenu.hpp"

namespace quova::navigation {

// Puts the submenu just before "Panels Overlay the Drawing" in the menu, or at its end without one.
void addThumbnailItems(MenuNode& view);

}  // namespace quova::navigation
