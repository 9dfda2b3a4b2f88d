#include "app/layout/OptionsBar.hpp"

namespace quova {

OptionsBar::OptionsBar(Mode mode)
    : Gtk::Box(mode == Mode::row ? Gtk::Orientation::HORIZONTAL : Gtk::Orientation::VERTICAL, 8), mode_(mode) {
  add_css_class("options-bar");
  summary_.set_margin_start(rowInset);
  summary_.set_xalign(0);
  append(summary_);
  set_visible(false);
}

void OptionsBar::update(const std::string& tool, const Json& selection, const Json&, bool) {
  const size_t n = selection.is_array() ? selection.size() : 0;
  if (n > 0) summary_.set_text(std::to_string(n) + (n == 1 ? " markup" : " markups"));
  else summary_.set_text(tool == "select" ? "" : tool);
  set_visible(!suppressed && (n > 0 || tool != "select"));
}

}  // namespace quova
