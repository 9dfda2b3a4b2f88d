#pragma once
// A save dialog with pop-up choices under the file chooser: a modal window of its own, transient for
// the document window, holding a `Gtk::FileChooserWidget` in save mode, a message, one labelled
// `Gtk::DropDown` per choice, and Cancel and Save. GTK's own file-chooser choices tell nobody when
// they change; here a choice can rewrite the proposed file name whenever the user switches it.
//
// Main thread. The dialog keeps itself while it is shown and goes once it has answered; the answer
// runs once: the chosen file and the choices' selected items, or none when cancelled or closed.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quova {

class ChoicesSaveDialog {
 public:
  struct Choice {
    std::string label;               // "Sheets:"
    std::vector<std::string> items;  // the pop-up's items
    unsigned selected = 0;
    // The proposed file name for the choices' selected items, written into the name field whenever
    // this choice changes; none: the choice leaves the name alone.
    std::function<std::string(const std::vector<unsigned>& selected)> nameFor;
    // The same with the name in the field now, for a choice that keeps what the user typed.
    std::function<std::string(const std::string& current, const std::vector<unsigned>& selected)> renameFor;
  };
  struct Options {
    std::string title, message, name, filterName, suffix;
    std::optional<std::filesystem::path> folder;
    std::vector<Choice> choices;
  };
  // The file chosen and the selected item of each choice; none when the user cancelled.
  struct Result {
    std::filesystem::path file;
    std::vector<unsigned> selected;
  };
  using Answer = std::function<void(std::optional<Result>)>;

  // Shows the dialog on `parent`. Answers on a later turn of the main loop.
  static ChoicesSaveDialog& show(Gtk::Window& parent, Options options, Answer answer);
  // The dialog shown now, for the window tests; none when there is none.
  static ChoicesSaveDialog* shown();

  Gtk::Window& window() { return window_; }
  Gtk::FileChooserWidget& chooser() { return *chooser_; }
  Gtk::DropDown& popup(std::size_t i) { return *popups_.at(i); }
  Gtk::Button& saveButton() { return save_; }
  Gtk::Button& cancelButton() { return cancel_; }

  ~ChoicesSaveDialog();
  ChoicesSaveDialog(const ChoicesSaveDialog&) = delete;
  ChoicesSaveDialog& operator=(const ChoicesSaveDialog&) = delete;

 private:
  ChoicesSaveDialog(Gtk::Window& parent, Options options, Answer answer);
  std::vector<unsigned> selected() const;
  void finish(bool accepted);

  Options options_;
  Answer answer_;
  Gtk::Window window_;
  Gtk::Box box_{Gtk::Orientation::VERTICAL, 8};
  // Made by GTK itself and owned by the box: a widget of gtkmm's derived type is not cleaned up
  // whole when it goes, and its folder's monitor then calls into freed memory when files appear there.
  Gtk::FileChooserWidget* chooser_;
  Gtk::Label message_;
  Gtk::Grid grid_;
  std::vector<std::unique_ptr<Gtk::Label>> labels_;
  std::vector<std::unique_ptr<Gtk::DropDown>> popups_;
  Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 8};
  Gtk::Button cancel_{"Cancel"}, save_{"Save"};
  bool finished_ = false;
};

}  // namespace quova
