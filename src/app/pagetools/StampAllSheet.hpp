#pragma once
// Document ▸ Apply Stamp to Every Sheet…: which stamp (the one selected on the drawing, or a stamp of
// the library or the user's own, each with its colour), which sheets, and where each copy goes. Apply
// asks the engine for one copy per sheet, as one undo step, and tells the user when none was added.
//
// Main thread. Holds its document weakly.
#include <gtkmm.h>

#include <memory>
#include <optional>

#include "app/pagetools/PageToolSheet.hpp"
#include "core/foundation/Json.hpp"
#include "core/pagetools/PageTools.hpp"
#include "core/pagetools/StampAllChoices.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;

class StampAllSheet : public PageToolSheet {
 public:
  static std::shared_ptr<StampAllSheet> make(Doc& doc);
  ~StampAllSheet() override;

  PopUpChoice& stamp() { return *stamp_; }
  PopUpChoice& scope() { return *scope_; }
  PopUpChoice& position() { return *position_; }
  PopUpChoice& margin() { return *margin_; }
  Gtk::Button& applyButton() { return *apply_; }
  void apply();

 private:
  explicit StampAllSheet(Doc& doc);
  void build(Doc& doc);
  void changed();
  bool selectedChosen() const;

  PageTools::SheetScope sheets_;
  std::vector<StampAll::StampItem> items_;
  PopUpChoice* stamp_ = nullptr;
  PopUpChoice* scope_ = nullptr;
  PopUpChoice* position_ = nullptr;
  PopUpChoice* margin_ = nullptr;
  Gtk::Button* apply_ = nullptr;
  std::unique_ptr<FormGrid> grid_;
};

}  // namespace quova
