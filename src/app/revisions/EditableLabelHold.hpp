#pragma once
// An editable label that loses the keyboard checks 100 ms later, on its focus controller, whether to end
// its editing; GTK holds no reference for that check. A table cell's label therefore outlives its row by
// a moment: what the check then finds is a label that is no longer shown, not freed memory.
#include <gtkmm.h>

namespace quova {

// Keeps the label alive 300 ms longer and lets go of the cell's pointer to it.
inline void holdEditableLabelAWhile(Gtk::EditableLabel*& edit) {
  if (!edit) return;
  GObject* label = G_OBJECT(edit->gobj());
  g_object_ref(label);
  g_timeout_add(300, [](gpointer data) { g_object_unref(data); return G_SOURCE_REMOVE; }, label);
  edit = nullptr;
}

}  // namespace quova
