#pragma once
// Pictures of single windows (dialogs, sheets, panels) that capture aids write beside the main
// capture of a screenshot run, and the paths they write them to.
//
// Main thread; the capture and the file write are synchronous.
#include <gtkmm.h>

#include <string>

namespace quova::QAShots {

// Writes a PNG picture of the window to `path` and prints "[screenshot] <path> <w>x<h>" (pixels), or
// "[screenshot] <path> capture failed" without a window or a picture, or "[screenshot] <path> write
// failed" when the file cannot be written.
void capture(Gtk::Window* window, const std::string& path);

// The path of an aid's picture beside the capture `out`: every ".png" becomes "-<suffix>.png" (a path
// without one gets "-<suffix>.png" at its end).
std::string picturePath(const std::string& out, const std::string& suffix);

}  // namespace quova::QAShots
