#pragma once
// Choosing a drawing tool with a single key press (optionally with Shift or Alt) while the drawing
// has the keyboard focus. The tools come from the catalogue, with the user's bindings applied.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova {

// One tool of the catalogue as the menu and the key choice see it, in catalogue order.
struct KeyedTool {
  std::string id;
  std::string title;
  std::string key;                // compared exactly with the typed character, lower-cased
  unsigned modifiers = 0;         // KeyModifier bits; only Shift and Alt matter
};

struct KeyPress {
  std::string characters;  // the text the key produces (UTF-8), Shift and Caps Lock applied or not
  unsigned modifiers = 0;  // KeyModifier bits
};

// Where the key press happened.
struct KeyFocus {
  bool documentFocused = false;      // there is a focused document
  bool inDocumentWindow = false;     // the press is in that document's window (not a panel, not another window)
  bool engineEditingText = false;    // the engine edits a text markup
  bool drawingHasFocus = false;      // the focus is in the drawing (either pane), not a text field
};

// The tool a key press chooses, or none: then the press goes on to its window unchanged.
// Ctrl and Super never choose a tool; Caps Lock and the other flags are ignored; the first tool in
// catalogue order with the same key and the same Shift/Alt wins.
std::optional<std::string> toolForKey(const KeyPress& press, const KeyFocus& focus, const std::vector<KeyedTool>& tools);

}  // namespace quova
