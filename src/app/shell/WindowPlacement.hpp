#pragma once
// Where document windows stand. GTK 4 cannot place windows, so frames are computed as data (points,
// origin at the bottom left of the screen); their sizes are applied as default sizes, and their
// positions only where the display lets a program place its windows (X11).
#include <gtkmm.h>

#include <optional>

#include "core/shell/WindowFrame.hpp"

namespace quova::WindowPlacement {

// The visible area of the first screen of the default display (the work area where the window
// manager tells it), in bottom-left coordinates; none without a display or a screen.
std::optional<WindowFrame> workingArea();

// Moves the window to the frame's place on an X11 display, at once when the window is shown, else as
// soon as it is; on other displays (Wayland) the window manager places windows and nothing happens.
void place(Gtk::Window& window, const WindowFrame& frame);

}  // namespace quova::WindowPlacement
