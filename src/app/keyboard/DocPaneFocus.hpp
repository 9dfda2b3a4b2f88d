#pragma once
// Keyboard focus between the panes of a document window: which panes can take the keyboard now, which
// one has it, moving to the next or previous one, the focus rings on the panes' captions while the user
// works with the keyboard, and the short accent frame around the drawing when it receives the keyboard
// this way. Main thread only.
#include <gtkmm.h>

#include <optional>
#include <utility>
#include <vector>

#include "core/keyboard/PaneFocus.hpp"

namespace quova {

class Doc;

namespace DocPaneFocus {

// The CSS class a pane's caption carries while it shows the focus ring.
inline constexpr const char* ringClass = "quova-pane-focus";
// The flash frame stays this long before it fades over Theme::Duration::slow.
inline constexpr unsigned flashMilliseconds = 1100;

// The panes that can take the keyboard, in visiting order, each with the widget that takes it.
std::vector<std::pair<FocusPane, Gtk::Widget*>> focusPanes(Doc& doc);
// The first widget inside `root`, depth first, that takes the keyboard (scrolled windows and viewports
// are searched inside, hidden children skipped with everything in them); none when there is none.
Gtk::Widget* firstKeyView(Gtk::Widget& root);
// The pane whose view holds the keyboard focus of the document's window, or of a detached panel of its
// panes while that is the active window; none when no pane holds it.
std::optional<FocusPane> currentPane(Doc& doc);
// Moves the keyboard to the next (forward) or previous pane, wrapping; shows the rings and flashes
// the drawing when it lands there.
void cyclePane(Doc& doc, bool forward);

// Whether the user works with the keyboard in this document (rings shown).
bool ringsVisible(Doc& doc);
void setRingsVisible(Doc& doc, bool visible);
// Puts the ring on the caption of the current pane while rings are visible, and takes it off the others.
void updateFocusRings(Doc& doc);
// The caption that shows a pane's ring: the sheets sidebar's heading, the Properties caption, the
// Markups List caption; none for the strip and the drawing.
Gtk::Widget* caption(Doc& doc, FocusPane pane);
// The drawing's flash frame while it is on screen.
Gtk::Widget* flash(Doc& doc);

}  // namespace DocPaneFocus
}  // namespace quova
