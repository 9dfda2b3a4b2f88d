/*
 * Walks a menu's widget tree depth first and sets or clears the tooltip of each item widget
 * according to its title.
 */
#include "app/layout/MenuItemTips.hpp"

#include "platform/glib/GLibPtr.hpp"

namespace quova::MenuItemTips {

namespace {
void walk(GtkWidget* widget, const Reason& reason, const Reason& tip, GType item) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
    // The type is 0 while GTK has not registered it yet; then no widget matches and the walk
    // changes nothing.
    if (item && G_TYPE_CHECK_INSTANCE_TYPE(child, item)) {
      gchar* text = nullptr;
      g_object_get(child, "text", &text, nullptr);
      GCharPtr owned(text);
      auto shown = text && tip ? tip(text) : std::nullopt;
      auto why = text ? reason(text) : std::nullopt;
      if (shown) gtk_widget_set_tooltip_text(child, shown->c_str());
      else if (why && !gtk_widget_get_sensitive(child)) gtk_widget_set_tooltip_text(child, why->c_str());
      else if (gtk_widget_get_has_tooltip(child)) gtk_widget_set_tooltip_text(child, nullptr);
    }
    // Items are descended into as well, so that items nested below another item are reached.
    walk(child, reason, tip, item);
  }
}
}  // namespace

void explain(Gtk::Widget& menu, const Reason& reason, const Reason& tip) {
  // The item widget of GTK's menus is a private type, known by its name.
  walk(menu.gobj(), reason, tip, g_type_from_name("GtkModelButton"));
}

}  // namespace quova::MenuItemTips
