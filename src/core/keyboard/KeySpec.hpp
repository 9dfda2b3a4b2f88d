#pragma once
// One keyboard shortcut as the shortcut catalogue, the settings and the profiles write it: a key and
// the modifiers shift, control, option and command, read from and printed as a key-spec text such as
// "shift+cmd+/" or "ctrl+f5". The text keeps this notation on every machine, so files move between
// them; on this build command is the Ctrl key, control is Super, option is Alt (see KeyEvents for the
// mapping to GDK). Pure value code: parsing, the canonical printing, the folding of shifted characters
// under which "cmd+?" equals "shift+cmd+/", and the menu key-equivalent characters.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova {

struct KeySpec {
  // The modifier bits a spec may hold.
  static constexpr unsigned shift = 0x20000;
  static constexpr unsigned control = 0x40000;
  static constexpr unsigned option = 0x80000;
  static constexpr unsigned command = 0x100000;
  static constexpr unsigned modifierMask = 0x1E0000;
  static constexpr unsigned functionFlag = 0x800000;  // a menu item's "function key" flag; never in a spec

  std::string key;    // one character ("k", "/", "?") or a named key ("up", "f5", "plus")
  unsigned mods = 0;  // within modifierMask

  // The modifiers are cut to modifierMask; the key is taken as it is.
  KeySpec(std::string key, unsigned mods);

  // A key-spec text; none when it does not parse ("cmd+", "cmd + k", "f21", "hyper+x").
  static std::optional<KeySpec> parse(std::string_view text);
  // A menu item's key-equivalent text and modifier mask; none for an empty text.
  static std::optional<KeySpec> fromMenuKey(std::string_view keyEquivalent, unsigned mods);

  // The canonical text: modifiers in the order ctrl, alt, shift, cmd, then the key as stored.
  std::string spec() const;
  // Shifted characters folded to their base key with shift ("?" → shift "/", "plus" → shift "=").
  KeySpec base() const;
  // The printed base: equal specs share it.
  std::string matchKey() const { return base().spec(); }
  // Equality of the bases.
  bool operator==(const KeySpec& other) const;
  // The menu key-equivalent character (U+F700 arrows, U+F704… function keys, control characters).
  std::string keyEquivalent() const;
  // One character whose every scalar is a letter, mark or number.
  bool isAlphanumeric() const;
  // "f" followed by a decimal integer.
  bool isFunctionKey() const;

  // The named keys in order: up … plus, f1 … f20.
  static const std::vector<std::string>& named();
};

}  // namespace quova
