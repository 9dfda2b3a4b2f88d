/*
 * Inserts a submenu of two thumbnail size commands among a menu node's children, finding the place
 * by another item's title, so renaming that item would move the submenu to the end.
 */
#include "core/navigation/ThumbnailMenu.hpp"

#include <algorithm>

namespace quova::navigation {

void addThumbnailItems(MenuNode& view) {
  MenuNode sheets = MenuNode::submenu("Sheets", {MenuNode::item("Larger Thumbnails", "largerThumbnails"),
                                                 MenuNode::item("Smaller Thumbnails", "smallerThumbnails")});
  auto at = std::find_if(view.children.begin(), view.children.end(),
                         [](const MenuNode& n) { return n.title == "Panels Overlay the Drawing"; });
  view.children.insert(at, std::move(sheets));
}

}  // namespace quova::navigation
