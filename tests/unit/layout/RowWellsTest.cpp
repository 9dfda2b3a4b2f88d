#include <gtest/gtest.h>

#include "core/layout/RowWells.hpp"

namespace quova::RowWells {
namespace {

bool same(const ToolbarBand::Rect& a, const ToolbarBand::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Cells of 24 at 3 apart from 1.5, groups parted by a 1-point spacer: the row as it lays out.
std::vector<std::vector<Member>> row(const std::vector<int>& sizes, double y = 2) {
  std::vector<std::vector<Member>> groups;
  double x = inset;
  for (int n : sizes) {
    std::vector<Member> g;
    for (int i = 0; i < n; ++i) {
      g.push_back({{x, y, cell, cell}, true});
      x += cell + spacing;
    }
    x += spacerWidth + spacing;
    groups.push_back(g);
  }
  return groups;
}

TEST(RowWells, WellsReachBeyondTheirCellsAndStand4PointsApart) {
  auto wells = wellRects(row({2, 4}));
  ASSERT_EQ(wells.size(), 2u);
  EXPECT_TRUE(same(wells[0], {0, 0, 2 * cell + spacing + 3, 28}));
  EXPECT_EQ(wells[1].x - (wells[0].x + wells[0].width), 4);
  // The last well ends at the row's right edge (the inset after the last cell).
  const double rowWidth = wells[1].x + 1.5 + 4 * cell + 3 * spacing + inset;
  EXPECT_EQ(wells[1].x + wells[1].width, rowWidth);
}

TEST(RowWells, AWellIs28HighOnWholePointsCentredOnItsCells) {
  auto wells = wellRects(row({1}, 2.5));  // cells' middle at 14.5
  ASSERT_EQ(wells.size(), 1u);
  EXPECT_EQ(wells[0].height, 28);
  EXPECT_EQ(wells[0].y, 1);  // 0.5 rounds away from zero
}

TEST(RowWells, AGroupWithNoShownCellDrawsNoWell) {
  auto groups = row({2, 4, 1});
  groups[1][0].shown = false;
  groups[1][3].shown = false;
  groups[1][1].shown = false;
  groups[1][2].frame.width = 0;  // laid out at no width
  auto wells = wellRects(groups);
  ASSERT_EQ(wells.size(), 2u);
  EXPECT_EQ(wells[1].x, groups[2][0].frame.x - 1.5);
  EXPECT_TRUE(wellRects({}).empty());
}

TEST(RowWells, FullWidthCountsCollapsibleCellsButNotOtherHiddenOnes) {
  std::vector<Arranged> views{
      {24, 24, false, false},  // shown
      {0, 1, false, false},    // spacer: no fitting width, its frame counts
      {24, 0, true, true},     // hidden by compact mode: counts
      {24, 0, true, false},    // hidden for another reason: does not
  };
  EXPECT_EQ(fullWidth(views), 24 + 1 + 24 + 2 * spacing + 2 * inset);
  EXPECT_EQ(fullWidth({}), 2 * inset);
}

TEST(RowWells, FitTipAndMenu) {
  EXPECT_EQ(fitTip("Ctrl+0", "Ctrl+1", "Ctrl+2"),
            "Fit Page (Ctrl+0); Alt-click: Fit Width (Ctrl+1); right-click: Actual Size (Ctrl+2)");
  ASSERT_EQ(fitMenu().size(), 3u);
  EXPECT_EQ(fitMenu()[0].title, "Fit Page");
  EXPECT_EQ(fitMenu()[1].command, "fitWidth");
  EXPECT_EQ(fitMenu()[2].title, "Actual Size");
  EXPECT_EQ(fitMenu()[2].command, "actualSize");
}

}  // namespace
}  // namespace quova::RowWells
