#pragma once
// Ties the theme's appearance to the desktop: the system's dark preference comes from GTK's settings,
// the "theme" setting decides, and every window is redrawn when the appearance changes.
#include <string_view>

namespace quova::ThemeAppearance {

// Reads the desktop's preference and starts following it (once; later calls do nothing).
void start();
// Applies the "theme" setting ("auto", "dark", anything else light) and asks GTK's own widgets to
// follow: dark is asked for while the appearance in force is dark.
void apply(std::string_view themeSetting);
// Redraws every widget of every window.
void redrawAll();

}  // namespace quova::ThemeAppearance
