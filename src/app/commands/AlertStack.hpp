#pragma once
// The layout of an alert shown as a sheet: its bold title, its informative text, the accessory form and
// the button row, stacked on the sheet style's margins.
#include <gtkmm.h>

#include <string>

#include "core/foundation/FormStyle.hpp"

namespace quova {

Gtk::Box* alertStack(const FormStyle& style, const std::string& title, const std::string& text, Gtk::Widget& accessory,
                     Gtk::Widget& buttons);

}  // namespace quova
