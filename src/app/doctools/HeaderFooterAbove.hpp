#pragma once
// Keeps the window of a document tools' command-line run above other windows, where the display lets
// a program ask for that (X11, through the window manager's _NET_WM_STATE_ABOVE); elsewhere the window
// is only presented.
#include <gtkmm.h>

namespace quova::DocToolsRuns {

// Presents the window and asks, once it is on screen, that it stay above the others.
void presentAbove(Gtk::Window& window);

}  // namespace quova::DocToolsRuns
