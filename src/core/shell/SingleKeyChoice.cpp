/*
 * Matches a typed character and its Shift and Alt state against the tools' keys, once the focus
 * checks have passed.
 */
#include "core/shell/SingleKeyChoice.hpp"

#include "core/shell/MenuKey.hpp"

namespace quova {

namespace {

// The number of UTF-8 code points, or -1 for invalid text.
int codePoints(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 starts two bytes, so "é" counts as one. A stray
    // continuation byte or a character cut off at the end gives -1.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return -1;
    i += len;
    ++n;
  }
  return n;
}

// Folds ASCII letters only; "É" stays as it is.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

std::optional<std::string> toolForKey(const KeyPress& press, const KeyFocus& focus, const std::vector<KeyedTool>& tools) {
  if (!focus.documentFocused || !focus.inDocumentWindow || focus.engineEditingText || !focus.drawingHasFocus)
    return std::nullopt;
  if (press.modifiers & (KeyModifier::Ctrl | KeyModifier::Super)) return std::nullopt;
  if (press.characters.empty()) return std::nullopt;
  std::string ch = lower(press.characters);
  if (codePoints(ch) != 1) return std::nullopt;
  // Lower-casing hides Shift, so it is compared as a bit: Caps Lock alone turns "A" into plain
  // "a", while Shift with "A" needs a tool bound to Shift.
  unsigned wanted = press.modifiers & (KeyModifier::Shift | KeyModifier::Alt);
  for (const auto& t : tools)
    if (t.key == ch && t.modifiers == wanted) return t.id;
  return std::nullopt;
}

}  // namespace quova
