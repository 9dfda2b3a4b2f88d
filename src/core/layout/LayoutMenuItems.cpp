#include "core/layout/LayoutMenuItems.hpp"

namespace quova::layout {

namespace {
MenuNode choice(const char* title, const char* command, const char* value) {
  MenuNode item = MenuNode::item(title, command);
  item.parameter = value;
  return item;
}
}  // namespace

void addLayoutItems(MenuNode& view) {
  view.children.push_back(MenuNode::separator());
  view.children.push_back(choice("Sheets at Left", placeSheetsCommand, "left"));
  view.children.push_back(choice("Sheets at Bottom", placeSheetsCommand, "bottom"));
  view.children.push_back(MenuNode::submenu("Panels Overlay the Drawing",
                                            {choice("Automatic", overlayCommand, "auto"),
                                             choice("Always", overlayCommand, "always"),
                                             choice("Never", overlayCommand, "never")}));
  view.children.push_back(MenuNode::separator());
}

std::string placementChoice(const std::optional<std::string>& value) { return value.value_or("bottom"); }

std::string overlayChoice(const std::optional<std::string>& value) { return value.value_or("auto"); }

}  // namespace quova::layout
