#pragma once
// The visible parts of the Invert Drawing switch: the band button of each document window and the
// screenshot aid. The switch itself is InvertDrawing; its command is in the command table.
#include <gtkmm.h>

#include <functional>
#include <string>

#include "app/foundation/FlatButton.hpp"
#include "core/foundation/InvertDrawing.hpp"

namespace quova::InvertDrawingBand {

// The band's button: a moon on the band, 22 × 20, toggling the switch.
FlatButton* makeBandButton();
// The band button inside a view tree (depth first), or none.
FlatButton* findBandButton(Gtk::Widget* view);
// Shows the switch's state on a band button: a filled moon when on, an outline when off, and its
// accessible value "on" or "off".
void styleBandButton(FlatButton& button, bool on);

// How the switch sees one document window: whether its engine is ready, how to run a script in it, and
// its content (searched for the band button).
InvertDrawing::Window window(Gtk::Widget* content, std::function<bool()> ready,
                             std::function<void(const std::string&)> call);

// With QUOVA_SCREENSHOT_INVERT=1, turns the switch on 2.5 s later and says so on stderr.
void screenshotAid();

}  // namespace quova::InvertDrawingBand
