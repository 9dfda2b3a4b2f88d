#pragma once
// Small drawn images used as template images (tinted by their control): the moon of Invert Drawing,
// the chevrons of the pop-ups and group headers, and the themed icons of the desktop.
#include <gtkmm.h>

#include <functional>

namespace quova::Glyphs {

// Draws with the current source colour into a square of the given size.
using Draw = std::function<void(const Cairo::RefPtr<Cairo::Context>&, double width, double height)>;

Glib::RefPtr<Gdk::Paintable> drawn(int width, int height, Draw draw);

Glib::RefPtr<Gdk::Paintable> moon(bool filled, int size = 10);
Glib::RefPtr<Gdk::Paintable> chevronUpDown(int size = 8);
Glib::RefPtr<Gdk::Paintable> chevronDown(int size = 8);
Glib::RefPtr<Gdk::Paintable> chevronRight(int size = 8);
// A symbolic icon of the desktop's icon theme, or nullptr when it has none of that name.
Glib::RefPtr<Gdk::Paintable> icon(const Glib::ustring& name, int size = 16);

}  // namespace quova::Glyphs
