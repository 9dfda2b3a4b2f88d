#pragma once
// The one way shortcut texts are written for people: as GTK labels accelerators ("Shift+Ctrl+I").
// Tooltips, menus and cards all go through here so they agree.
#include <gdk/gdk.h>

#include <optional>
#include <string>
#include <string_view>

namespace quova::ShortcutText {

struct Binding {
  guint key = 0;
  GdkModifierType modifiers = GdkModifierType(0);
};

// "Shift+Ctrl+I" for Shift, Control and the key i.
std::string label(guint key, GdkModifierType modifiers);
std::string label(const Binding& binding);

// A shortcut written in key glyphs, with ⌘ as Ctrl, ⌥ as Alt, ⌃ as Super and ⇧ as Shift ("⌃⌘I",
// "⇧⌘Z", "⌘−", "⎋"); nullopt when the text names no key.
std::optional<Binding> fromGlyphs(std::string_view glyphs);
// A GTK accelerator string ("<Control><Super>i"); nullopt when GTK cannot read it.
std::optional<Binding> fromAccelerator(std::string_view accelerator);

// "Title (Shift+Ctrl+I)": a command's tooltip with its shortcut; the title alone without one.
std::string tip(std::string_view title, const std::optional<Binding>& binding);

}  // namespace quova::ShortcutText
