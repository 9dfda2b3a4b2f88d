/*
 * Follows the size of sheet thumbnails from the stored strip height to the pictures requested for
 * it. The stored height gives the paper height and picture width, stepping moves between fixed
 * sizes and stores the result, and the strip layout turns paper height and aspects into tiles for
 * hit tests, paging and drops. Requests are then checked as script text handed to a fake host,
 * with time driven by a fake scheduler. The stepping test writes to the shared settings store and
 * removes its keys at the end.
 */
#include <gtest/gtest.h>

#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/layout/LayoutMenuItems.hpp"
#include "core/navigation/FilmstripLayout.hpp"
#include "core/navigation/ThumbnailMenu.hpp"
#include "core/navigation/ThumbnailRequests.hpp"
#include "core/navigation/ThumbnailSizes.hpp"
#include "tests/unit/model/ModelFakes.hpp"

namespace quova {
namespace {

TEST(StripGeometry, PaperPaneAndWidthFromTheStoredHeight) {
  struct Case {
    double stored, paper, pane;
    int width;
  };
  // The pane is rounded and held within 104 to 352, and the paper is 32 less: 132.5 gives 133 and
  // 101. The widths agree with 2.2 times the paper, rounded up, so 72 gives 158.4 and then 159.
  // Paper 100 gives 221 rather than 220 because the product in double lands just above 220. A
  // height that is not a number falls back to the smallest pane.
  const Case cases[] = {
      {104, 72, 104, 159}, {128, 96, 128, 212}, {160, 128, 160, 282}, {192, 160, 192, 352}, {240, 208, 240, 458},
      {288, 256, 288, 564}, {352, 320, 352, 704}, {500, 320, 352, 704}, {50, 72, 104, 159}, {132.5, 101, 133, 223},
      {132, 100, 132, 221}, {std::numeric_limits<double>::quiet_NaN(), 72, 104, 159},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripGeometry::thumbHeight(c.stored), c.paper) << c.stored;
    EXPECT_EQ(StripGeometry::height(c.stored), c.pane) << c.stored;
    EXPECT_EQ(StripGeometry::thumbnailWidth(c.stored), c.width) << c.stored;
  }
}

TEST(SheetThumbnailSize, NextSizes) {
  struct Case {
    int direction;
    bool bottom;
    double pane;
    const char* list;
    std::optional<double> paper;
    std::optional<std::string> listSize;
  };
  // At most one of the two results is set: the paper for a strip at the bottom, the list size
  // otherwise. Neither is set at the end of a range. An unknown list size such as "huge" steps as
  // if it were medium.
  const Case cases[] = {
      {1, true, 104, "medium", 96, std::nullopt},  // the default strip: paper 72, larger 96 (stored as the pane 128)
      {-1, true, 104, "medium", std::nullopt, std::nullopt},
      {1, true, 132, "medium", 128, std::nullopt},  // a dragged paper of 100 steps to 128 and to 96
      {-1, true, 132, "medium", 96, std::nullopt},
      {1, true, 352, "medium", std::nullopt, std::nullopt},
      {1, false, 104, "medium", std::nullopt, "large"},
      {-1, false, 104, "medium", std::nullopt, "small"},
      {1, false, 104, "large", std::nullopt, std::nullopt},
      {-1, false, 104, "small", std::nullopt, std::nullopt},
      {1, false, 104, "huge", std::nullopt, "large"},
  };
  for (const auto& c : cases) {
    auto n = SheetThumbnailSize::next(c.direction, c.bottom, c.pane, c.list);
    EXPECT_EQ(n.paper, c.paper) << c.pane << " " << c.direction;
    EXPECT_EQ(n.list, c.listSize) << c.list << " " << c.direction;
  }
}

TEST(SheetThumbnailSize, StepStoresAndAnnouncesOrChangesNothing) {
  // With the sheets at the bottom, a step changes the strip height and not the list size.
  Settings::store().set(SettingsKey::sheetsPlacement, "bottom");
  Settings::setFilmstripHeight(132);
  int posted = 0;
  auto seen = NotificationCenter::defaultCenter().observe(std::string(SheetThumbnailSize::didChange),
                                                          [&](const Notification&) { ++posted; });
  EXPECT_TRUE(SheetThumbnailSize::step(1));
  // Pane 132 means paper 100; the next size up is 128, stored as the pane height 160.
  EXPECT_EQ(Settings::filmstripHeight(), 160);
  Settings::setFilmstripHeight(132);
  EXPECT_TRUE(SheetThumbnailSize::step(-1));
  EXPECT_EQ(Settings::filmstripHeight(), 128);
  Settings::setFilmstripHeight(104);
  EXPECT_FALSE(SheetThumbnailSize::canStep(-1));
  EXPECT_FALSE(SheetThumbnailSize::step(-1));
  EXPECT_EQ(Settings::filmstripHeight(), 104);
  // Two steps succeeded; the refused one must not announce anything.
  EXPECT_EQ(posted, 2);
  // The store is shared by the whole process, so values left here would reach later tests.
  Settings::store().removeObject(SettingsKey::filmstripHeight);
  Settings::store().removeObject(SettingsKey::sheetsPlacement);
}

// Both characters of each key count, so Shift makes no difference. Ctrl is required, and Alt or
// Super alongside it cancels the step.
TEST(SheetThumbnailSize, Keys) {
  struct Case {
    bool ctrl, alt, super;
    char32_t c;
    std::optional<int> step;
  };
  const Case cases[] = {
      {true, false, false, U'=', 1},  {true, false, false, U'+', 1},  {true, false, false, U'-', -1},
      {true, false, false, U'_', -1}, {true, true, false, U'=', std::nullopt}, {true, false, true, U'-', std::nullopt},
      {true, false, false, U'0', std::nullopt}, {false, false, false, U'=', std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetThumbnailSize::keyStep(c.ctrl, c.alt, c.super, c.c), c.step);
}

TEST(ThumbnailMenu, TheSheetsSubmenuStandsBeforeTheOverlayChoice) {
  MenuNode view = MenuNode::submenu("View");
  // The layout items go in first, since the Sheets submenu is placed in front of the overlay item
  // they bring.
  layout::addLayoutItems(view);
  navigation::addThumbnailItems(view);
  std::vector<std::string> titles;
  for (const auto& n : view.children) titles.push_back(n.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"", "Sheets at Left", "Sheets at Bottom", "Sheets", "Panels Overlay the Drawing", ""}));
  const auto& sheets = view.children[3];
  ASSERT_EQ(sheets.children.size(), 2u);
  EXPECT_EQ(sheets.children[0].command, "largerThumbnails");
  EXPECT_EQ(sheets.children[1].command, "smallerThumbnails");

  // Without an overlay item to stand before, the submenu goes to the end.
  MenuNode bare = MenuNode::submenu("View", {MenuNode::item("Zoom In", "zoomIn")});
  navigation::addThumbnailItems(bare);
  EXPECT_EQ(bare.children.back().title, "Sheets");
}

// An empty label becomes a numbered one counted from 1, so index 2 reads "Sheet 3". Note the
// argument order: count and scale come before the title.
SheetRow stripRow(long long index, std::string label = "", std::int64_t count = 0, std::string scale = "", std::string title = "") {
  SheetRow r;
  r.index = index;
  r.label = label.empty() ? "Sheet " + std::to_string(index + 1) : label;
  r.count = count;
  r.scale = std::move(scale);
  r.title = std::move(title);
  return r;
}

TEST(FilmstripLayout, Tiles) {
  // Aspects 1.414, 0.707, missing, 0.2 and 3 at paper 72.
  std::vector<SheetRow> rows;
  for (long long i = 0; i < 6; ++i) rows.push_back(stripRow(i));
  const std::vector<double> aspects{1.414, 0.707, std::numeric_limits<double>::quiet_NaN(), 0.2, 3};
  // Stands for the cached pictures: only sheet 5 has one, and it lies past the end of the aspects,
  // so its shape of 200 by 100 supplies the aspect 2.
  auto shape = [](long long k) -> std::optional<ThumbSize> {
    if (k == 5) return ThumbSize{200, 100};
    return std::nullopt;
  };
  const auto tiles = FilmstripLayout::tiles(rows, aspects, 72, shape);
  // Each pair is the picture width and the tile width. 72 times 1.414 is 101.8, so 102, plus 12
  // for the tile. Aspects are held between 0.6 and 2.2: 0.2 gives 43 and 3 gives 158. A NaN entry
  // ends at the lower limit as well. The narrow tiles are 56 wide, not 55.
  const std::pair<double, double> expected[] = {{102, 114}, {51, 63}, {43, 56}, {43, 56}, {158, 170}, {144, 156}};
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(tiles[i].thumbWidth, expected[i].first) << i;
    EXPECT_EQ(tiles[i].width, expected[i].second) << i;
  }
  // The strip starts with a margin of 8, and tiles are 2 apart: 8 + 114 + 2 = 124.
  EXPECT_EQ(tiles[0].x, 8);
  EXPECT_EQ(tiles[1].x, 124);
  EXPECT_EQ(FilmstripLayout::contentWidth({}), 8);
  // A sheet without an aspect and without a cached picture: 1.5.
  const auto one = FilmstripLayout::tiles({stripRow(9)}, {}, 72, shape);
  // 72 times 1.5 is 108, plus 12.
  EXPECT_EQ(one[0].width, 120);
  // Hit tests: the gap between two tiles and the space after the last hit nothing.
  EXPECT_EQ(FilmstripLayout::hit(tiles, 8)->index, 0);
  EXPECT_EQ(FilmstripLayout::hit(tiles, 123), nullptr);
  EXPECT_EQ(FilmstripLayout::hit(tiles, FilmstripLayout::contentWidth(tiles) - 4), nullptr);
  // A tile whose right edge lies on the visible area's left edge counts as visible.
  EXPECT_EQ(FilmstripLayout::visible(tiles, 122, 130), (std::vector<long long>{0, 1}));
}

TEST(FilmstripLayout, PaperTopPagingArrowsMarginAndDrag) {
  // The flag raises the paper by 4, from 10 to 6. In a pane lower than the paper the top stays at
  // 4 instead of going negative.
  EXPECT_EQ(FilmstripLayout::paperTop(103, 72, false, 2), 10);
  EXPECT_EQ(FilmstripLayout::paperTop(103, 72, true, 2), 6);
  EXPECT_EQ(FilmstripLayout::paperTop(50, 72, false, 2), 4);

  // A page is the visible width less 88, so part of the old view stays in sight: 612 - 88 = 524.
  // The third call would reach 1572 and stops at 1840 - 612 = 1228. There is no target when the
  // strip is already at that end, and a narrow view still moves by 80, not 62.
  EXPECT_EQ(FilmstripLayout::pageTarget(0, 1, 612, 1840), 524);
  EXPECT_EQ(FilmstripLayout::pageTarget(524, 1, 612, 1840), 1048);
  EXPECT_EQ(FilmstripLayout::pageTarget(1048, 1, 612, 1840), 1228);
  EXPECT_EQ(FilmstripLayout::pageTarget(0, -1, 612, 1840), std::nullopt);
  EXPECT_EQ(FilmstripLayout::pageTarget(0, 1, 150, 1840), 80);

  const auto none = FilmstripLayout::arrows(0, 600, 612, 612);
  EXPECT_FALSE(none.earlier || none.later);
  // One point more than fits is enough for the later arrow; at offset 0 there is nothing earlier.
  const auto later = FilmstripLayout::arrows(0, 613, 612, 613);
  EXPECT_FALSE(later.earlier);
  EXPECT_TRUE(later.later);

  // The margin is half the room left beside the tile, at most 80 and at least 0: (200 - 100) / 2 =
  // 50, while a tile wider than the view gets none.
  EXPECT_EQ(FilmstripLayout::scrollMargin(612, 100), 80);
  EXPECT_EQ(FilmstripLayout::scrollMargin(200, 100), 50);
  EXPECT_EQ(FilmstripLayout::scrollMargin(80, 100), 0);

  // 310 is kept for the rest of the window: 600 - 310 = 290. At 414 this just reaches the smallest
  // pane, and with no window height known the largest pane applies.
  EXPECT_EQ(FilmstripLayout::maxHeight(600), 290);
  EXPECT_EQ(FilmstripLayout::maxHeight(414), 104);
  EXPECT_EQ(FilmstripLayout::maxHeight(std::nullopt), 352);
}

TEST(FilmstripLayout, Texts) {
  EXPECT_EQ(FilmstripLayout::tooltip(stripRow(0, "A-101", 3, "1:100", "Floor Plan")), "A-101 \u2014 Floor Plan \u00b7 3 markups \u00b7 1:100");
  EXPECT_EQ(FilmstripLayout::tooltip(stripRow(0, "A-101")), "A-101");
  // "Sheet" is put before a label only when it does not already begin that way, so "Sheet 3" is
  // not spoken twice. The position passed for the detail counts from 0, so 2 reads as "3 of 12".
  EXPECT_EQ(FilmstripLayout::accessibleName(stripRow(2, "Sheet 3"), false), "Sheet 3, no markups");
  EXPECT_EQ(FilmstripLayout::accessibleName(stripRow(0, "A-101", 1, "", "Plan"), true), "Sheet A-101, Plan, 1 markup, current");
  EXPECT_EQ(FilmstripLayout::accessibleDetail(stripRow(2, "x", 0, "1:50"), 2, 12), "3 of 12, 1:50");
}

TEST(ThumbnailRequests, ScriptsAndOrder) {
  struct Case {
    ThumbSize box;
    double dpr;
    const char* env;
    int oversample;
  };
  // Larger boxes and denser screens need less oversampling: the same box takes 2 at a ratio of 2
  // and 3 at a ratio of 1. An override that is a number wins; an unreadable one gives 3, not the 2
  // worked out without it.
  const Case cases[] = {
      {{159, 72}, 2, nullptr, 3}, {{352, 160}, 2, nullptr, 2}, {{352, 160}, 1, nullptr, 3},
      {{352, 160}, 2, "5", 5},    {{352, 160}, 2, "abc", 3},   {{56, 44}, 1, nullptr, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(ThumbnailRequests::oversampleFor(c.box, c.dpr, c.env), c.oversample);

  const std::string js = ThumbnailRequests::script({3, 4}, {159, 72}, 2, 3);
  const std::string head = "window.quova.requestThumbnails([3,4], 159, ";
  ASSERT_EQ(js.substr(0, head.size()), head);
  // The options are cut out between the head and the closing bracket and compared as JSON, so the
  // order of their keys does not matter.
  EXPECT_EQ(*json::parse(js.substr(head.size(), js.size() - head.size() - 1)),
            (Json{{"height", 72}, {"dpr", 2}, {"oversample", 3}}));

  EXPECT_EQ(ThumbnailRequests::visibleFirst({4, 5, 6}, 10), (std::vector<long long>{4, 5, 6, 0, 1, 2, 3, 7, 8, 9}));
  // Sheet 12 does not exist among 3 sheets and is dropped; the rest follow in ascending order
  // without repeating 1.
  EXPECT_EQ(ThumbnailRequests::visibleFirst({12, 1}, 3), (std::vector<long long>{1, 0, 2}));
}

TEST(ThumbnailRequests, TenQuickScrollsSendOnePriority) {
  test::FakeScheduler scheduler;
  std::vector<std::string> calls;
  bool ready = false;
  ThumbnailRequests::Host host;
  host.call = [&](const std::string& js) { calls.push_back(js); };
  // Captured by reference, so the test can switch the engine between ready and not ready while the
  // requests object lives.
  host.ready = [&] { return ready; };
  host.scale = [] { return 1.0; };
  host.box = [] { return ThumbSize{159, 72}; };
  ThumbnailRequests requests(host, scheduler.timer());
  requests.first(3);
  requests.request({1});
  EXPECT_TRUE(calls.empty()) << "nothing goes out before the engine is ready";
  ready = true;
  // Calls come 0.05 s apart, and each restarts the wait. Half a second passes with nothing sent,
  // and just the last pair, 9 and 10, goes out after the pause.
  for (long long i = 0; i < 10; ++i) {
    requests.prioritize({i, i + 1});
    scheduler.advance(0.05);
  }
  ASSERT_EQ(calls.size(), 0u);
  scheduler.advance(0.08);
  // An empty list, or one that falls due before the engine is ready, sends nothing.
  ready = false;
  requests.prioritize({3});
  scheduler.advance(0.1);
  requests.prioritize({});
  ready = true;
  scheduler.advance(0.1);
  // Comparing the whole list also shows that the requests made before the engine was ready were
  // dropped, not queued for later.
  EXPECT_EQ(calls, (std::vector<std::string>{"window.quova.prioritizeThumbnails([9,10])"}));
  requests.first(2);
  // The first sheet is asked for alone at width 200, ahead of all the sheets at the strip's own
  // width.
  EXPECT_EQ(calls.back().substr(0, 60), "window.quova.requestThumbnails([0], 200); window.quova.reque");
  EXPECT_NE(calls.back().find("requestThumbnails([0,1], 159, "), std::string::npos);
  // The width remembered is that of the strip request, not the 200 of the first picture.
  EXPECT_EQ(requests.lastWidth(), 159);
}

}  // namespace
TEST(FilmstripLayout, PicturesDroppedGoBeforeOrAfterTheTileUnderThePointer) {
  // Sheets 4 and 7 shown: tile 4 spans 8…122 (middle 65), tile 7 spans 124…187 (middle 155.5).
  std::vector<SheetRow> rows{stripRow(4), stripRow(7)};
  // Aspects are looked up by sheet index, not by row, so the list must reach index 7 although two
  // sheets are shown.
  std::vector<double> aspects(8, 1.5);
  aspects[4] = 1.414;
  aspects[7] = 0.707;
  const auto tiles = FilmstripLayout::tiles(rows, aspects, 72, [](long long) { return std::nullopt; });
  ASSERT_EQ(tiles.size(), 2u);
  // Each value is the sheet to insert after. Left of the first tile's middle it is -1, not 3, even
  // though the first sheet shown is 4. No value means the end.
  const std::pair<double, std::optional<long long>> cases[] = {
      {0, -1},              // before the first tile
      {64, -1},             // its left half
      {66, 4},              // its right half
      {123, 4},             // the gap after it
      {155, 4},             // the next tile's left half
      {156, 7},             // its right half
      {187, std::nullopt},  // past the last tile: the end
      {400, std::nullopt},
  };
  for (const auto& [x, after] : cases) EXPECT_EQ(FilmstripLayout::pictureDropAfter(tiles, x), after) << x;
  EXPECT_EQ(FilmstripLayout::pictureDropAfter({}, 10), std::nullopt) << "no tiles: the end";
}

}  // namespace quova

// A hovered tile lifts over 0.09 s, frame by frame, and settles back as fast; it never overshoots.
TEST(FilmstripLift, RisesAndSettlesOverNinetyMilliseconds) {
  struct Case {
    double from, target, seconds, expected;
  };
  // The full way takes 0.09 s, so 0.045 s covers 0.5 and 0.018 s covers 0.2, bringing 1 down to
  // 0.8. A long frame stops at the target, and a negative time moves nothing.
  for (const auto& c : std::vector<Case>{{0, 1, 0, 0},
                                         {0, 1, 0.045, 0.5},
                                         {0.5, 1, 0.045, 1},
                                         {0.9, 1, 0.5, 1},
                                         {1, 0, 0.018, 0.8},
                                         {0.1, 0, 0.09, 0},
                                         {0.3, 0.3, 0.1, 0.3},
                                         {0.4, 1, -1, 0.4}})
    EXPECT_NEAR(quova::FilmstripLayout::liftToward(c.from, c.target, c.seconds), c.expected, 1e-9)
        << c.from << " to " << c.target << " in " << c.seconds;
}
