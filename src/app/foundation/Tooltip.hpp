#pragma once
// Tooltips set without a trip to the display server.
#include <gtkmm.h>

namespace quova {

// Sets `widget`'s tooltip (an empty text removes it), as Gtk::Widget::set_tooltip_text does. GTK asks the
// display server where the pointer is each time a shown widget's tooltip is set, to show the new text at
// once should the pointer rest on the widget: a round trip of about a quarter of a millisecond, paid
// about a hundred times before a document window's first frame. A widget not yet placed in anything
// cannot be under the pointer, so its tooltip is set while it is hidden, which GTK does not ask about;
// a placed widget, or a window, is asked about as before.
void setTooltipText(Gtk::Widget& widget, const Glib::ustring& text);

}  // namespace quova
