#include "app/foundation/Accessibility.hpp"

#include <iostream>
#include <string_view>

namespace quova {

namespace {
GtkAccessible* acc(Gtk::Widget& view) { return GTK_ACCESSIBLE(view.gobj()); }
}  // namespace

void axLabel(Gtk::Widget& view, const std::optional<std::string>& text) {
  if (text) {
    gtk_accessible_update_property(acc(view), GTK_ACCESSIBLE_PROPERTY_LABEL, text->c_str(), -1);
  } else {
    gtk_accessible_reset_property(acc(view), GTK_ACCESSIBLE_PROPERTY_LABEL);
  }
}

void axHelp(Gtk::Widget& view, const std::optional<std::string>& text) {
  if (text) {
    gtk_accessible_update_property(acc(view), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, text->c_str(), -1);
  } else {
    gtk_accessible_reset_property(acc(view), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
  }
}

void axRole(Gtk::Widget& view, Gtk::Accessible::Role role) {
  auto current = view.get_accessible_role();
  if (current == role) return;
  if (current != Gtk::Accessible::Role::WIDGET && current != Gtk::Accessible::Role::GENERIC) {
    std::cerr << "[ax] the role of a " << G_OBJECT_TYPE_NAME(view.gobj()) << " is fixed" << std::endl;
    return;
  }
  g_object_set(view.gobj(), "accessible-role", static_cast<GtkAccessibleRole>(role), nullptr);
}

void axValue(Gtk::Widget& view, const std::optional<AxValue>& value) {
  if (!value) {
    gtk_accessible_reset_property(acc(view), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT);
    gtk_accessible_reset_property(acc(view), GTK_ACCESSIBLE_PROPERTY_VALUE_NOW);
    return;
  }
  if (const auto* text = std::get_if<std::string>(&*value)) {
    gtk_accessible_update_property(acc(view), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, text->c_str(), -1);
  } else {
    gtk_accessible_update_property(acc(view), GTK_ACCESSIBLE_PROPERTY_VALUE_NOW, std::get<double>(*value), -1);
  }
}

void axTitleElement(Gtk::Widget& view, Gtk::Widget& title) {
  // A reference list: the references, then NULL, then the end of the relations.
  gtk_accessible_update_relation(acc(view), GTK_ACCESSIBLE_RELATION_LABELLED_BY, title.gobj(), nullptr, -1);
}

void axElement(Gtk::Widget& view, bool exposed) {
  gtk_accessible_update_state(acc(view), GTK_ACCESSIBLE_STATE_HIDDEN, exposed ? FALSE : TRUE, -1);
}

void axAnnounce(const std::string& text, AxPriority priority) {
  const char* flag = g_getenv("QUOVA_AX_ANNOUNCE");
  if (!flag || std::string_view(flag) != "1") return;
  std::cerr << "[ax] announce " << (priority == AxPriority::high ? "high" : "medium") << " " << text << std::endl;
}

}  // namespace quova
