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


// A picture is smoothed as the engine's renderer smooths it: while none of its pixels comes out larger
// than 4/3 of a stage pixel either way, whatever its turn or slant.
TEST(FirstSheetFrame, PicturesAreSmoothedAsTheEngineSmoothsThem) {
  struct Case {
    const char* name;
    double xx, yx, xy, yy;
    int scale;
    bool smoothed;
  };
  const double turn = std::sqrt(0.5);
  const Case cases[] = {
      {"drawn at its own size", 1, 0, 0, 1, 1, true},
      {"shrunk", 0.25, 0, 0, 0.3, 1, true},
      {"enlarged to exactly 4/3", 4.0 / 3, 0, 0, 4.0 / 3, 1, true},
      {"enlarged past 4/3 across only", 1.384, 0, 0, 0.985, 1, false},
      {"enlarged past 4/3 down only, flipped as a sheet is", 1, 0, 0, -1.5, 1, false},
      {"enlarged past 4/3, turned a quarter", 0, 1.5, -1.5, 0, 1, false},
      {"shrunk, turned an eighth", 0.9 * turn, 0.9 * turn, -0.9 * turn, 0.9 * turn, 1, true},
      {"slanted past 4/3", 1, 0, 1, 1, 1, false},
      {"enlarged past 4/3 on a screen of two pixels to one", 2.5, 0, 0, 2.5, 2, true},
      {"enlarged past 8/3 on a screen of two pixels to one", 2.8, 0, 0, 2.8, 2, false},
      {"without area", 0, 0, 0, 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(firstsheet::smoothsPicture(c.xx, c.yx, c.xy, c.yy, c.scale), c.smoothed);
  }
}

// The stage a launch renders its first sheet for ahead of its window: the window less what the stage
// left of it last time, and the whole window when that is unknown, unreadable or would leave nothing.
TEST(FirstSheetFrame, TheStageAheadIsTheWindowLessItsRememberedChrome) {
  firstsheet::StageChrome chrome;
  chrome.width = 520;
  chrome.height = 140;
  chrome.insets = {0, 0, 12, 40};
  chrome.scale = 2;
  const auto kept = firstsheet::stageChromeFrom(firstsheet::toJson(chrome));
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, chrome);
  struct Case {
    const char* name;
    std::optional<Json> value;
    int width, height;  // of the stage rendered for, in a window of 1400 × 900
    int scale;
  };
  const Case cases[] = {
      {"remembered", firstsheet::toJson(chrome), 880, 760, 2},
      // Nothing usable remembered: the stage the default layout leaves.
      {"nothing remembered", std::nullopt, 1400 - 301, 900 - 278, 1},
      {"not an object", Json("880x760"), 1400 - 301, 900 - 278, 1},
      {"a side missing", Json{{"width", 520}, {"height", 140}, {"scale", 1}, {"insets", Json{{"left", 0}}}}, 1400 - 301, 900 - 278, 1},
      {"a negative size", Json{{"width", -5}, {"height", 140}, {"scale", 1}, {"insets", firstsheet::toJson(chrome)["insets"]}}, 1400 - 301, 900 - 278, 1},
      {"a scale of zero", Json{{"width", 520}, {"height", 140}, {"scale", 0}, {"insets", firstsheet::toJson(chrome)["insets"]}}, 1400 - 301, 900 - 278, 1},
      {"chrome as large as the window", Json{{"width", 1400}, {"height", 140}, {"scale", 1}, {"insets", firstsheet::toJson(chrome)["insets"]}}, 1400, 900, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto stage = firstsheet::aheadStage(1400, 900, firstsheet::stageChromeFrom(c.value));
    EXPECT_EQ(stage.width, c.width);
    EXPECT_EQ(stage.height, c.height);
    EXPECT_EQ(stage.scale, c.scale);
    EXPECT_EQ(stage.insets.bottom, c.scale == 2 ? 40 : 0);
  }
  // A window too small for the default layout's bars is rendered for whole, as it shows.
  const auto small = firstsheet::aheadStage(280, 250, std::nullopt);
  EXPECT_EQ(small.width, 280);
  EXPECT_EQ(small.height, 250);
}

}  // namespace
}  // namespace quova
