#pragma once
// The application's style sheet for GTK's own widgets inside forms: fonts by size and weight, theme
// colours by token (rewritten when the appearance changes), and the compact form controls.
#include <gtkmm.h>

#include <string>

#include "core/foundation/Theme.hpp"

namespace quova::AppCss {

// Installs the style sheet on the default display (once).
void install();
// The class that gives a widget the system font at `size` pixels and `weight` ("quova-font-13-400").
std::string fontClass(double size, int weight = 400);
// The class that colours a widget's text with a theme token ("quova-fg-textMuted").
std::string colourClass(Theme::Token token);
// Adds `cls` to the widget and makes sure the style sheet knows it.
void addFont(Gtk::Widget& widget, double size, int weight = 400);
void addColour(Gtk::Widget& widget, Theme::Token token);
// Removes every font class from the widget.
void clearFont(Gtk::Widget& widget);

}  // namespace quova::AppCss
