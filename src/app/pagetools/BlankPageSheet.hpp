#pragma once
// Sheets ▸ Insert Blank Page… (also in the Document menu): the size (this sheet's, or a paper of the
// engine's), the orientation (not used for this sheet's size), where the new sheets go and how many.
// Insert sends one edit through the page tools' page operation; the new sheets are then the sheets
// list's selection.
//
// Main thread. Holds its document weakly.
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/pagetools/PageToolSheet.hpp"
#include "core/pagetools/PageTools.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;

class BlankPageSheet : public PageToolSheet {
 public:
  static std::shared_ptr<BlankPageSheet> make(Doc& doc, std::vector<PageTools::Frame> frames);
  ~BlankPageSheet() override;

  PopUpChoice& size() { return *size_; }
  PopUpChoice& orientation() { return *orientation_; }
  PopUpChoice& position() { return *position_; }
  Gtk::Entry& count() { return count_; }
  Gtk::Button& insertButton() { return *insert_; }

 private:
  explicit BlankPageSheet(Doc& doc);
  void build(Doc& doc, const std::vector<PageTools::Frame>& frames);
  void changed();
  void insert();
  std::optional<std::string> sizeKey() const;

  PopUpChoice* size_ = nullptr;
  PopUpChoice* orientation_ = nullptr;
  PopUpChoice* position_ = nullptr;
  Gtk::Entry count_;
  Gtk::Button* insert_ = nullptr;
  std::unique_ptr<FormGrid> grid_;
};

}  // namespace quova
