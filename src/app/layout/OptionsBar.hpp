#pragma once
// The options band under the toolbar: the current tool's or selection's options.
#include <gtkmm.h>

#include <string>

#include "core/foundation/Json.hpp"

namespace quova {

class OptionsBar : public Gtk::Box {
 public:
  enum class Mode { row, column };
  static constexpr int rowInset = 12;
  explicit OptionsBar(Mode mode);
  void update(const std::string& tool, const Json& selection, const Json& style, bool readOnly);
  bool suppressed = false;

 private:
  Mode mode_;
  Gtk::Label summary_;
};

}  // namespace quova
