#pragma once
// The View menu's two layout choices, which apply to every window at once: where the sheets stand
// (the command table's `placeSheets` with "left" or "bottom") and when the left panel floats over the
// drawing (`overlayPanels` with "auto", "always" or "never"). Items carry their value as their parameter;
// none has a key.
#include <optional>
#include <string>

#include "core/shell/MainMenu.hpp"

namespace quova::layout {

// Appends a separator, "Sheets at Left", "Sheets at Bottom", the submenu "Panels Overlay the Drawing"
// ("Automatic", "Always", "Never") and a separator.
void addLayoutItems(MenuNode& view);

// The value an item hands its action: the placement ("bottom" when none) or the overlay setting
// ("auto" when none).
std::string placementChoice(const std::optional<std::string>& value);
std::string overlayChoice(const std::optional<std::string>& value);

}  // namespace quova::layout
