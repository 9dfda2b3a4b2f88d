#pragma once
// Single keys choose drawing tools. GTK has no application-wide key monitor, so each document window
// gets a capture-phase key controller that sees every key press before the focused widget does; a
// press that chose a tool goes no further, every other press continues unchanged.
#include <gtkmm.h>

#include <functional>
#include <vector>

#include "core/shell/SingleKeyChoice.hpp"

namespace quova::ToolKeyMonitor {

// Answers true when the press chose a tool (the press is used up).
using Handler = std::function<bool(const KeyPress& press, Gtk::Window& window)>;

void install(Gtk::Window& window, Handler handler);

// The key press as the tool choice reads it: the character the key gives with Shift alone applied,
// and the held modifiers.
KeyPress keyPress(Gtk::Window& window, guint keyval, guint keycode, Gdk::ModifierType state, int group = 0);
unsigned modifiers(Gdk::ModifierType state);

// The catalogue's tools with their current keys, in catalogue order.
std::vector<KeyedTool> catalogueTools();

}  // namespace quova::ToolKeyMonitor
