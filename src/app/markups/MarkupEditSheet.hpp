#pragma once
// The edit sheet a double click on a Markups List row opens: the markup's subject, its comments and
// one field per custom column (a formula column as read-only text), with Save and Cancel. Save hands
// the change to its owner, which sends it to the engine as one edit; Cancel changes nothing. A locked
// markup is shown read-only, with Save off.
//
// Main thread. The owner keeps the sheet until `onEnd` has run and releases it on a later turn.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/markups/MarkupEditForm.hpp"

namespace quova {

class FormGrid;
class ListAlert;

class MarkupEditSheet {
 public:
  // Why Save is off on a locked markup.
  static constexpr const char* lockedNote = "This markup is locked: unlock it in Properties to change it.";

  MarkupEditSheet(Gtk::Window* parent, MarkupEditForm::Form form);
  ~MarkupEditSheet();
  MarkupEditSheet(const MarkupEditSheet&) = delete;
  MarkupEditSheet& operator=(const MarkupEditSheet&) = delete;

  // Called once when the sheet ends: with what was typed on Save, with none on Cancel.
  std::function<void(std::optional<MarkupEditForm::Typed> typed)> onEnd;
  // Shows the sheet with the keyboard in the subject field.
  void begin();

  const MarkupEditForm::Form& form() const { return form_; }
  ListAlert& alert() { return *alert_; }
  Gtk::Entry& subjectField() { return *subject_; }
  Gtk::TextView& commentsField() { return *comments_; }
  // The field of a custom column: an entry, or a label for a formula column; none for another key.
  Gtk::Widget* columnField(const std::string& key) const;
  // What the fields hold now.
  MarkupEditForm::Typed typed() const;

 private:
  MarkupEditForm::Form form_;
  Gtk::Entry* subject_ = nullptr;
  Gtk::TextView* comments_ = nullptr;
  std::map<std::string, Gtk::Widget*> columns_;
  std::unique_ptr<FormGrid> grid_;
  std::unique_ptr<ListAlert> alert_;
};

}  // namespace quova
