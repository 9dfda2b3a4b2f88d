#pragma once
// Where document windows stand. GTK 4 cannot place windows, so frames are computed here as data
// (points, origin at the bottom left of the screen) and only their sizes are applied.
#include <optional>

#include "core/shell/WindowFrame.hpp"

namespace quova::WindowPlacement {

// The visible area of the first screen of the default display (the work area where the window
// manager tells it), in bottom-left coordinates; none without a display or a screen.
std::optional<WindowFrame> workingArea();

}  // namespace quova::WindowPlacement
