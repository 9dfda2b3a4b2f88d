#pragma once
// Modifier keys of a shortcut or a key press, as a set of flags. The shortcut glyphs map to Linux keys:
// ⇧ is Shift, ⌥ is Alt, ⌘ is Ctrl and ⌃ is Super.
#include <cstdint>

namespace quova {

enum class KeyModifiers : std::uint8_t {
  None = 0,
  Shift = 1 << 0,
  Alt = 1 << 1,
  Ctrl = 1 << 2,
  Super = 1 << 3,
};

constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
  return static_cast<KeyModifiers>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr KeyModifiers operator&(KeyModifiers a, KeyModifiers b) {
  return static_cast<KeyModifiers>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr bool has(KeyModifiers set, KeyModifiers flag) { return (set & flag) != KeyModifiers::None; }

}  // namespace quova
