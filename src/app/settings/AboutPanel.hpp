#pragma once
// The About panel: the product's name, icon and version (shown once), a line on what it is for, and
// the libraries of the drawing engine with their licences.
#include <gtkmm.h>

namespace quova::AboutPanel {

// Shows the panel, made on first use and kept, transient for `parent` when given.
Gtk::AboutDialog& show(Gtk::Window* parent);

}  // namespace quova::AboutPanel
