#pragma once
// The Properties pane: the selected markups' properties, or the current tool's style.
#include <gtkmm.h>

#include "core/foundation/Json.hpp"

namespace quova {

class InspectorController {
 public:
  InspectorController();
  Gtk::Widget& view() { return view_; }
  Json columnDefs = Json::array();
  void show(const Json& records, const std::string& tool, const std::string& scaleName);

 private:
  Gtk::Box view_{Gtk::Orientation::VERTICAL};
  Gtk::Label heading_;
  Gtk::Label summary_;
};

}  // namespace quova
