#pragma once
// Key specs on this desktop: GDK key values and modifiers read as key specs, and key specs turned into
// the menu keys whose accelerators GTK binds. ⌘ (command) is Ctrl, ⌃ (control) is Super, ⌥ (option)
// is Alt and ⇧ is Shift. A key press is read by the key it types without modifiers (the event's
// keycode at level 0), so Shift with "/" reads as shift and "/", which equals a catalogue key "cmd+?".
#include <gdk/gdk.h>

#include <optional>

#include "core/keyboard/KeySpec.hpp"
#include "core/shell/MenuKey.hpp"

namespace quova::KeyEvents {

// The spec of a key press: the key value as typed, the modifier state, and the key value the same key
// types at level 0 (none when unknown). None for a bare modifier, a dead key or a key outside the
// tables (F21 and up, private characters).
std::optional<KeySpec> spec(guint keyval, GdkModifierType state, std::optional<guint> unshifted);
// The same for a key event, its level-0 key value looked up on the event's display and layout.
std::optional<KeySpec> spec(GdkEvent* keyEvent);

// The key value of a spec's key ("up" → Up, "delete" → BackSpace, "/" → slash); 0 for none.
guint keyval(const KeySpec& spec);
GdkModifierType modifiers(unsigned specModifiers);
unsigned specModifiers(unsigned menuKeyModifiers);

// The menu key of a spec (a GDK key name and KeyModifier bits), and back.
std::optional<MenuKey> menuKey(const KeySpec& spec);
std::optional<KeySpec> spec(const MenuKey& key);

}  // namespace quova::KeyEvents
