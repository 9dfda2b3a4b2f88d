#pragma once
// A list view makes row widgets for up to 200 items of its model whether it is shown or not, so a list
// in a closed pane holds a few megabytes of rows nobody sees. Such a list takes its model when it is
// first shown; the model and its selection live on without it.
#include <gtkmm.h>

#include <cstddef>
#include <optional>

namespace quova {

// Gives `list` its `model` (once, on its first showing). `scrollAhead`, a row the list was asked to
// scroll to before, is scrolled to once the list has its size: until then the rows have no place and
// the list's scroll action does nothing.
inline void attachListModel(Gtk::ListView& list, const Glib::RefPtr<Gtk::SelectionModel>& model,
                            std::optional<std::size_t> scrollAhead) {
  if (list.get_model()) return;
  list.set_model(model);
  if (!scrollAhead || *scrollAhead >= g_list_model_get_n_items(G_LIST_MODEL(model->gobj()))) return;
  const auto row = static_cast<guint>(*scrollAhead);
  list.add_tick_callback([&list, row](const Glib::RefPtr<Gdk::FrameClock>&) {
    if (!list.get_mapped()) return false;
    auto adjustment = list.get_vadjustment();
    if (!adjustment || adjustment->get_upper() <= 0 || list.get_height() <= 0) return true;
    gtk_widget_activate_action(GTK_WIDGET(list.gobj()), "list.scroll-to-item", "u", row);
    return false;
  });
}

}  // namespace quova
