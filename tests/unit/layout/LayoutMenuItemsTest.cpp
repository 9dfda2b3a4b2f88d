/*
 * Compares the layout part of the View menu with a single text listing, so titles, order, nesting,
 * separators and the value each item carries are all fixed together. A second test checks that an
 * item with no value falls back to "bottom" or "auto".
 */
#include <gtest/gtest.h>

#include "core/layout/LayoutMenuItems.hpp"

namespace quova::layout {
namespace {

TEST(LayoutMenuItems, TheViewMenusLayoutChoices) {
  MenuNode view = MenuNode::submenu("View");
  addLayoutItems(view);
  EXPECT_EQ(menuListing(view),
            "----\n"
            "Sheets at Left  [placeSheets left]\n"
            "Sheets at Bottom  [placeSheets bottom]\n"
            "Panels Overlay the Drawing >\n"
            "  Automatic  [overlay auto]\n"
            "  Always  [overlay always]\n"
            "  Never  [overlay never]\n"
            "----\n");
}

TEST(LayoutMenuItems, AnItemWithoutAValueTakesTheDefault) {
  EXPECT_EQ(placementChoice(std::nullopt), "bottom");
  EXPECT_EQ(placementChoice("left"), "left");
  EXPECT_EQ(overlayChoice(std::nullopt), "auto");
  EXPECT_EQ(overlayChoice("never"), "never");
}

}  // namespace
}  // namespace quova::layout
