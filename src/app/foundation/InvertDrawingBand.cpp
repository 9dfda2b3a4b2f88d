/*
 * Connects the shared Invert Drawing switch with a button in each window's content. A click
 * toggles the switch; the switch reaches back through the Window record, whose callback searches
 * the content for the button by its name and restyles it.
 */
#include "app/foundation/InvertDrawingBand.hpp"

#include <cstdlib>
#include <iostream>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Glyphs.hpp"
#include "app/foundation/ShortcutText.hpp"

namespace quova::InvertDrawingBand {

FlatButton* makeBandButton() {
  auto tip = ShortcutText::tip(InvertDrawing::title, ShortcutText::fromAccelerator(InvertDrawing::accelerator));
  auto* button = Gtk::make_managed<FlatButton>(nullptr, tip, [](FlatButton&) { InvertDrawing::shared().toggle(); });
  // The name is what findBandButton compares, so it has to be the same constant in both places.
  button->set_name(InvertDrawing::bandButtonID);
  button->onBand = true;
  button->set_size_request(22, 20);
  button->set_valign(Gtk::Align::CENTER);
  // A button made while the switch is already on must start out showing that state.
  styleBandButton(*button, InvertDrawing::shared().isOn());
  return button;
}

FlatButton* findBandButton(Gtk::Widget* view) {
  if (!view) return nullptr;
  if (auto* button = dynamic_cast<FlatButton*>(view); button && button->get_name() == InvertDrawing::bandButtonID) {
    return button;
  }
  for (auto* child = view->get_first_child(); child; child = child->get_next_sibling()) {
    // Stops at the first match, so a second button of the same name in the tree would not be
    // restyled.
    if (auto* found = findBandButton(child)) return found;
  }
  return nullptr;
}

void styleBandButton(FlatButton& button, bool on) {
  button.setImage(Glyphs::moon(on, 10));
  axValue(button, std::string(on ? "on" : "off"));
  button.queue_draw();
}

InvertDrawing::Window window(Gtk::Widget* content, std::function<bool()> ready,
                             std::function<void(const std::string&)> call) {
  InvertDrawing::Window w;
  w.ready = std::move(ready);
  w.call = std::move(call);
  // Looks the button up at the time of the call, so a band built later or rebuilt is still found,
  // and a missing one is skipped. The content is held as a plain pointer and must outlive the
  // callback.
  w.styleBandButton = [content](bool on) {
    if (auto* button = findBandButton(content)) styleBandButton(*button, on);
  };
  return w;
}

void screenshotAid() {
  const char* value = std::getenv("QUOVA_SCREENSHOT_INVERT");
  // Any value other than exactly 1 leaves the switch alone.
  if (!value || std::string(value) != "1") return;
  Glib::signal_timeout().connect_once(
      [] {
        InvertDrawing::shared().set(true);
        std::cerr << "[screenshot] invert drawing on" << std::endl;
      },
      2500);
}

}  // namespace quova::InvertDrawingBand
