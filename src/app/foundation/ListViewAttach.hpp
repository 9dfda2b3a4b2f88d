#pragma once
// A list view makes row widgets for up to 200 items of its model whether it is shown or not, so a list
// in a closed pane holds a few megabytes of rows nobody sees. Such a list takes its model when it is
// first shown (the model and its selection live on without it), and a row it is asked to scroll to
// before it has its model and its size is scrolled to once it has them.
#include <gtkmm.h>

namespace quova {

// Gives `list` its `model`, once.
inline void attachListModel(Gtk::ListView& list, const Glib::RefPtr<Gtk::SelectionModel>& model) {
  if (!list.get_model()) list.set_model(model);
}

// Scrolls `list` to `row` now when it has its model and its size, else once it has them: until then
// its rows have no place and the list's scroll action does nothing. The last row asked for wins.
inline void scrollListTo(Gtk::ListView& list, guint row) {
  static const GQuark pending = g_quark_from_static_string("quova-list-scroll-ahead");
  auto* object = G_OBJECT(list.gobj());
  auto placed = [&list] {
    auto adjustment = list.get_vadjustment();
    return list.get_model() && list.get_height() > 0 && adjustment && adjustment->get_upper() > 0;
  };
  auto scroll = [&list](guint to) {
    if (to < g_list_model_get_n_items(G_LIST_MODEL(list.get_model()->gobj())))
      gtk_widget_activate_action(GTK_WIDGET(list.gobj()), "list.scroll-to-item", "u", to);
  };
  if (placed()) {
    g_object_set_qdata(object, pending, nullptr);
    scroll(row);
    return;
  }
  const bool waiting = g_object_get_qdata(object, pending) != nullptr;
  g_object_set_qdata(object, pending, GUINT_TO_POINTER(row + 1));
  if (waiting) return;
  list.add_tick_callback([object, placed, scroll](const Glib::RefPtr<Gdk::FrameClock>&) {
    const guint stored = GPOINTER_TO_UINT(g_object_get_qdata(object, pending));
    if (!stored) return false;
    if (!placed()) return true;
    g_object_set_qdata(object, pending, nullptr);
    scroll(stored - 1);
    return false;
  });
}

}  // namespace quova
