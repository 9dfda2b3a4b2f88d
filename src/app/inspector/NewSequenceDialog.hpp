#pragma once
// The New Sequence dialog of Tools ▸ Sequence…: a sheet on the document window that names a numbered
// sequence (name, prefix, first value, step with padding, format, text box or callout, and whether the
// tool is kept in the tool chest). "Start" arms the text or callout tool with it, so that each click on
// the sheet places the next numbered box; "Cancel" changes nothing. Every opening starts from the
// defaults ("Door Tag", "D-", 1, 1, 2, "1, 2, 3", "Text box", kept).
//
// Main thread. The sheet keeps itself until it has answered; its answer holds the document weakly.
#include <gtkmm.h>

#include <memory>

#include "core/inspector/SequenceCount.hpp"

namespace quova {

class Doc;
class FormGrid;
class ListAlert;
class PopUpChoice;

class NewSequenceDialog : public std::enable_shared_from_this<NewSequenceDialog> {
 public:
  // Opens the dialog on the document's window; nothing while the window shows another sheet.
  static void open(Doc& doc);
  // The dialog shown on the document's window, if any.
  static NewSequenceDialog* shownOn(const Doc& doc);

  ~NewSequenceDialog();
  NewSequenceDialog(const NewSequenceDialog&) = delete;
  NewSequenceDialog& operator=(const NewSequenceDialog&) = delete;

  // The values as the controls hold them.
  inspector::NewSequence values() const;
  ListAlert& alert() { return *alert_; }
  Gtk::Entry& nameField() { return name_; }
  Gtk::Entry& prefixField() { return prefix_; }
  Gtk::Entry& startField() { return start_; }
  Gtk::Entry& stepField() { return step_; }
  Gtk::Entry& paddingField() { return padding_; }
  PopUpChoice& formatChoice() { return *format_; }
  PopUpChoice& boxChoice() { return *box_; }
  Gtk::CheckButton& keepBox() { return keep_; }

 private:
  explicit NewSequenceDialog(Doc& doc);
  void ended(int response);

  std::weak_ptr<Doc> doc_;
  Gtk::Entry name_, prefix_, start_, step_, padding_;
  PopUpChoice* format_ = nullptr;
  PopUpChoice* box_ = nullptr;
  Gtk::CheckButton keep_{"Keep in Tool Chest"};
  std::unique_ptr<FormGrid> grid_;
  std::unique_ptr<ListAlert> alert_;
  // The dialog keeps itself while it is shown.
  std::shared_ptr<NewSequenceDialog> self_;
};

}  // namespace quova
