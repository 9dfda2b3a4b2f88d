#pragma once
// The revision dialog: an alert with the Number, Date and Description form, "Add" (the default) and
// "Cancel". The description field takes the keyboard first; Add hands on the entry (the three texts,
// trimmed, empty ones too), Cancel or closing the window hands on nothing.
//
// Main thread. It shows on `parent` (none: application-modal); the caller keeps it until it ends and
// releases it on a later turn of the main loop.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "core/foundation/FormStyle.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

class Sheet;

class RevisionDialog {
 public:
  // `text` is the informative text (none when empty). `done` runs once with the entry on Add.
  RevisionDialog(Gtk::Window* parent, const std::string& title, const std::string& text, const std::string& suggested,
                 std::function<void(const Json& entry)> done);
  ~RevisionDialog();
  RevisionDialog(const RevisionDialog&) = delete;
  RevisionDialog& operator=(const RevisionDialog&) = delete;

  // The Number / Date / Description form of the revision dialogs, on a grid of `style`.
  static Gtk::Widget& form(const FormStyle& style, Gtk::Entry& number, Gtk::Entry& date, Gtk::Entry& description);

  // Runs `release` once a click that ended a dialog can no longer become a double click: a button
  // released sooner would leave GTK's double-click timer running on a controller that is gone.
  static void releaseLater(std::function<void()> release);

  void begin();
  // Called once when the dialog has ended, whatever the answer.
  std::function<void()> onEnded;

  Sheet& window() { return *sheet_; }
  Gtk::Entry& number() { return *number_; }
  Gtk::Entry& date() { return *date_; }
  Gtk::Entry& description() { return *description_; }
  Gtk::Button& addButton() { return *add_; }
  Gtk::Button& cancelButton() { return *cancel_; }

 private:
  std::function<void(const Json&)> done_;
  Gtk::Entry* number_ = nullptr;
  Gtk::Entry* date_ = nullptr;
  Gtk::Entry* description_ = nullptr;
  Gtk::Button* add_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  std::unique_ptr<Sheet> sheet_;
};

}  // namespace quova
