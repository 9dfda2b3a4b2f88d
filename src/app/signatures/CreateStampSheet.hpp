#pragma once
// The Create Stamp sheet on a document window: a title, an optional subtitle, the fields the drawing
// fills in each time the stamp is placed, its frame's shape and its colour. "Create" adds the stamp to
// the tool chest (set "Stamps", under "My Stamps" in Tools ▸ Stamps) and arms it at once. When the firm's
// standard locks stamps, the sheet only says so.
#include <gtkmm.h>

#include <array>
#include <memory>

#include "core/signatures/Stamps.hpp"

namespace quova {

class Doc;
class FormGrid;
class ListAlert;
class PopUpChoice;

class CreateStampSheet {
 public:
  // Shows the sheet (or the lock's explanation) on the document's window; one per application.
  static void show(Doc& doc);
  static CreateStampSheet* shown();

  ~CreateStampSheet();
  CreateStampSheet(const CreateStampSheet&) = delete;
  CreateStampSheet& operator=(const CreateStampSheet&) = delete;

  Gtk::Entry& title() { return title_; }
  Gtk::Entry& subtitle() { return subtitle_; }
  Gtk::CheckButton& field(std::size_t index) { return fields_[index]; }
  PopUpChoice& shape() { return *shape_; }
  PopUpChoice& colour() { return *colour_; }
  ListAlert& alert() { return *alert_; }
  // What the form holds now.
  Stamps::Form form() const;

 private:
  explicit CreateStampSheet(Doc& doc);
  void ended(int response);

  std::weak_ptr<Doc> doc_;
  std::unique_ptr<FormGrid> grid_;
  Gtk::Entry title_, subtitle_;
  std::array<Gtk::CheckButton, Stamps::fields.size()> fields_;
  PopUpChoice* shape_ = nullptr;
  PopUpChoice* colour_ = nullptr;
  std::unique_ptr<ListAlert> alert_;
};

}  // namespace quova
