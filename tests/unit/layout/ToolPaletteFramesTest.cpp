/*
 * Checks where the floating tool palette first appears, when its frame is changed to fit new
 * content, and how the tools are split into grid rows.
 */
#include <gtest/gtest.h>

#include "core/layout/ToolPaletteFrames.hpp"

namespace quova {
namespace {

TEST(ToolPaletteFrames, TheFirstPlaceIsBesideTheWindowAndNeverOffTheScreen) {
  using R = ToolPaletteFrames::Rect;
  // The palette's right edge stays 8 points left of the window: 300 - 230 - 8 = 62. With the
  // window at 100 the same sum is -138, which is raised to 0.
  auto at300 = ToolPaletteFrames::firstPlace(R{300, 120, 1200, 800}, 230, 500);
  EXPECT_EQ(62.0, at300.x);
  EXPECT_EQ(120.0, at300.y) << "top level with the window's";
  EXPECT_EQ(0.0, ToolPaletteFrames::firstPlace(R{100, 50, 1200, 800}, 230, 500).x);
  auto none = ToolPaletteFrames::firstPlace(std::nullopt, 230, 500);
  EXPECT_EQ(0.0, none.x);
  EXPECT_EQ(0.0, none.y);
}

TEST(ToolPaletteFrames, RefittingKeepsTheTopLeftCorner) {
  ToolPaletteFrames::Rect frame{40, 60, 230, 500};
  // Differences of 0.4 return nothing, so the caller keeps the frame it has.
  EXPECT_FALSE(ToolPaletteFrames::refit(frame, 230.4, 499.6)) << "within half a point";
  auto taller = ToolPaletteFrames::refit(frame, 230, 620);
  ASSERT_TRUE(taller);
  EXPECT_EQ(40.0, taller->x);
  EXPECT_EQ(60.0, taller->y);
  EXPECT_EQ(620.0, taller->height);
}

TEST(ToolPaletteFrames, GridsHoldFourToolsARowInCatalogueOrder) {
  // Five rows with two tools in the last make 18, and three rows with three in the last make 11.
  auto markup = ToolPaletteFrames::gridRows(ToolPaletteFrames::markupGridIds());
  ASSERT_EQ(5u, markup.size());
  EXPECT_EQ((std::vector<std::string>{"select", "pan", "rect", "ellipse"}), markup[0]);
  EXPECT_EQ((std::vector<std::string>{"stamp", "edittext"}), markup[4]);
  auto measure = ToolPaletteFrames::gridRows(ToolPaletteFrames::measureGridIds());
  ASSERT_EQ(3u, measure.size());
  EXPECT_EQ((std::vector<std::string>{"measureRadius", "calibrate", "viewport"}), measure[2]);
  EXPECT_EQ(1u, ToolPaletteFrames::gridRows({"nosuchtool", "rect"}).size());
  EXPECT_EQ(214, ToolPaletteFrames::gridWidth);
}

}  // namespace
}  // namespace quova
