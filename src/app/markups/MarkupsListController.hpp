#pragma once
// The Markups List pane: the document's markups, one row each.
#include <gtkmm.h>

#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class MarkupsListController {
 public:
  MarkupsListController();
  Gtk::Widget& view() { return view_; }
  void setMarkups(const Json& markups);
  void select(const std::vector<std::string>& ids) { selected_ = ids; }
  size_t rowCount() const { return rows_; }

 private:
  Gtk::Box view_{Gtk::Orientation::VERTICAL};
  Gtk::Label heading_;
  Gtk::Label summary_;
  size_t rows_ = 0;
  std::vector<std::string> selected_;
};

}  // namespace quova
