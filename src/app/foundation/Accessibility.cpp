/*
 * Passes accessibility settings to GTK and keeps a copy of each name, help text, value, title and
 * hidden mark on the widget itself. The copies are stored as GObject data under fixed keys, so
 * they go away with the widget and no table has to be maintained. The setters write both places
 * and the matching "Of" functions read just the copy, so a setting made directly through GTK is
 * not seen by them.
 */
#include "app/foundation/Accessibility.hpp"

#include <iostream>
#include <set>
#include <string>
#include <string_view>

namespace quova {

namespace {
GtkAccessible* acc(Gtk::Widget& view) { return GTK_ACCESSIBLE(view.gobj()); }

// The keys under which the texts are kept on the view for the audit.
constexpr const char* kAxKeptLabel = "quova-ax-label";
constexpr const char* kAxKeptHelp = "quova-ax-help";
constexpr const char* kAxKeptValue = "quova-ax-value";
constexpr const char* kAxKeptTitle = "quova-ax-title";
constexpr const char* kAxKeptHidden = "quova-ax-hidden";

// Stores a duplicate that g_free releases when it is replaced or the widget is finalized. No text
// means a null pointer, which removes the entry, so axKept then answers none.
void axKeep(Gtk::Widget& view, const char* key, const std::optional<std::string>& text) {
  g_object_set_data_full(G_OBJECT(view.gobj()), key, text ? g_strdup(text->c_str()) : nullptr, g_free);
}
std::optional<std::string> axKept(const Gtk::Widget& view, const char* key) {
  const auto* text = static_cast<const char*>(g_object_get_data(G_OBJECT(const_cast<GtkWidget*>(view.gobj())), key));
  if (!text) return std::nullopt;
  return std::string(text);
}
// The weak reference is registered with the object it points to, so it has to be cleared before
// its memory is freed.
void axFreeWeak(gpointer data) {
  auto* ref = static_cast<GWeakRef*>(data);
  g_weak_ref_clear(ref);
  delete ref;
}
}  // namespace

void axLabel(Gtk::Widget& view, const std::optional<std::string>& text) {
  if (text) {
    gtk_accessible_update_property(acc(view), GTK_ACCESSIBLE_PROPERTY_LABEL, text->c_str(), -1);
  } else {
    gtk_accessible_reset_property(acc(view), GTK_ACCESSIBLE_PROPERTY_LABEL);
  }
  axKeep(view, kAxKeptLabel, text);
}

void axHelp(Gtk::Widget& view, const std::optional<std::string>& text) {
  if (text) {
    gtk_accessible_update_property(acc(view), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, text->c_str(), -1);
  } else {
    gtk_accessible_reset_property(acc(view), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
  }
  axKeep(view, kAxKeptHelp, text);
}

// Asking for the role a widget already has returns quietly, before the check for fixed roles, so
// nothing is printed for it.
void axRole(Gtk::Widget& view, Gtk::Accessible::Role role) {
  auto current = view.get_accessible_role();
  if (current == role) return;
  if (current != Gtk::Accessible::Role::WIDGET && current != Gtk::Accessible::Role::GENERIC) {
    // Said once for each kind of view: every window makes the same views again.
    static std::set<std::string, std::less<>> axFixedRoleTold;
    if (axFixedRoleTold.insert(G_OBJECT_TYPE_NAME(view.gobj())).second)
      std::cerr << "[ax] the role of a " << G_OBJECT_TYPE_NAME(view.gobj()) << " is fixed" << std::endl;
    return;
  }
  g_object_set(view.gobj(), "accessible-role", static_cast<GtkAccessibleRole>(role), nullptr);
}

void axValue(Gtk::Widget& view, const std::optional<AxValue>& value) {
  if (!value) {
    // Both properties are reset because it is not recorded here whether a text or a number was set
    // before.
    gtk_accessible_reset_property(acc(view), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT);
    gtk_accessible_reset_property(acc(view), GTK_ACCESSIBLE_PROPERTY_VALUE_NOW);
    axKeep(view, kAxKeptValue, std::nullopt);
    return;
  }
  if (const auto* text = std::get_if<std::string>(&*value)) {
    gtk_accessible_update_property(acc(view), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, text->c_str(), -1);
  } else {
    gtk_accessible_update_property(acc(view), GTK_ACCESSIBLE_PROPERTY_VALUE_NOW, std::get<double>(*value), -1);
  }
  const auto* text = std::get_if<std::string>(&*value);
  // The copy is a string in either case, so a number is formatted for it, while GTK was given the
  // number itself.
  axKeep(view, kAxKeptValue, text ? *text : Glib::ustring::format(std::get<double>(*value)).raw());
}

void axTitleElement(Gtk::Widget& view, Gtk::Widget& title) {
  // A reference list: the references, then NULL, then the end of the relations.
  gtk_accessible_update_relation(acc(view), GTK_ACCESSIBLE_RELATION_LABELLED_BY, title.gobj(), nullptr, -1);
  // The title is held weakly, so naming a view by it does not keep it alive. The reference sits on
  // the heap because GLib remembers its address, which must not change. A second call for the same
  // view releases the earlier one through axFreeWeak.
  auto* ref = new GWeakRef;
  g_weak_ref_init(ref, title.gobj());
  g_object_set_data_full(G_OBJECT(view.gobj()), kAxKeptTitle, ref, axFreeWeak);
}

void axElement(Gtk::Widget& view, bool exposed) {
  gtk_accessible_update_state(acc(view), GTK_ACCESSIBLE_STATE_HIDDEN, exposed ? FALSE : TRUE, -1);
  // Only hiding leaves a mark, so a view that was never passed here counts as exposed, just like
  // one that was exposed again.
  g_object_set_data(G_OBJECT(view.gobj()), kAxKeptHidden, exposed ? nullptr : GINT_TO_POINTER(1));
}

void axAnnounce(const std::string& text, AxPriority priority) {
  const char* flag = g_getenv("QUOVA_AX_ANNOUNCE");
  // The variable must be exactly "1"; any other value, such as "true", prints nothing.
  if (!flag || std::string_view(flag) != "1") return;
  std::cerr << "[ax] announce " << (priority == AxPriority::high ? "high" : "medium") << " " << text << std::endl;
}

std::optional<std::string> axLabelOf(const Gtk::Widget& view) { return axKept(view, kAxKeptLabel); }
std::optional<std::string> axHelpOf(const Gtk::Widget& view) { return axKept(view, kAxKeptHelp); }
std::optional<std::string> axValueOf(const Gtk::Widget& view) { return axKept(view, kAxKeptValue); }

// Answers null both when no title was set and when the title has been finalized since.
// g_weak_ref_get returns a strong reference, so it has to be given back below.
Gtk::Widget* axTitleElementOf(const Gtk::Widget& view) {
  auto* ref = static_cast<GWeakRef*>(g_object_get_data(G_OBJECT(const_cast<GtkWidget*>(view.gobj())), kAxKeptTitle));
  if (!ref) return nullptr;
  GObject* title = static_cast<GObject*>(g_weak_ref_get(ref));
  if (!title) return nullptr;
  // The title lives on in its parent; the strong reference taken here is only for the look-up.
  auto* widget = Glib::wrap(GTK_WIDGET(title));
  g_object_unref(title);
  return widget;
}

bool axExposedOf(const Gtk::Widget& view) {
  return g_object_get_data(G_OBJECT(const_cast<GtkWidget*>(view.gobj())), kAxKeptHidden) == nullptr;
}

}  // namespace quova
