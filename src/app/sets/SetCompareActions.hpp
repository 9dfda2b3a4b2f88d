#pragma once
// File ▸ Set ▸ Compare Set with Folder…: the folder with the other issue chosen in a folder panel that
// starts beside the set, then a question with which issue this set is and the sensitivity (starting
// on Compare Documents' remembered options, which it never changes); Compare queues the job on the
// window's set.
#include <gtkmm.h>

#include <filesystem>

namespace quova {

class Doc;
class PopUpChoice;

namespace SetCompareActions {
void compareWithFolder(Doc& doc);
// The options question for the chosen folder `other`.
void askOptions(Doc& doc, const std::filesystem::path& other);
// The question on screen and its two pop-ups, for tests; none when none is.
Gtk::MessageDialog* optionsQuestion();
PopUpChoice* newerChoice();
PopUpChoice* sensitivityChoice();
}  // namespace SetCompareActions

}  // namespace quova
