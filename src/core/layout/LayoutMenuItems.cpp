/*
 * Adds the layout choices to a menu node and supplies the fallback for an item that hands over no
 * value.
 */
#include "core/layout/LayoutMenuItems.hpp"

#include "core/shell/Commands.hpp"

namespace quova::layout {

namespace {
// Items of one group share the same command id, so the parameter alone tells the action which was
// chosen; without it every item would mean the default.
MenuNode choice(const char* title, const Command& command, const char* value) {
  MenuNode item = MenuNode::item(title, command.id);
  item.parameter = value;
  return item;
}
}  // namespace

void addLayoutItems(MenuNode& view) {
  view.children.push_back(MenuNode::separator());
  view.children.push_back(choice("Sheets at Left", Commands::placeSheets, "left"));
  view.children.push_back(choice("Sheets at Bottom", Commands::placeSheets, "bottom"));
  view.children.push_back(MenuNode::submenu("Panels Overlay the Drawing",
                                            {choice("Automatic", Commands::overlayPanels, "auto"),
                                             choice("Always", Commands::overlayPanels, "always"),
                                             choice("Never", Commands::overlayPanels, "never")}));
  view.children.push_back(MenuNode::separator());
}

// Only an absent value falls back; an unknown or empty string passes through unchanged.
std::string placementChoice(const std::optional<std::string>& value) { return value.value_or("bottom"); }

std::string overlayChoice(const std::optional<std::string>& value) { return value.value_or("auto"); }

}  // namespace quova::layout
