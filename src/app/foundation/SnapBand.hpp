#pragma once
// The snap button of a document window's band: a scope and a chevron, struck through while snapping
// is off, whose click opens a popover of the snapping choice (the switch, the six sources with their
// tooltips, and the note on drawing free) just above it. All state lives in the settings.
#include <gtkmm.h>

#include <functional>
#include <string>

#include "app/foundation/FlatButton.hpp"

namespace quova::SnapBand {

// The button, 30 × 20, styled from the settings.
FlatButton* makeBandButton();
// The snap button inside a view tree (depth first), or none.
FlatButton* findBandButton(Gtk::Widget* view);
// Its picture and accessibility value from the current settings.
void style(FlatButton& button);
// The popover a click opens, filled afresh from the settings, above the button (already popped up).
Gtk::Popover* popUp(FlatButton& button);
// The shortcut of the snapping switch as written for people ("Ctrl+Alt+N").
std::string switchKeyLabel();
// Developer aids of the capture ids "snap" and "snapmenu" for the window's content: the audit's
// "[dialog-ax] snap …" lines on stderr (QUOVA_SNAP_AUDIT_OFF turns snapping off first, sending nothing),
// or the popup opened as a click opens it and captured a second later to the picture beside `out`.
// False for any other id, or without a snap button.
bool dialogAid(Gtk::Widget& content, const std::string& id, const std::string& out, std::function<void()> done);

}  // namespace quova::SnapBand
