// The split view's arithmetic: the remembered choices, the stage's frames, the band's offset text and
// the insets each pane is told.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "core/layout/SplitBand.hpp"
#include "core/layout/SplitSettings.hpp"
#include "core/layout/SplitStage.hpp"
#include "core/layout/SplitState.hpp"

namespace quova {
namespace {

// The lambdas returned by access() capture this, so a Defaults must outlive each Store built from
// it. Tests read and fill stored directly, which shows what a store really wrote.
struct Defaults {
  std::map<std::string, Json, std::less<>> stored;
  DefaultsAccess access() {
    return {[this](std::string_view key) -> std::optional<Json> {
              auto it = stored.find(key);
              return it == stored.end() ? std::nullopt : std::optional(it->second);
            },
            [this](std::string_view key, const Json& value) { stored[std::string(key)] = value; }};
  }
};

// Positive numbers out of range are clamped, so 0.05 reads 0.15. Zero, negatives, NaN, text and an
// absent key are not clamped but read as half: -1 gives 0.5, not 0.15.
TEST(SplitSettings, StoredRatiosReadClampedAndUnusableOnesAsHalf) {
  const struct {
    std::optional<Json> stored;
    double read;
  } cases[] = {
      {Json(0.05), 0.15}, {Json(0.1), 0.15}, {Json(0.9), 0.85},  {Json(0.3), 0.3},
      {Json(0), 0.5},     {Json(-1), 0.5},   {std::nullopt, 0.5}, {Json("0.3"), 0.5},
      {Json(std::numeric_limits<double>::quiet_NaN()), 0.5},
  };
  for (const auto& c : cases) {
    Defaults d;
    if (c.stored) d.stored["splitRatio"] = *c.stored;
    EXPECT_DOUBLE_EQ(SplitSettings::Store(d.access(), false).splitRatio(), c.read) << (c.stored ? c.stored->dump() : "none");
  }
  // Writing clamps as well, so what is kept is already in range: 1.0 is stored as 0.85.
  Defaults d;
  SplitSettings::Store store(d.access(), false);
  store.setSplitRatio(1.0);
  EXPECT_EQ(d.stored["splitRatio"], Json(0.85));
  store.setSplitRatio(0.05);
  EXPECT_EQ(d.stored["splitRatio"], Json(0.15));
}

TEST(SplitSettings, OnlyTheExactWordHorizontalTurnsTheSplit) {
  const struct {
    std::optional<Json> stored;
    SplitOrientation read;
  } cases[] = {{Json("horizontal"), SplitOrientation::horizontal}, {Json("Horizontal"), SplitOrientation::vertical},
               {Json("diagonal"), SplitOrientation::vertical},     {Json(1), SplitOrientation::vertical},
               {std::nullopt, SplitOrientation::vertical}};
  for (const auto& c : cases) {
    Defaults d;
    if (c.stored) d.stored["splitView"] = *c.stored;
    EXPECT_EQ(SplitSettings::Store(d.access(), false).splitView(), c.read);
  }
  // The bare parser answers nullopt for a word it does not know, where the store above reads
  // vertical.
  EXPECT_EQ(splitOrientation("Vertical"), std::nullopt);
  EXPECT_EQ(splitOrientation("vertical"), SplitOrientation::vertical);
}

TEST(SplitSettings, ADeveloperRunKeepsItsChoicesInTheProcess) {
  // devSplit() is shared by the whole process, so it is emptied here and again at the end;
  // otherwise choices would pass from one test to another.
  SplitSettings::devSplit() = Json::object();
  Defaults d;
  d.stored["splitView"] = "vertical";
  SplitSettings::Store dev(d.access(), true);
  EXPECT_EQ(dev.splitView(), SplitOrientation::vertical);
  EXPECT_DOUBLE_EQ(dev.splitRatio(), 0.5);
  dev.setSplitView(SplitOrientation::horizontal);
  dev.setSplitRatio(0.7);
  EXPECT_EQ(dev.splitView(), SplitOrientation::horizontal);
  EXPECT_DOUBLE_EQ(dev.splitRatio(), 0.7);
  // Neither setter reached the defaults: the one key put there is still alone and still says
  // vertical, although the store now reads horizontal.
  EXPECT_EQ(d.stored.size(), 1u);
  EXPECT_EQ(d.stored["splitView"], "vertical");
  // A value of the wrong type reads as absent.
  SplitSettings::devSplit()["splitRatio"] = "0.7";
  EXPECT_DOUBLE_EQ(dev.splitRatio(), 0.5);
  SplitSettings::devSplit() = Json::object();
}

using SplitStage::Rect;

// At 1000 wide, 0.05 would give 50 points and is raised to 160. The seam takes one point, so the
// second pane starts at 161 and gets 839; the divider is 7 wide and starts 3 before the first
// pane's edge, at 157. The seam's point comes off the second pane after the limit is applied,
// which is why that pane can end at 159.
TEST(SplitStage, FramesKeepEachPaneAtLeast160PointsAndRoundHalvesUp) {
  const struct {
    double width, height;
    bool vertical;
    double ratio;
    Rect first, second, divider;
  } cases[] = {
      // 1000 wide: 0.05 gives the first pane 160, 0.99 leaves 159 after the seam.
      {1000, 600, true, 0.05, {0, 0, 160, 600}, {161, 0, 839, 600}, {157, 0, 7, 600}},
      {1000, 600, true, 0.99, {0, 0, 840, 600}, {841, 0, 159, 600}, {837, 0, 7, 600}},
      // 1001 wide at 0.5: 500.5 goes up; divider from 498 to 505.
      {1001, 600, true, 0.5, {0, 0, 501, 600}, {502, 0, 499, 600}, {498, 0, 7, 600}},
      // 320 or less: halves whatever the ratio; 321 is limited to 160/321.
      {320, 600, true, 0.05, {0, 0, 160, 600}, {161, 0, 159, 600}, {157, 0, 7, 600}},
      {321, 600, true, 0.05, {0, 0, 160, 600}, {161, 0, 160, 600}, {157, 0, 7, 600}},
      {321, 600, true, 0.95, {0, 0, 161, 600}, {162, 0, 159, 600}, {158, 0, 7, 600}},
      // Stacked: height for width, the first pane on top.
      {600, 1001, false, 0.5, {0, 0, 600, 501}, {0, 502, 600, 499}, {0, 498, 600, 7}},
      {600, 1000, false, 0.05, {0, 0, 600, 160}, {0, 161, 600, 839}, {0, 157, 600, 7}},
      {1000, 300, false, 0.9, {0, 0, 1000, 150}, {0, 151, 1000, 149}, {0, 147, 1000, 7}},
  };
  for (const auto& c : cases) {
    auto f = SplitStage::frames(c.width, c.height, c.vertical, c.ratio, false);
    std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.ratio);
    EXPECT_EQ(f.first, c.first) << label;
    EXPECT_EQ(f.second, c.second) << label;
    EXPECT_EQ(f.divider, c.divider) << label;
    // The last argument of frames() chooses the pane the ring surrounds: false the first, true the
    // second.
    EXPECT_EQ(f.ring, c.first) << label;
    EXPECT_EQ(SplitStage::frames(c.width, c.height, c.vertical, c.ratio, true).ring, c.second) << label;
  }
}

// The limit is in points, so the ratio depends on the length: 160/1000 is 0.16 and 840/1000 is
// 0.84. A length of 300 cannot hold 160 twice and gives 0.5. At 321 the seam has a single point of
// play, from 160 to 161.
TEST(SplitStage, ADragStopsTheSeam160PointsFromEitherEdge) {
  EXPECT_DOUBLE_EQ(SplitStage::dragRatio(-50, 1000), 0.16);
  EXPECT_DOUBLE_EQ(SplitStage::dragRatio(990, 1000), 0.84);
  EXPECT_DOUBLE_EQ(SplitStage::dragRatio(300, 1000), 0.3);
  EXPECT_DOUBLE_EQ(SplitStage::dragRatio(10, 300), 0.5);
  EXPECT_DOUBLE_EQ(SplitStage::clampedRatio(0.05, 321), 160.0 / 321);
  EXPECT_DOUBLE_EQ(SplitStage::clampedRatio(0.95, 321), 161.0 / 321);
}

TEST(SplitState, ClosingKeepsTheSyncChoicesAndTheOffset) {
  SplitState s;
  EXPECT_FALSE(s.isOpen());
  s.orientation = SplitOrientation::horizontal;
  s.secondReady = s.seeded = s.focusedSecond = s.reloadPending = true;
  s.otherFile = "/tmp/other.pdf";
  s.docURL = "/tmp/doc.pdf";
  s.queued = {"window.quova.viewsync.receive([], {})"};
  s.whenSeeded.push_back([] {});
  s.sync = s.syncSheets = s.structureStale = true;
  s.offset = {-8, 4};
  s.mirrored = 3;
  // reset() divides the state in two: what belongs to the open split becomes empty or false, while
  // the sync flags, structureStale, the offset and mirrored survive it. A new field needs a place
  // on one of the two sides.
  s.reset();
  EXPECT_FALSE(s.isOpen());
  EXPECT_FALSE(s.secondReady || s.seeded || s.focusedSecond || s.reloadPending);
  EXPECT_FALSE(s.otherFile || s.docURL);
  EXPECT_TRUE(s.queued.empty());
  EXPECT_TRUE(s.whenSeeded.empty());
  EXPECT_TRUE(s.sync && s.syncSheets && s.structureStale);
  EXPECT_EQ(s.offset, (SplitOffset{-8, 4}));
  EXPECT_EQ(s.mirrored, 3);
}

// x is shown negated and y as it is, so {-8, 4} reads +8, +4, and the minus is U+2212, not a
// hyphen. An exact zero offset gives no text, but {0.4, -0.3} rounds to zero and still shows +0,
// +0.
TEST(SplitBand, OffsetTextTurnsXAndNeverShowsMinusZero) {
  const struct {
    SplitOffset offset;
    std::optional<std::string> text;
  } cases[] = {
      {{0, 0}, std::nullopt},
      {{-8, 4}, "\u0394 +8, +4 pt"},
      {{3, -2}, "\u0394 \u22123, \u22122 pt"},
      {{-4, 0}, "\u0394 +4, +0 pt"},
      // x is +0 after nudges up and down only: its negation must not read "−0".
      {{0, 4}, "\u0394 +0, +4 pt"},
      {{0.4, -0.3}, "\u0394 +0, +0 pt"},
      {{-2.5, 1.5}, "\u0394 +2, +2 pt"},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitBand::offsetText(c.offset), c.text) << c.offset.x << "," << c.offset.y;
}

// The arguments are the pane's start and end, the stage's width, then the cover from the left and
// from the right. An inset is the part of the cover lying over the pane, at most half the pane's
// width: 300 over a pane of 500 becomes 250.
TEST(SplitBand, EachPaneIsToldOnlyWhatCoversIt) {
  // 1000 wide, side by side at 0.5 (first 0…500, second 501…1000), a left panel covering 300: the first
  // pane gets half its width, the second nothing.
  EXPECT_EQ(SplitBand::paneInsets(0, 500, 1000, 300, 0), (SplitBand::PaneInsets{250, 0}));
  EXPECT_EQ(SplitBand::paneInsets(501, 1000, 1000, 300, 0), (SplitBand::PaneInsets{0, 0}));
  // Stacked, a right panel covering 236 of 900: both panes get 236.
  EXPECT_EQ(SplitBand::paneInsets(0, 900, 900, 0, 236), (SplitBand::PaneInsets{0, 236}));
  // A cover is whole, the fraction dropped.
  EXPECT_EQ(SplitBand::paneInsets(0, 500, 1000, 120.8, 0), (SplitBand::PaneInsets{120, 0}));
  EXPECT_EQ(SplitBand::paneInsets(501, 1000, 1000, 0, 236.5), (SplitBand::PaneInsets{0, 236}));
  EXPECT_EQ(SplitBand::insetsCall({250, 0}), "window.quova.setStageInsets(250, 0, 0, 0)");
}

}  // namespace
}  // namespace quova
