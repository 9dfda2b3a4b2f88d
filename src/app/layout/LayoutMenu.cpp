#include "app/layout/LayoutMenu.hpp"

#include "app/document/Doc.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "core/foundation/Settings.hpp"
#include "core/layout/LayoutMenuItems.hpp"

namespace quova::LayoutMenu {

bool handles(std::string_view command) {
  return command == layout::placeSheetsCommand || command == layout::overlayCommand;
}

std::vector<LayoutController*> openWindows(AppDelegate& app) {
  std::vector<LayoutController*> out;
  for (const auto& doc : app.docs()) out.push_back(&doc->layout());
  return out;
}

void perform(AppDelegate& app, std::string_view command, const std::optional<std::string>& value) {
  if (command == layout::placeSheetsCommand)
    LayoutController::setSheetsPlacement(layout::placementChoice(value), openWindows(app));
  else if (command == layout::overlayCommand)
    LayoutController::chooseOverlay(layout::overlayChoice(value), openWindows(app));
  else
    return;
  if (auto* bar = app.menuBar()) refresh(*bar);
}

void refresh(MainMenuBar& bar) {
  bar.setChoice(layout::placeSheetsCommand, Settings::sheetsPlacement());
  bar.setChoice(layout::overlayCommand, Settings::overlayPanels());
}

}  // namespace quova::LayoutMenu
