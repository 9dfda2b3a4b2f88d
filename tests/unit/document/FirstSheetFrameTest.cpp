#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/document/FirstSheetFrame.hpp"

namespace quova {
namespace {

struct FirstSheetFrameCase {
  const char* name;
  double stageWidth, stageHeight, sheetWidth, sheetHeight;
  firstsheet::Insets insets;
  int x, y, width, height;
};

TEST(FirstSheetFrame, FitsTheWholeSheetWhereTheEngineShowsIt) {
  const FirstSheetFrameCase cases[] = {
      {"wide sheet held by the width", 1000, 800, 1000, 500, {}, 16, 16, 968, 484},
      {"tall sheet held by the height", 1000, 800, 500, 1000, {}, 308, 16, 384, 768},
      {"an odd pixel left over goes right", 1001, 800, 500, 1000, {}, 309, 16, 384, 768},
      {"floating panels shrink the fit, not the centring", 1000, 800, 1000, 500, {200, 0, 0, 0}, 116, 16, 768, 384},
      {"covered top and bottom", 1000, 800, 500, 1000, {0, 50, 0, 50}, 333, 16, 334, 668},
      {"a stage smaller than the least fit starts at its left edge", 50, 50, 100, 100, {}, 0, 16, 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto frame = firstsheet::frameOf(c.stageWidth, c.stageHeight, c.sheetWidth, c.sheetHeight, c.insets);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->x, c.x);
    EXPECT_EQ(frame->y, c.y);
    EXPECT_EQ(frame->width, c.width);
    EXPECT_EQ(frame->height, c.height);
    EXPECT_NEAR(frame->zoom, c.width / c.sheetWidth, 1.0 / c.sheetWidth);
  }
}

TEST(FirstSheetFrame, NothingForAStageOrASheetWithoutArea) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double sizes[][4] = {{0, 800, 500, 500}, {800, 0, 500, 500}, {800, 800, 0, 500},
                             {800, 800, 500, -1}, {800, 800, nan, 500}, {800, 800, 500, inf}};
  for (const auto& s : sizes) EXPECT_FALSE(firstsheet::frameOf(s[0], s[1], s[2], s[3])) << s[0] << " " << s[2];
}

}  // namespace
}  // namespace quova
