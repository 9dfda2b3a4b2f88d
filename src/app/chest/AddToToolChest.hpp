#pragma once
// Adding the selected markup to the tool chest: the engine makes a tool entry from the first selected
// markup, the user names it, and it is appended to the tool chest.
#include <gtkmm.h>

#include <memory>

namespace quova {

class Doc;

namespace AddToToolChest {

// Asks the engine for the entry and shows the naming alert; nothing without a selection or when the
// engine gives no entry. `shown` receives the alert once it is up.
void addSelection(Doc& doc, std::function<void(std::shared_ptr<Gtk::MessageDialog>)> shown = {});

}  // namespace AddToToolChest
}  // namespace quova
