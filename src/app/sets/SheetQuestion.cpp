/*
 * Shows a modal dialog whose buttons carry their own list positions as response numbers, so an
 * answer maps straight back to an index for the caller. A static set owns each open dialog from
 * just before it is presented until it is answered.
 */
#include "app/sets/SheetQuestion.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"

namespace quova::SheetQuestion {

namespace {
// The dialogs on screen; each is dropped when answered.
std::set<std::shared_ptr<Gtk::MessageDialog>>& shown() {
  static std::set<std::shared_ptr<Gtk::MessageDialog>> dialogs;
  return dialogs;
}
}  // namespace

void ask(Doc& doc, const std::string& title, const std::string& detail, const std::vector<std::string>& buttons,
         std::function<void(std::size_t)> done) {
  // With no buttons there is no last one to fall back on: size() - 1 would wrap around to a huge
  // index.
  if (buttons.empty()) return;
  const std::size_t cancel = buttons.size() - 1;
  // In a developer run `done` is called before ask returns; otherwise it comes later, from the
  // dialog's response.
  if (doc.app().devMode()) {
    std::fprintf(stderr, "[alert] %s: %s\n", title.c_str(), detail.c_str());
    done(cancel);
    return;
  }
  auto dialog = std::make_shared<Gtk::MessageDialog>(doc.window(), title, false, Gtk::MessageType::QUESTION,
                                                     Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(detail);
  for (std::size_t i = 0; i < buttons.size(); ++i) dialog->add_button(buttons[i], static_cast<int>(i));
  dialog->set_default_response(0);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  Gtk::MessageDialog* raw = dialog.get();
  dialog->signal_response().connect([weak, raw, cancel, done](int response) {
    raw->hide();
    // GTK's own responses are negative, so closing the dialog falls back to the last button: with
    // three buttons, response 1 gives 1 and DELETE_EVENT (-4) gives 2.
    std::size_t choice = response >= 0 && static_cast<std::size_t>(response) <= cancel ? static_cast<std::size_t>(response)
                                                                                        : cancel;
    // Released on a later turn: the dialog's own signal is still running.
    auto it = std::find_if(shown().begin(), shown().end(), [raw](const auto& d) { return d.get() == raw; });
    if (it != shown().end()) {
      auto keep = *it;
      shown().erase(it);
      Glib::signal_idle().connect_once([keep] {});
    }
    if (weak.lock()) done(choice);
  });
  shown().insert(dialog);
  dialog->present();
}

}  // namespace quova::SheetQuestion
