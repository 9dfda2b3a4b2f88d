/*
 * Turns a choice from the layout menu into a change across every open window, then sets the radio
 * marks again.
 */
#include "app/layout/LayoutMenu.hpp"

#include "app/document/Doc.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/Commands.hpp"

namespace quova::LayoutMenu {

std::vector<LayoutController*> openWindows(AppServices& app) {
  std::vector<LayoutController*> out;
  for (const auto& doc : app.docs()) out.push_back(&doc->layout());
  return out;
}

void perform(AppDelegate& app, LayoutChoice choice, const std::string& value) {
  switch (choice) {
    case LayoutChoice::sheetsPlacement:
      LayoutController::setSheetsPlacement(value, openWindows(app));
      break;
    case LayoutChoice::overlayPanels:
      LayoutController::chooseOverlay(value, openWindows(app));
      break;
  }
  // The marks are read back from the settings, so this has to come after the change above. Without
  // a menu bar there is nothing to mark, and the choice still holds.
  if (auto* bar = app.menus().bar()) refresh(*bar);
}

void refresh(MainMenuBar& bar) {
  bar.setChoice(Commands::placeSheets.id, Settings::sheetsPlacement());
  bar.setChoice(Commands::overlayPanels.id, Settings::overlayPanels());
}

}  // namespace quova::LayoutMenu
