#pragma once
// Document ▸ Resize Pages…: which sheets, the paper (from the engine's list), the orientation, whether
// the drawing is scaled to fit the paper or keeps its size, and where it sits. Resize sends one edit
// through the page tools' page operation; the sheets selected before stay selected.
//
// Main thread. Holds its document weakly.
#include <gtkmm.h>

#include <memory>

#include "app/pagetools/PageToolSheet.hpp"
#include "core/foundation/Json.hpp"
#include "core/pagetools/PageTools.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;

class ResizeSheet : public PageToolSheet {
 public:
  static std::shared_ptr<ResizeSheet> make(Doc& doc);
  ~ResizeSheet() override;

  PopUpChoice& scope() { return *scope_; }
  PopUpChoice& paper() { return *paper_; }
  PopUpChoice& orientation() { return *orientation_; }
  PopUpChoice& content() { return *content_; }
  PopUpChoice& position() { return *position_; }
  Gtk::Button& resizeButton() { return *resize_; }
  // The resize specification as the pop-ups read now.
  Json spec() const;

 private:
  explicit ResizeSheet(Doc& doc);
  void build(Doc& doc);
  void resize();

  PageTools::SheetScope sheets_;
  PopUpChoice* scope_ = nullptr;
  PopUpChoice* paper_ = nullptr;
  PopUpChoice* orientation_ = nullptr;
  PopUpChoice* content_ = nullptr;
  PopUpChoice* position_ = nullptr;
  Gtk::Button* resize_ = nullptr;
  std::unique_ptr<FormGrid> grid_;
};

}  // namespace quova
