#pragma once
// The symbol images of the toolbar, the tool palette and their menus: simple line drawings carried inside
// the program (resources/symbols, packed as a GResource), each named after the symbol it stands for
// ("rectangle", "ellipsis.circle"). They are template images: drawn in the colour of the control that
// shows them. A symbol the program does not carry is drawn as its fallback glyph. Main thread only.
#include <gtkmm.h>

#include <string>

namespace quova::Symbols {

// Whether the program carries an image for the symbol.
bool has(const std::string& symbol);
// The symbol's template image `size` points square, else `fallback` (a short text) drawn in its place.
Glib::RefPtr<Gdk::Paintable> image(const std::string& symbol, const std::string& fallback, int size = 16);

}  // namespace quova::Symbols
