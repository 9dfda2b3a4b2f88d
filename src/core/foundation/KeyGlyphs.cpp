/*
 * Turns shortcut texts into spoken words and picks shortcuts out of tooltips. Both jobs first
 * split alternatives at " / " and then rely on accelParts to recognise labels such as
 * "Shift+Ctrl+I"; when speaking, whatever it refuses is read as key glyphs. The helpers pass views
 * into the caller's text, and strings are built only for the results.
 */
#include "core/foundation/KeyGlyphs.hpp"

#include <array>
#include <vector>

namespace quova::KeyGlyphs {

namespace {

// One table row: the text as written and the words for it. The views point at string literals, so
// a looked-up word stays valid after the call.
struct Name {
  std::string_view text;
  std::string_view spoken;
};

// Modifier glyphs, as they map to the keys of this platform.
constexpr std::array<Name, 4> kModifierGlyphs = {{
    {"⌘", "Control"},
    {"⌥", "Alt"},
    {"⌃", "Super"},
    {"⇧", "Shift"},
}};

// Modifier names in accelerator labels.
constexpr std::array<Name, 6> kModifierLabels = {{
    {"Shift", "Shift"},
    {"Ctrl", "Control"},
    {"Alt", "Alt"},
    {"Super", "Super"},
    {"Hyper", "Hyper"},
    {"Meta", "Meta"},
}};

// The minus in this table is the sign "−", not the hyphen of the keyboard, so a plain "-" finds no
// row and is spoken as it stands.
constexpr std::array<Name, 19> kSpecialKeys = {{
    {"⎋", "Escape"},      {"↩", "Return"},     {"⌫", "Backspace"},  {"⌦", "Delete"},
    {"⇥", "Tab"},         {"←", "Left Arrow"}, {"→", "Right Arrow"}, {"↑", "Up Arrow"},
    {"↓", "Down Arrow"},  {"⇞", "Page Up"},    {"⇟", "Page Down"},  {"↖", "Home"},
    {"↘", "End"},         {"␣", "Space"},      {"⌤", "Enter"},      {"⌅", "Enter"},
    {"−", "Minus"},       {"⇪", "Caps Lock"},  {"⌧", "Clear"},
}};

std::optional<std::string_view> spokenSpecial(std::string_view key) {
  for (const auto& k : kSpecialKeys) {
    if (k.text == key) return k.spoken;
  }
  return std::nullopt;
}

std::optional<std::string_view> spokenModifierLabel(std::string_view label) {
  for (const auto& m : kModifierLabels) {
    if (m.text == label) return m.spoken;
  }
  return std::nullopt;
}

// Gives at least one part: text without the separator comes back whole, and a separator at the end
// adds an empty last part. The parts are views into the text, which must outlive them.
std::vector<std::string_view> splitOn(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  while (true) {
    auto at = text.find(separator);
    if (at == std::string_view::npos) {
      parts.push_back(text);
      return parts;
    }
    parts.push_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
}

// "Shift+Ctrl+I" as modifier labels and a key; nullopt when it is not of that form. A trailing "+"
// after a "+" is the plus key ("Ctrl++").
std::optional<std::pair<std::vector<std::string_view>, std::string_view>> accelParts(std::string_view text) {
  std::vector<std::string_view> mods;
  while (true) {
    auto at = text.find('+');
    // A plus at the very front is the key itself: "Ctrl++" loses "Ctrl+" on the first pass and
    // stops here with "+" left.
    if (at == std::string_view::npos || at == 0) break;
    auto part = text.substr(0, at);
    // An unknown label ends the modifiers and stays in the key, so "Ctrl+Foo+I" gives the key
    // "Foo+I".
    if (!spokenModifierLabel(part)) break;
    mods.push_back(part);
    text.remove_prefix(at + 1);
  }
  // Both halves are required: a bare "I" has no modifier and "Ctrl+" has no key, so each is
  // refused.
  if (mods.empty() || text.empty()) return std::nullopt;
  return std::pair{mods, text};
}

std::string spokenOne(std::string_view shortcut) {
  std::vector<std::string> words;
  if (shortcut.starts_with("fn ")) {
    words.emplace_back("Function");
    shortcut.remove_prefix(3);
  }
  if (auto accel = accelParts(shortcut)) {
    // The look-up cannot come back empty here, since accelParts keeps only labels found in the
    // same table.
    for (auto mod : accel->first) words.emplace_back(*spokenModifierLabel(mod));
    auto key = accel->second;
    words.emplace_back(spokenSpecial(key).value_or(key));
  } else {
    // Glyphs: leading modifier glyphs, then the key.
    bool found = true;
    // Each pass strips one glyph and searches the table from its start again, so the glyphs may
    // come in any order: "⇧⌘I" becomes "Shift-Control-I".
    while (found && !shortcut.empty()) {
      found = false;
      for (const auto& m : kModifierGlyphs) {
        if (shortcut.starts_with(m.text)) {
          words.emplace_back(m.spoken);
          shortcut.remove_prefix(m.text.size());
          found = true;
          break;
        }
      }
    }
    if (!shortcut.empty()) words.emplace_back(spokenSpecial(shortcut).value_or(shortcut));
  }
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) out += '-';
    out += words[i];
  }
  return out;
}

size_t utf8Length(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the three bytes of
    // "⌦" make one character.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::string spoken(std::string_view shortcut) {
  std::string out;
  bool first = true;
  for (auto part : splitOn(shortcut, " / ")) {
    if (!first) out += " or ";
    out += spokenOne(part);
    first = false;
  }
  return out;
}

bool isShortcut(std::string_view inner) {
  if (inner.empty()) return false;
  // A glyph that is not in this list, such as "⌦", can still pass when it stands alone, through
  // the length test below.
  for (std::string_view glyph : {"⌘", "⌥", "⇧", "⌃", "⎋", "↩", "⌫"}) {
    if (inner.find(glyph) != std::string_view::npos) return true;
  }
  if (utf8Length(inner) <= 2) return true;
  // Each alternative must be an accelerator label; one that is not makes the whole text fail.
  for (auto part : splitOn(inner, " / ")) {
    if (!accelParts(part)) return false;
  }
  return true;
}

std::pair<std::string, std::optional<std::string>> splitTip(std::string_view tip) {
  auto open = tip.find(" (");
  if (open == std::string_view::npos) return {std::string(tip), std::nullopt};
  auto close = tip.find(')', open + 2);
  if (close == std::string_view::npos) return {std::string(tip), std::nullopt};
  // The 2 skips the blank and the parenthesis. In "Zoom (Ctrl+I)" open is 4 and close is 12, so
  // six characters from position 6 give "Ctrl+I".
  auto inner = tip.substr(open + 2, close - open - 2);
  if (!isShortcut(inner)) return {std::string(tip), std::nullopt};
  auto title = tip.substr(0, open);
  while (!title.empty() && isBlank(title.front())) title.remove_prefix(1);
  while (!title.empty() && isBlank(title.back())) title.remove_suffix(1);
  if (title.ends_with("…")) title.remove_suffix(std::string_view("…").size());
  return {std::string(title), std::string(inner)};
}

}  // namespace quova::KeyGlyphs
