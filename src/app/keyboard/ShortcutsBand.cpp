/*
 * Builds the status band's question-mark button, whose click shows or hides the shortcut card of
 * one document. The handler holds that document weakly, so a button that outlives it does nothing
 * when clicked and never keeps it alive.
 */
#include "app/keyboard/ShortcutsBand.hpp"

#include "app/document/Doc.hpp"
#include "app/foundation/FlatButton.hpp"
#include "app/foundation/Symbols.hpp"
#include "app/keyboard/ShortcutsOverlay.hpp"

namespace quova::ShortcutsBand {

FlatButton* makeBandButton(std::weak_ptr<Doc> doc) {
  auto* button = Gtk::make_managed<FlatButton>(Symbols::image("questionmark", "?", 10), "Keyboard Shortcuts (Ctrl+/)",
                                               [doc](FlatButton&) {
                                                 if (auto d = doc.lock()) ShortcutsOverlay::toggle(*d);
                                               });
  button->set_name(buttonName);
  button->onBand = true;
  button->set_size_request(22, 20);
  button->set_valign(Gtk::Align::CENTER);
  return button;
}

}  // namespace quova::ShortcutsBand
