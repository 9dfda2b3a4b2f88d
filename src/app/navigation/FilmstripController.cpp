#include "app/navigation/FilmstripController.hpp"

namespace quova {

FilmstripController::FilmstripController() {
  view_.add_css_class("filmstrip");
  view_.set_visible(false);
}

void FilmstripController::setRows(std::vector<SheetRow> rows, std::vector<double>) { rows_ = std::move(rows); }

}  // namespace quova
