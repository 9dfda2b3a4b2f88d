#pragma once
// Shortcut texts for people and for screen readers. Shortcuts are shown the way GTK labels
// accelerators ("Shift+Ctrl+I"); texts written in key glyphs ("⇧⌘I") are read with ⌘ as Ctrl, ⌥ as Alt,
// ⌃ as Super and ⇧ as Shift.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quova::KeyGlyphs {

// A shortcut as words for a screen reader: modifier and special-key names spelled out, a leading "fn "
// read as "Function", the parts of one shortcut joined by "-", alternatives (" / ") by " or ".
std::string spoken(std::string_view shortcut);

// Whether the text in a tooltip's parentheses is a shortcut: not empty, and holding a modifier glyph,
// at most two characters long, or an accelerator label such as "Shift+Ctrl+I".
bool isShortcut(std::string_view inner);

// Splits "Zoom Out (Ctrl+−)" into the title "Zoom Out" and the keys "Ctrl+−"; a tooltip without a
// shortcut in parentheses comes back whole, without keys. The title loses blanks at both ends and one
// trailing "…".
std::pair<std::string, std::optional<std::string>> splitTip(std::string_view tip);

}  // namespace quova::KeyGlyphs
