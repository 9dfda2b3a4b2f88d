#pragma once
// How a document window takes part in the detached panels: it makes its two detachable panes (what the
// layout places in the right column), gives their pop-out buttons, hint and tear-off drag their
// actions, begins the hint once its layout is in place, lets the panels follow the key document,
// slides its column when the column gains its first pane or loses its last, and lets go of everything
// when it closes. Main thread only.
#include <gtkmm.h>

#include "core/layout/DetachedSections.hpp"

namespace quova {

class Doc;
class DetachablePane;

namespace PanelWiring {

// Makes the window's two panes around the panes' own views (before its layout, which places them).
void make(Doc& doc, Gtk::Widget& inspector, Gtk::Widget& list);
// Properties or the Markups List of a window as the column (or its floating panel) holds it.
DetachablePane& pane(Doc& doc, layout::Section section);
// The window's layout is in place: the pop-out hint begins when its column holds a pane.
void installed(Doc& doc);
// A detached pane was shown or hidden from this window: the panels follow the focused document.
void refresh(Doc& doc);
// The window became key (or, with tabs, its document became the selected one): the panels show the
// application's focused document.
void keyChanged(Doc& doc);
// A pane left the column for its panel or came back: the panes follow their visibility settings and
// the column slides in or out when it gained its first pane or lost its last (`wasOpen`: before).
void columnChanged(Doc& doc, bool wasOpen);
// The window is closing: its panes leave the panels.
void closing(Doc& doc);
// The controller is going: its panes leave the column and are freed (before the layout and the views).
void release(Doc& doc);

}  // namespace PanelWiring
}  // namespace quova
