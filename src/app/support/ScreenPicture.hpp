#pragma once
// Pictures a bug report attaches: a window as it is drawn now (ScreenshotRun::capture) and the whole
// screen, read from the X11 root window. Both as PNG bytes. Main thread.
#include <gtkmm.h>

#include <optional>
#include <string>
#include <utility>

namespace quova::ScreenPicture {

// The window's picture; none without a window or when it cannot be drawn.
std::optional<std::string> window(Gtk::Window* window);
// The whole screen that shows `window` (the default display without one); none away from X11 or when
// the screen cannot be read.
std::optional<std::string> screen(Gtk::Window* window);
// Whether the whole screen can be taken here (an X11 display).
bool screenAvailable();
// The pixel size of PNG bytes; none when they do not decode.
std::optional<std::pair<int, int>> size(const std::string& png);

}  // namespace quova::ScreenPicture
