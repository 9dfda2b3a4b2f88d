#pragma once
// File ▸ Set's commands that change the whole set: Set Status for Selection… (the Markups List's
// selection across files, a status chosen in the question) and Apply Columns to Set… (the open
// document's columns given to the other files, after a question). Each queues its job on the window's
// set and reports; nothing runs without a yes.
#include <gtkmm.h>

#include <memory>

namespace quova {

class Doc;

namespace SetChangeActions {
void statusForSelection(Doc& doc);
void applyColumns(Doc& doc);
// The question of Set Status for Selection… on screen, for tests; none when none is.
Gtk::MessageDialog* statusQuestion();
Gtk::DropDown* statusChoice();
}  // namespace SetChangeActions

}  // namespace quova
