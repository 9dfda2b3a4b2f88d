#pragma once
// The filmstrip along the bottom of the centre column. Shown when sheets are placed at the bottom.
#include <gtkmm.h>

#include <functional>
#include <vector>

#include "app/navigation/SidebarController.hpp"

namespace quova {

class FilmstripController {
 public:
  static constexpr int leadingInset = 12;
  FilmstripController();
  Gtk::Widget& view() { return view_; }
  std::function<void(long long index)> onSelect;
  void setRows(std::vector<SheetRow> rows, std::vector<double> aspects);
  void setCurrent(long long index) { current_ = index; }
  void clearThumbnails() {}

 private:
  Gtk::Box view_{Gtk::Orientation::HORIZONTAL};
  std::vector<SheetRow> rows_;
  long long current_ = 0;
};

}  // namespace quova
