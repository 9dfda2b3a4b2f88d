/*
 * Hides an unplaced visible widget around the tooltip call and then shows it again, so its final
 * visibility is unchanged.
 */
#include "app/foundation/Tooltip.hpp"

namespace quova {

void setTooltipText(Gtk::Widget& widget, const Glib::ustring& text) {
  GtkWidget* w = widget.gobj();
  const bool unplaced = gtk_widget_get_parent(w) == nullptr && !GTK_IS_NATIVE(w) && gtk_widget_get_visible(w);
  if (unplaced) gtk_widget_set_visible(w, FALSE);
  gtk_widget_set_tooltip_text(w, text.c_str());
  if (unplaced) gtk_widget_set_visible(w, TRUE);
}

}  // namespace quova
