#pragma once
// How a document window takes part in the detached panels: its panes' pop-out buttons, hint and
// tear-off drag, the hint's start once its layout is in place, the panels following the key document,
// and letting go of the panels when it closes. Main thread only.
namespace quova {

class Doc;

namespace PanelWiring {

// Gives the window's two panes their actions (made with the window, before its layout).
void connect(Doc& doc);
// The window's layout is in place: the pop-out hint begins when its column holds a pane.
void installed(Doc& doc);
// A detached pane was shown or hidden from this window: the panels follow the focused document.
void refresh(Doc& doc);
// The window became key (or, with tabs, its document became the selected one): the panels show the
// application's focused document.
void keyChanged(Doc& doc);
// The window is closing.
void closing(Doc& doc);

}  // namespace PanelWiring
}  // namespace quova
