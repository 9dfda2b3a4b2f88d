/*
 * Converts shortcuts between the texts people read or write and a key with its modifiers.
 * fromGlyphs and fromAccelerator parse a text into a Binding or give nullopt when it names no key;
 * label lets GTK write a Binding out, and tip appends that label to a title. The functions keep no
 * state between calls.
 */
#include "app/foundation/ShortcutText.hpp"

#include <gtk/gtk.h>

#include <array>

#include "platform/glib/GLibPtr.hpp"

namespace quova::ShortcutText {

std::string label(guint key, GdkModifierType modifiers) {
  GCharPtr text(gtk_accelerator_get_label(key, modifiers));
  return text ? text.get() : "";
}

std::string label(const Binding& binding) { return label(binding.key, binding.modifiers); }

std::optional<Binding> fromGlyphs(std::string_view glyphs) {
  struct Glyph {
    std::string_view text;
    GdkModifierType modifier;
  };
  static constexpr std::array<Glyph, 4> modifiers = {{
      {"⌘", GDK_CONTROL_MASK},
      {"⌥", GDK_ALT_MASK},
      {"⌃", GDK_SUPER_MASK},
      {"⇧", GDK_SHIFT_MASK},
  }};
  struct Special {
    std::string_view text;
    guint key;
  };
  static constexpr std::array<Special, 17> specials = {{
      {"⎋", GDK_KEY_Escape},   {"↩", GDK_KEY_Return},    {"⌫", GDK_KEY_BackSpace}, {"⌦", GDK_KEY_Delete},
      {"⇥", GDK_KEY_Tab},      {"←", GDK_KEY_Left},      {"→", GDK_KEY_Right},     {"↑", GDK_KEY_Up},
      {"↓", GDK_KEY_Down},     {"⇞", GDK_KEY_Page_Up},   {"⇟", GDK_KEY_Page_Down}, {"↖", GDK_KEY_Home},
      {"↘", GDK_KEY_End},      {"␣", GDK_KEY_space},     {"⌤", GDK_KEY_KP_Enter},  {"−", GDK_KEY_minus},
      {"Space", GDK_KEY_space},
  }};
  Binding binding;
  bool found = true;
  // Modifiers may come in any order, so passes repeat until one strips nothing. In "⌃⌘I" the first
  // pass takes ⌃, the second ⌘, and the third finds none and leaves "I".
  while (found && !glyphs.empty()) {
    found = false;
    for (const auto& m : modifiers) {
      if (glyphs.starts_with(m.text)) {
        binding.modifiers = GdkModifierType(binding.modifiers | m.modifier);
        glyphs.remove_prefix(m.text.size());
        found = true;
      }
    }
  }
  if (glyphs.empty()) return std::nullopt;
  // Looked up before the single-character case, which would turn an arrow glyph into a character
  // key instead of the cursor key.
  for (const auto& s : specials) {
    if (glyphs == s.text) {
      binding.key = s.key;
      return binding;
    }
  }
  std::string rest(glyphs);
  if (g_utf8_strlen(rest.c_str(), -1) == 1) {
    gunichar c = g_utf8_get_char(rest.c_str());
    // Lower case, so "⇧I" gives the key i with Shift as its modifier.
    binding.key = gdk_keyval_to_lower(gdk_unicode_to_keyval(g_unichar_tolower(c)));
    return binding;
  }
  guint key = gdk_keyval_from_name(rest.c_str());
  if (key == GDK_KEY_VoidSymbol || key == 0) return std::nullopt;
  binding.key = key;
  return binding;
}

std::optional<Binding> fromAccelerator(std::string_view accelerator) {
  std::string text(accelerator);
  Binding binding;
  // A text of modifiers alone names no key, so key 0 is refused too.
  if (!gtk_accelerator_parse(text.c_str(), &binding.key, &binding.modifiers) || binding.key == 0) {
    return std::nullopt;
  }
  return binding;
}

std::string tip(std::string_view title, const std::optional<Binding>& binding) {
  std::string out(title);
  if (binding && binding->key) out += " (" + label(*binding) + ")";
  return out;
}

}  // namespace quova::ShortcutText
