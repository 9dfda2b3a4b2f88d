#pragma once
// One-call accessibility settings for views built in code: name, help text, role, value, the label
// that titles a control, and whether a view is exposed at all.
#include <gtkmm.h>

#include <optional>
#include <string>
#include <variant>

namespace quova {

using AxValue = std::variant<std::string, double>;

// The accessible name; none clears it.
void axLabel(Gtk::Widget& view, const std::optional<std::string>& text);
// The help text (accessible description); none clears it.
void axHelp(Gtk::Widget& view, const std::optional<std::string>& text);
// The role. GTK lets a widget take a role only while it has its generic one; a fixed role is kept and a
// "[ax]" line says so.
void axRole(Gtk::Widget& view, Gtk::Accessible::Role role);
// The value: a text stays a text, a number a number; none clears it.
void axValue(Gtk::Widget& view, const std::optional<AxValue>& value);
// The widget whose text names this one.
void axTitleElement(Gtk::Widget& view, Gtk::Widget& title);
// Whether the view is exposed to assistive technologies.
void axElement(Gtk::Widget& view, bool exposed);

enum class AxPriority { medium, high };
// Asks a screen reader to speak a text. GTK 4.8 has no announcement call yet, so this does nothing but,
// under QUOVA_AX_ANNOUNCE=1, write "[ax] announce <priority> <text>" to standard error.
void axAnnounce(const std::string& text, AxPriority priority = AxPriority::medium);

// What the calls above set, kept on the view for the accessibility audit (GTK 4.8 has no getters for
// an accessible name or description): none when not set or cleared.
std::optional<std::string> axLabelOf(const Gtk::Widget& view);
std::optional<std::string> axHelpOf(const Gtk::Widget& view);
std::optional<std::string> axValueOf(const Gtk::Widget& view);
// The title element while it lives; none when not set or gone.
Gtk::Widget* axTitleElementOf(const Gtk::Widget& view);
// False when axElement hid the view from assistive technologies.
bool axExposedOf(const Gtk::Widget& view);

}  // namespace quova
