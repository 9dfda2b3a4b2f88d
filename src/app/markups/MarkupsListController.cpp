#include "app/markups/MarkupsListController.hpp"

namespace quova {

MarkupsListController::MarkupsListController() {
  view_.add_css_class("pane");
  heading_.set_text("Markups");
  heading_.set_xalign(0);
  heading_.set_margin(10);
  heading_.add_css_class("heading");
  summary_.set_xalign(0);
  summary_.set_margin_start(10);
  view_.append(heading_);
  view_.append(summary_);
  setMarkups(Json::array());
}

void MarkupsListController::setMarkups(const Json& markups) {
  rows_ = markups.is_array() ? markups.size() : 0;
  summary_.set_text(rows_ == 0 ? "No markups" : std::to_string(rows_) + (rows_ == 1 ? " markup" : " markups"));
}

}  // namespace quova
