/*
 * Checks how the toolbar band decides which cells stay when its width shrinks. Row turns the
 * catalogue's cells into parallel vectors of widths and priorities, and settle() returns which
 * indices are kept and whether the More button shows. Cells with the lowest priority leave first,
 * and the tools that left are then listed by overflow(). The remaining tests cover the zoom titles
 * and preset calls and the background drawn behind a group of tools.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/layout/ToolbarBand.hpp"

namespace quova {
namespace {

using BandKind = ToolbarBand::Kind;

constexpr double spacing = 3;

// The band's cells with the widths the band gives them: 28 for a button, 1 for a separator.
struct Row {
  // Index i means the same cell in widths, priorities, Settled::kept and ToolbarBand::cells(); the
  // helpers below depend on that.
  std::vector<double> widths;
  std::vector<int> priorities;
  std::size_t more = 0, moreSeparator = 0;
  Row() {
    const auto& cells = ToolbarBand::cells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const auto& c = cells[i];
      widths.push_back(c.kind == BandKind::tool || c.kind == BandKind::more ? 28 : c.kind == BandKind::spacer ? 0 : 1);
      priorities.push_back(c.priority);
      if (c.kind == BandKind::more) more = i;
      if (c.kind == BandKind::moreSeparator) moreSeparator = i;
    }
  }
  // The width the row needs with every tool, and the More button when asked.
  double full(bool withMore) const {
    double used = 0;
    int n = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      // More and its separator are counted by the flag and not by priority, since More's own
      // priority is 0.
      const bool in = (i == more || i == moreSeparator) ? withMore : priorities[i] > 0;
      if (!in) continue;
      // The gap goes before each counted cell but the first, so two buttons need 28 + 3 + 28 = 59.
      used += widths[i] + (n++ ? spacing : 0);
    }
    return used;
  }
  ToolbarBand::Settled settle(double available) const {
    return ToolbarBand::settle(widths, priorities, available, spacing, more, moreSeparator);
  }
  // Cells without an id are skipped, so separators that left do not appear in the result.
  std::vector<std::string> detached(const ToolbarBand::Settled& s) const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.kept.size(); ++i)
      if (!s.kept[i] && !ToolbarBand::cells()[i].id.empty()) out.push_back(ToolbarBand::cells()[i].id);
    return out;
  }
};

TEST(ToolbarBand, CellsAndPrioritiesFollowTheCatalogue) {
  const auto& cells = ToolbarBand::cells();
  ASSERT_EQ(35u, cells.size()) << "29 tools, 3 separators, More, its separator and the spacer";
  EXPECT_EQ("select", cells[0].id);
  EXPECT_EQ(1000, cells[0].priority);
  EXPECT_EQ(BandKind::separator, cells[2].kind);
  EXPECT_EQ(1000, cells[2].priority);
  EXPECT_EQ(320, ToolbarBand::priority("rect"));
  EXPECT_EQ(305, ToolbarBand::priority("edittext"));
  // A separator ranks one above the first tool of its group, here rect at 320, so it outlasts the
  // whole group. The 16 markup tools run from 320 down to 305 and the 11 measuring tools from 260
  // down to 250, so the measuring tools leave first, starting from the last.
  EXPECT_EQ(321, cells[19].priority) << "the separator after the markup tools";
  EXPECT_EQ(260, ToolbarBand::priority("measureLength"));
  EXPECT_EQ(250, ToolbarBand::priority("viewport"));
  EXPECT_EQ(261, cells[31].priority) << "the separator after the measuring tools";
  EXPECT_EQ(0, cells[32].priority);
  EXPECT_EQ(BandKind::more, cells[32].kind);
  EXPECT_EQ(1000, ToolbarBand::priority("pan"));
  int palette = 0;
  for (const auto& c : cells) palette += c.palette;
  EXPECT_EQ(29, palette) << "27 tools and two separators leave for the palette";
}

// Showing More costs its button, its separator and two gaps: 28 + 1 + 6 = 35 points. One point
// short therefore means freeing 36, and as a tool frees 31, two tools leave instead of one.
TEST(ToolbarBand, ToolsGiveWayInOrderAndTheMoreButtonTakesItsRoom) {
  const Row row;
  struct Case {
    const char* what;
    double available;
    std::vector<std::string> detached;
    bool more;
  };
  // What one tool gives back when it leaves: its width and one gap.
  const double step = 28 + spacing;
  const double withMore = row.full(true);
  const std::vector<Case> cases{
      {"room for everything", row.full(false), {}, false},
      {"one point short", row.full(false) - 1, {"calibrate", "viewport"}, true},
      {"three tools out", withMore - 3 * step, {"measureRadius", "calibrate", "viewport"}, true},
      {"every measuring tool out, the separator next",
       withMore - 11 * step - 1 - spacing,
       {"measureLength", "measurePolylength", "measureArea", "measurePerimeter", "measureCount", "measureVolume",
        "dynamicfill", "measureAngle", "measureRadius", "calibrate", "viewport"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto settled = row.settle(c.available);
    EXPECT_EQ(c.more, settled.moreShown);
    EXPECT_EQ(c.detached, row.detached(settled));
    EXPECT_EQ(c.more, settled.kept[row.more]);
  }
  // The separator of the measuring group leaves after its last tool, before any markup tool.
  auto sepOut = row.settle(withMore - 11 * step - 1 - spacing);
  EXPECT_FALSE(sepOut.kept[31]);
  EXPECT_TRUE(sepOut.kept[19]);
  // Widening gives the tools back: with the full width the More button goes again.
  EXPECT_FALSE(row.settle(row.full(false)).moreShown);
}

TEST(ToolbarBand, TheMoreMenuListsTheLeftToolsInCatalogueOrder) {
  EXPECT_EQ((std::vector<std::string>{"measureRadius", "calibrate", "viewport"}),
            ToolbarBand::overflow({"viewport", "calibrate", "measureRadius"}, false));
  // "select" and the empty id are dropped: neither belongs in the More menu, even when handed in.
  EXPECT_EQ((std::vector<std::string>{"edittext", "measureLength"}),
            ToolbarBand::overflow({"measureLength", "edittext", "select", ""}, false));
  EXPECT_TRUE(ToolbarBand::overflow({"viewport"}, true).empty()) << "nothing while the palette is out";
}

TEST(ToolbarBand, PaletteModeKeepsTheToolsOut) {
  Row row;
  // Priority 0 takes a cell out of the row altogether. Such a tool is not kept, but it does not
  // count as pushed out either, so More stays hidden.
  for (std::size_t i = 0; i < row.priorities.size(); ++i)
    if (ToolbarBand::cells()[i].palette) row.priorities[i] = 0;
  auto settled = row.settle(100);
  EXPECT_FALSE(settled.moreShown);
  EXPECT_TRUE(settled.kept[0]);
  EXPECT_FALSE(settled.kept[3]);
}

// Percentages are rounded, with 12.5 going up to 13. Zero, negative and non-finite factors have no
// title, nor has 1e300, which is finite but whose percentage no integer type could hold.
TEST(ToolbarBand, ZoomTitles) {
  struct Case {
    double factor;
    std::optional<std::string> title;
  };
  const Case cases[] = {
      {1.0, "100%"},          {0.995, "100%"},     {0.125, "13%"},
      {0.333, "33%"},         {2.5, "250%"},       {0.0, std::nullopt},
      {-1.0, std::nullopt},   {std::nan(""), std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt}, {1e300, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(c.title, ToolbarBand::zoomTitle(c.factor));
  }
}

// The factor is written with at least one decimal, so 100 gives 1.0 and not 1.
TEST(ToolbarBand, ZoomPresetsCallTheEngineWithTheirFactor) {
  EXPECT_EQ((std::vector<int>{25, 50, 75, 100, 150, 200, 400, 800}), ToolbarBand::zoomPresets());
  EXPECT_EQ("window.quova.zoomTo(1.0)", ToolbarBand::zoomPresetCall(100));
  EXPECT_EQ("window.quova.zoomTo(0.25)", ToolbarBand::zoomPresetCall(25));
  EXPECT_EQ("window.quova.zoomTo(1.5)", ToolbarBand::zoomPresetCall(150));
  EXPECT_EQ("window.quova.zoomTo(8.0)", ToolbarBand::zoomPresetCall(800));
}

TEST(ToolbarBand, AWellSpansItsKeptMembers) {
  EXPECT_FALSE(ToolbarBand::wellRect({}).has_value()) << "a well whose members all left draws nothing";
  // The well reaches 1.5 points past its members at each side and 2 above and below: x is 8 - 1.5
  // and the width 28 + 3. Two members span 8 to 67, so 59 + 3 = 62.
  auto one = ToolbarBand::wellRect({{8, 6, 28, 28}});
  ASSERT_TRUE(one);
  EXPECT_EQ(6.5, one->x);
  EXPECT_EQ(31.0, one->width);
  EXPECT_EQ(4.0, one->y);
  EXPECT_EQ(32.0, one->height);
  auto two = ToolbarBand::wellRect({{8, 6, 28, 28}, {39, 6, 28, 28}});
  EXPECT_EQ(62.0, two->width);
}

}  // namespace
}  // namespace quova
