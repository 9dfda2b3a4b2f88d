#pragma once
// The panes of a document window that take the keyboard, in the order the pane keys visit them, and the
// rules that pick the pane a key moves to and that route the window's navigation keys. Pure: the window
// hands in what it shows and which pane has the keyboard.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/keyboard/KeyModifiers.hpp"

namespace quova {

enum class FocusPane { sidebar, strip, drawing, properties, list };

namespace PaneFocus {

// The panes in visiting order.
const std::array<FocusPane, 5>& order();
// "Sheets sidebar", "Sheets strip", "Drawing", "Properties", "Markups List".
std::string_view name(FocusPane pane);
// The pane of one of those names exactly; none for any other text.
std::optional<FocusPane> fromName(std::string_view name);

// What the window shows of a pane now.
struct Shown {
  FocusPane pane;
  bool mapped = false;     // in a window and on screen (no hidden ancestor)
  int width = 0;
  int height = 0;
  bool hasKeyView = true;  // Properties: a control inside takes the keyboard
};
// A side pane wider and higher than this takes part.
inline constexpr int minSide = 20;
// The panes that can take the keyboard, in visiting order: the drawing always; a side pane when mapped
// and larger than 20 × 20; Properties only with a control that takes the keyboard.
std::vector<FocusPane> listed(const std::vector<Shown>& panes);
// The pane the next (forward) or previous key moves to from `current`: its neighbour in `listed`,
// wrapping at both ends; the first (forward) or last listed pane when `current` is none or not listed.
// None when nothing is listed.
std::optional<FocusPane> next(const std::vector<FocusPane>& listed, std::optional<FocusPane> current, bool forward);

// What a key press in a window means for the keyboard navigation.
enum class KeyRoute {
  pass,           // goes on unchanged
  showRings,      // goes on, and the document's focus rings turn on (Tab, Shift+Tab)
  cardEscape,     // used up by the shortcut card (clears its filter, else closes it)
  nextPane,       // used up: the next pane takes the keyboard
  previousPane,   // used up: the previous pane takes the keyboard
};
enum class NavKey { tab, f6, escape, other };
// `inDocument`: the window shows a document (its own window or a detached panel of its panes).
// Escape goes to a shown card. Tab alone (with or without Shift) turns the rings on; Ctrl+Tab and F6
// move to the next pane, with Shift to the previous one, except while the card is shown. Any other
// modifier leaves the key alone.
KeyRoute route(NavKey key, KeyModifiers modifiers, bool inDocument, bool cardShown);

}  // namespace PaneFocus
}  // namespace quova
