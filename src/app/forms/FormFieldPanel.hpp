#pragma once
// The read-only summary of the form field being edited on the sheet, laid over the Properties pane
// while the field has the focus and no markup is selected: the field's name, its type, value,
// choices, flags, scripts and sheet, and a hint on how to type into it. Made by the window's forms
// feature the first time a field gets the focus; hidden, never removed, afterwards. Main thread only.
#include <gtkmm.h>

#include <string>
#include <utility>
#include <vector>

#include "app/foundation/PaneView.hpp"
#include "core/forms/FieldSummary.hpp"

namespace quova {

class CaptionField;

class FormFieldPanel : public PaneView {
 public:
  FormFieldPanel();
  ~FormFieldPanel() override;

  // Fills the panel from a field dictionary; `sheetLabel` gives the text of a sheet index.
  void show(const Json& field, const forms::SheetLabel& sheetLabel);

  // What the panel shows, for tests and captures.
  std::string titleText() const;
  std::vector<std::pair<std::string, std::string>> rowTexts() const;
  std::string noteText() const;

 private:
  void row(const std::string& label, const std::string& value, bool strong);

  CaptionField* caption_ = nullptr;
  Gtk::Label* title_ = nullptr;
  Gtk::Grid* grid_ = nullptr;
  Gtk::Label* note_ = nullptr;
  std::vector<std::pair<Gtk::Label*, Gtk::Label*>> rows_;
};

}  // namespace quova
