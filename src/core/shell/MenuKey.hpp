#pragma once
// The key of a menu command: a GDK key name and modifiers, turned into a GTK accelerator.
// The keys of the original layout map as ⌘ → Ctrl, ⌥ → Alt, ⌃ → Super, ⇧ → Shift.
#include <optional>
#include <string>
#include <string_view>

namespace quova {

namespace KeyModifier {
inline constexpr unsigned None = 0;
inline constexpr unsigned Ctrl = 1u << 0;
inline constexpr unsigned Shift = 1u << 1;
inline constexpr unsigned Alt = 1u << 2;
inline constexpr unsigned Super = 1u << 3;
inline constexpr unsigned CapsLock = 1u << 4;
inline constexpr unsigned Other = 1u << 5;  // function, keypad and the like: never part of a key
}  // namespace KeyModifier

struct MenuKey {
  std::string key;  // a GDK key name: "s", "comma", "Down", "BackSpace"
  unsigned modifiers = KeyModifier::None;
  bool operator==(const MenuKey&) const = default;
};

// "<Control><Shift>s" and the like, as Gtk::Application::set_accels_for_action takes it.
std::string accelerator(const MenuKey& key);

}  // namespace quova
