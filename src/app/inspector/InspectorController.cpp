#include "app/inspector/InspectorController.hpp"

namespace quova {

InspectorController::InspectorController() {
  view_.add_css_class("pane");
  heading_.set_text("Properties");
  heading_.set_xalign(0);
  heading_.set_margin(10);
  heading_.add_css_class("heading");
  summary_.set_xalign(0);
  summary_.set_margin_start(10);
  view_.append(heading_);
  view_.append(summary_);
}

void InspectorController::show(const Json& records, const std::string& tool, const std::string& scaleName) {
  const size_t n = records.is_array() ? records.size() : 0;
  if (n > 0) summary_.set_text(std::to_string(n) + " selected");
  else summary_.set_text("Tool: " + tool + (scaleName.empty() ? "" : "  \u00B7  " + scaleName));
}

}  // namespace quova
