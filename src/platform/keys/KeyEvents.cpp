/*
 * Translates keys between GDK's key values and events, KeySpec, and the MenuKey form with GDK key
 * names. The modifiers follow one mapping throughout: command is Ctrl, option is Alt, control is
 * Super. Towards a KeySpec, the named keys are tried before the typed character; keyval() goes the
 * other way, and menuKey() builds on it. A key that can't be expressed gives an empty optional, or
 * 0 from keyval().
 */
#include "platform/keys/KeyEvents.hpp"

#include <gdk/gdkkeysyms.h>

#include <array>
#include <string_view>

#include "core/foundation/Utf8.hpp"

namespace quova::KeyEvents {

namespace {

struct NamedKeyval {
  guint keyval;
  std::string_view key;
};

// The key values read as named keys; the first of a key's rows is the one a spec gives back.
constexpr std::array<NamedKeyval, 24> keyEventNamed = {{
    {GDK_KEY_Up, "up"}, {GDK_KEY_Down, "down"}, {GDK_KEY_Left, "left"}, {GDK_KEY_Right, "right"},
    {GDK_KEY_Home, "home"}, {GDK_KEY_End, "end"}, {GDK_KEY_Page_Up, "pageup"}, {GDK_KEY_Page_Down, "pagedown"},
    {GDK_KEY_BackSpace, "delete"}, {GDK_KEY_Delete, "forwarddelete"}, {GDK_KEY_Return, "return"},
    {GDK_KEY_Escape, "escape"}, {GDK_KEY_Tab, "tab"}, {GDK_KEY_space, "space"}, {GDK_KEY_plus, "plus"},
    {GDK_KEY_KP_Enter, "return"}, {GDK_KEY_ISO_Left_Tab, "tab"}, {GDK_KEY_KP_Up, "up"}, {GDK_KEY_KP_Down, "down"},
    {GDK_KEY_KP_Left, "left"}, {GDK_KEY_KP_Right, "right"}, {GDK_KEY_KP_Home, "home"}, {GDK_KEY_KP_End, "end"},
    {GDK_KEY_KP_Delete, "forwarddelete"},
}};

std::optional<std::string> namedKey(guint keyval) {
  for (const auto& n : keyEventNamed)
    if (n.keyval == keyval) return std::string(n.key);
  // The function keys have consecutive values, so F5 is F1 + 4 and gives "f5".
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F20) return "f" + std::to_string(keyval - GDK_KEY_F1 + 1);
  return std::nullopt;
}

// The character a key value types, lower-cased; none outside U+0021…U+F6FF.
std::optional<std::string> characterKey(guint keyval) {
  // A key value that types nothing converts to 0 and falls below the range. Space, U+0020, is
  // below it too and is found by namedKey instead.
  const gunichar c = g_unichar_tolower(gdk_keyval_to_unicode(keyval));
  if (c < 0x21 || c > 0xF6FF) return std::nullopt;
  std::string out;
  utf8::append(out, c);
  return out;
}

}  // namespace

GdkModifierType modifiers(unsigned m) {
  int out = 0;
  if (m & KeySpec::shift) out |= GDK_SHIFT_MASK;
  if (m & KeySpec::option) out |= GDK_ALT_MASK;
  if (m & KeySpec::command) out |= GDK_CONTROL_MASK;
  if (m & KeySpec::control) out |= GDK_SUPER_MASK;
  return GdkModifierType(out);
}

namespace {
// Other state bits, such as Caps Lock or a held pointer button, are dropped, so they don't alter
// the resulting spec.
unsigned fromGdk(GdkModifierType state) {
  unsigned out = 0;
  if (state & GDK_SHIFT_MASK) out |= KeySpec::shift;
  if (state & GDK_ALT_MASK) out |= KeySpec::option;
  if (state & GDK_CONTROL_MASK) out |= KeySpec::command;
  if (state & GDK_SUPER_MASK) out |= KeySpec::control;
  return out;
}
}  // namespace

unsigned specModifiers(unsigned menuKeyModifiers) {
  unsigned out = 0;
  if (menuKeyModifiers & KeyModifier::Shift) out |= KeySpec::shift;
  if (menuKeyModifiers & KeyModifier::Alt) out |= KeySpec::option;
  if (menuKeyModifiers & KeyModifier::Ctrl) out |= KeySpec::command;
  if (menuKeyModifiers & KeyModifier::Super) out |= KeySpec::control;
  return out;
}

// Named keys are judged by the actual key value, characters by the unshifted one when it is known.
// On a US layout Shift+1 arrives as "!" but gives "1" with shift, while Shift+= arrives as plus, a
// named key, and gives "plus" with shift.
std::optional<KeySpec> spec(guint keyval, GdkModifierType state, std::optional<guint> unshifted) {
  const unsigned mods = fromGdk(state);
  if (auto named = namedKey(keyval)) return KeySpec(*named, mods);
  auto key = characterKey(unshifted.value_or(keyval));
  if (!key) return std::nullopt;
  return KeySpec(*key, mods);
}

std::optional<KeySpec> spec(GdkEvent* event) {
  if (!event || (gdk_event_get_event_type(event) != GDK_KEY_PRESS && gdk_event_get_event_type(event) != GDK_KEY_RELEASE))
    return std::nullopt;
  const guint keyval = gdk_key_event_get_keyval(event);
  std::optional<guint> unshifted;
  GdkDisplay* display = gdk_event_get_display(event);
  GdkKeymapKey* keys = nullptr;
  guint* keyvals = nullptr;
  int count = 0;
  if (display && gdk_display_map_keycode(display, gdk_key_event_get_keycode(event), &keys, &keyvals, &count)) {
    const guint group = gdk_key_event_get_layout(event);
    // Level 0 is what the key types without Shift, looked up in the layout the event was typed in.
    // If no entry matches, `unshifted` stays empty and the event's own key value is used.
    for (int i = 0; i < count; ++i)
      if (keys[i].group == static_cast<int>(group) && keys[i].level == 0) unshifted = keyvals[i];
    // GDK allocates both arrays for the caller when the mapping succeeds.
    g_free(keys);
    g_free(keyvals);
  }
  return spec(keyval, gdk_event_get_modifier_state(event), unshifted);
}

guint keyval(const KeySpec& s) {
  for (const auto& n : keyEventNamed)
    if (n.key == s.key) return n.keyval;
  if (s.isFunctionKey()) {
    // "f12" gives F1 + 11; a number outside 1 to 20 gives 0.
    const int n = std::stoi(s.key.substr(1));
    return n >= 1 && n <= 20 ? GDK_KEY_F1 + static_cast<guint>(n - 1) : 0;
  }
  const gunichar c = g_utf8_get_char_validated(s.key.c_str(), static_cast<gssize>(s.key.size()));
  // GLib's two answers for invalid and for incomplete UTF-8.
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return 0;
  const guint k = gdk_unicode_to_keyval(c);
  // For a character without a key symbol of its own GDK returns the code point with 0x01000000
  // set. Such a value is kept only if GDK can name it, as menuKey() needs that name.
  return k & 0x01000000 && !gdk_keyval_name(k) ? 0 : k;
}

std::optional<MenuKey> menuKey(const KeySpec& s) {
  const guint k = keyval(s);
  // The menu form holds GDK's name rather than the character: "," becomes "comma".
  const char* name = k ? gdk_keyval_name(k) : nullptr;
  if (!name) return std::nullopt;
  unsigned m = 0;
  if (s.mods & KeySpec::shift) m |= KeyModifier::Shift;
  if (s.mods & KeySpec::option) m |= KeyModifier::Alt;
  if (s.mods & KeySpec::command) m |= KeyModifier::Ctrl;
  if (s.mods & KeySpec::control) m |= KeyModifier::Super;
  return MenuKey{name, m};
}

std::optional<KeySpec> spec(const MenuKey& key) {
  const guint k = gdk_keyval_from_name(key.key.c_str());
  // GDK answers VoidSymbol for a name it doesn't know.
  if (k == GDK_KEY_VoidSymbol || k == 0) return std::nullopt;
  unsigned mods = specModifiers(key.modifiers);
  if (auto named = namedKey(k)) return KeySpec(*named, mods);
  // The case is tested on the original character, since characterKey lower-cases it: "A" with Ctrl
  // becomes "a" with command and shift.
  const gunichar c = gdk_keyval_to_unicode(k);
  if (g_unichar_isupper(c)) mods |= KeySpec::shift;  // a capital letter is typed with Shift
  auto ch = characterKey(k);
  if (!ch) return std::nullopt;
  return KeySpec(*ch, mods);
}

}  // namespace quova::KeyEvents
