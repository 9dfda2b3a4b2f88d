/*
 * Pins the geometry and texts of the welcome screen's recent cards, the measures and fills of its
 * links and buttons, and the choice of dropped files. The functions under test work from their
 * arguments alone, so the expected numbers are written out as literals. Card geometry nests: a
 * card's bounds give the body, the body gives the well, and the well gives the picture's
 * rectangle.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/welcome/RecentCardLayout.hpp"
#include "core/welcome/WelcomeDrop.hpp"
#include "core/welcome/WelcomeShapes.hpp"

namespace quova::test {
namespace {

namespace C = RecentCardLayout;

// Leaves the opening time and the first sheet at their defaults; the chip test fills in the first
// sheet itself.
RecentItem entry(const std::string& path, bool isSet, std::optional<std::int64_t> sheets,
                 std::optional<std::int64_t> markups) {
  RecentItem e;
  e.path = path;
  e.isSet = isSet;
  e.sheets = sheets;
  e.markups = markups;
  return e;
}

TEST(RecentCardLayout, SevenCardsMakeThreeRowsAtFixedColumns) {
  // Columns are 152 apart (148 wide and a gap of 4) and rows 162 (158 and 4). Card 4 is in column
  // 1, row 1: x = 12 + 152 = 164, y = 6 + 162 = 168.
  const Rect expected[] = {{12, 6, 148, 158},   {164, 6, 148, 158},   {316, 6, 148, 158}, {12, 168, 148, 158},
                           {164, 168, 148, 158}, {316, 168, 148, 158}, {12, 330, 148, 158}};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(C::cardFrame(i), expected[i]) << "card " << i;
  // Three cards, two gaps and 12 at either side: 444 + 8 + 24 = 476.
  EXPECT_EQ(C::gridWidth, 476);
  // The fourth card always starts a new row.
  EXPECT_EQ(C::cardFrame(3).x, C::cardFrame(0).x);
}

TEST(RecentCardLayout, ContentHeightGrowsByRows) {
  // The height is 14 plus 162 for each row begun: 4 cards need two rows, 14 + 324 = 338. With no
  // cards the 14 remains.
  const std::pair<int, double> cases[] = {{0, 14}, {1, 176}, {3, 176}, {4, 338}, {7, 500}, {12, 662}};
  for (auto [count, height] : cases) EXPECT_EQ(C::contentHeight(count), height) << count << " cards";
}

TEST(RecentCardLayout, MetaFollowsTheCountsAndThePluralRule) {
  struct Case {
    RecentItem item;
    bool exists;
    std::string text;
  };
  // A missing item says so whatever its counts. An unknown count is left out, while a count of
  // zero is shown. Sets count PDFs and documents count sheets, and a document with no counts at
  // all reads "PDF".
  const Case cases[] = {
      {entry("/p/Plan.pdf", false, 12, 27), false, "Not found"},
      {entry("/p/Set", true, 12, 1), true, "Folder set \u00B7 12 PDFs \u00B7 1 markup"},
      {entry("/p/Set", true, 1, std::nullopt), true, "Folder set \u00B7 1 PDF"},
      {entry("/p/Set", true, std::nullopt, std::nullopt), true, "Folder set"},
      {entry("/p/Set", true, std::nullopt, 0), true, "Folder set \u00B7 0 markups"},
      {entry("/p/Plan.pdf", false, std::nullopt, std::nullopt), true, "PDF"},
      {entry("/p/Plan.pdf", false, 1, std::nullopt), true, "1 sheet"},
      {entry("/p/Plan.pdf", false, std::nullopt, 0), true, "0 markups"},
      {entry("/p/Plan.pdf", false, std::nullopt, 4), true, "4 markups"},
      {entry("/p/Plan.pdf", false, 12, 27), true, "12 sheets \u00B7 27 markups"},
  };
  for (const auto& c : cases) EXPECT_EQ(C::meta(c.item, c.exists), c.text) << c.item.path;
}

TEST(RecentCardLayout, NamesKeepTheExtensionOnlyForAccessibility) {
  const auto plan = entry("/jobs/North/Plan.pdf", false, 3, std::nullopt);
  EXPECT_EQ(C::shownName(plan), "Plan");
  EXPECT_EQ(C::accessibleName(plan, true), "Plan.pdf");
  EXPECT_EQ(C::accessibleName(plan, false), "Plan.pdf, not found");
  // The help is the card's meta line followed by the full path, so a missing item loses its counts
  // here too.
  EXPECT_EQ(C::accessibleHelp(plan, true), "3 sheets, /jobs/North/Plan.pdf");
  EXPECT_EQ(C::accessibleHelp(plan, false), "Not found, /jobs/North/Plan.pdf");
  // A set's folder name is shown as it is, dots and all.
  EXPECT_EQ(C::shownName(entry("/jobs/Tower.v2", true, std::nullopt, std::nullopt)), "Tower.v2");
}

TEST(RecentCardLayout, ChipNeedsANumberAndATitle) {
  struct Case {
    std::optional<std::string> first;
    bool isSet;
    std::optional<std::pair<std::string, std::string>> chip;
  };
  using P = std::pair<std::string, std::string>;
  // The text is cut at its first line break, so later breaks stay in the title. An empty part on
  // either side, or no break at all, gives no chip, and a set never gets one here.
  const Case cases[] = {
      {"A-101\nFirst Floor Plan", false, P{"A-101", "First Floor Plan"}},
      {"A-101\nPlan\nNotes", false, P{"A-101", "Plan\nNotes"}},
      {"\nFirst Floor Plan", false, std::nullopt},
      {"A-101\n", false, std::nullopt},
      {"A-101", false, std::nullopt},
      {std::nullopt, false, std::nullopt},
      {"A-101\nFirst Floor Plan", true, std::nullopt},
  };
  for (const auto& c : cases) {
    auto item = entry("/p/x.pdf", c.isSet, 1, 1);
    item.firstSheet = c.first;
    EXPECT_EQ(C::chip(item), c.chip) << c.first.value_or("(none)");
  }
}

TEST(RecentCardLayout, PictureFitsTheWellInsideItsMargins) {
  // At rest the body stands 4 in from the card's edges: 148 - 8 = 140 and 158 - 8 = 150.
  const Rect body = C::body({0, 0, 148, 158}, 0, false);
  EXPECT_EQ(body, (Rect{4, 4, 140, 150}));
  const Rect well = C::well(body);
  // The well starts 6 inside the body and takes its width less 12.
  EXPECT_EQ(well, (Rect{10, 10, 128, 84}));
  // Much wider than the well: scaled down to the inner width (body width − 32) and centred down.
  auto wide = C::pictureRect(well, 1080, 100);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->width, 108);
  EXPECT_EQ(wide->x, 20);
  EXPECT_NEAR(wide->midY(), well.midY(), 1);
  // A tiny picture is enlarged to fill the inner height.
  auto tall = C::pictureRect(well, 10, 17);
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->height, 68);
  // A side of zero has no proportions to scale by, so there is no rectangle.
  EXPECT_FALSE(C::pictureRect(well, 0, 40));
  EXPECT_FALSE(C::pictureRect(well, 40, 0));
}

TEST(RecentCardLayout, BodyRisesWithTheLiftAndSinksWhilePressed) {
  const Rect bounds{0, 0, 148, 158};
  // From the resting 4, a full lift takes 2 away and a press adds 1. Both add up: half a lift
  // while pressed is 4 - 1 + 1 = 4.
  EXPECT_EQ(C::body(bounds, 1, false).y, 2);
  EXPECT_EQ(C::body(bounds, 0, true).y, 5);
  EXPECT_EQ(C::body(bounds, 0.5, true).y, 4);
}

TEST(RecentCardLayout, KeysThatOpenACard) {
  using M = KeyModifiers;
  struct Case {
    C::Key key;
    M modifiers;
    bool opens;
  };
  // Shift alone does not stop a key from opening the card, but Ctrl, Alt and Super do, also when
  // Shift is held with them.
  const Case cases[] = {
      {C::Key::returnKey, M::None, true},  {C::Key::keypadEnter, M::None, true}, {C::Key::space, M::None, true},
      {C::Key::space, M::Shift, true},     {C::Key::returnKey, M::Ctrl, false},  {C::Key::space, M::Alt, false},
      {C::Key::returnKey, M::Super, false}, {C::Key::returnKey, M::Shift | M::Ctrl, false},
      {C::Key::other, M::None, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(C::opens(c.key, c.modifiers), c.opens)
        << static_cast<int>(c.key) << " with " << static_cast<int>(c.modifiers);
  }
}

// A text of 40.2 counts as 41, and 6 on either side makes 53.
TEST(WelcomeShapes, LinkNaturalSize) {
  // The symbol's 22 points count even when it cannot be drawn; an empty badge still adds its pill and gap.
  EXPECT_EQ(WelcomeShapes::linkWidth(40.2, false, std::nullopt), 53);
  EXPECT_EQ(WelcomeShapes::linkWidth(40.2, true, std::nullopt), 75);
  EXPECT_EQ(WelcomeShapes::linkWidth(40.2, false, 0.0), 69);
  // Text and badge are rounded up separately, 41 and 22. Rounding their sum, 61.7, would come out
  // one point narrower.
  EXPECT_EQ(WelcomeShapes::linkWidth(40.2, true, 21.5), 75 + 22 + 16);
  EXPECT_EQ(WelcomeShapes::linkHeight, 28);
  EXPECT_EQ(WelcomeShapes::linkTextX(false), 6);
  EXPECT_EQ(WelcomeShapes::linkTextX(true), 28);
}

TEST(WelcomeShapes, ActionButtonFills) {
  const Colour accent{0.0, 0.4, 1.0, 1};
  // Pressed: the accent at 85 %, never whitened, even under the pointer.
  EXPECT_EQ(WelcomeShapes::primaryFill(accent, 1, true), accent.withAlpha(0.85));
  // Full hover mixes in a tenth of white: red goes from 0 to 0.1, and blue, already 1, stays.
  const Colour hovered = WelcomeShapes::primaryFill(accent, 1, false);
  EXPECT_NEAR(hovered.red, 0.1, 1e-9);
  EXPECT_NEAR(hovered.blue, 1.0, 1e-9);
  EXPECT_EQ(hovered.alpha, 1);
  EXPECT_EQ(WelcomeShapes::primaryFill(accent, 0, false), accent);
  // No value means there is no wash to paint. A press gives the full wash whatever the hover
  // amount.
  EXPECT_EQ(WelcomeShapes::secondaryWash(0, false), std::nullopt);
  EXPECT_NEAR(*WelcomeShapes::secondaryWash(0.5, false), 0.4, 1e-9);
  EXPECT_EQ(WelcomeShapes::secondaryWash(0.5, true), 1.0);
  // The strong outline begins past one half, not at it.
  EXPECT_FALSE(WelcomeShapes::secondaryStrongOutline(0.5));
  EXPECT_TRUE(WelcomeShapes::secondaryStrongOutline(0.51));
  EXPECT_LT(WelcomeShapes::sheenAlpha(true), WelcomeShapes::sheenAlpha(false));
}

TEST(WelcomeShapes, BlueprintGridStartsHalfAPointPastTheCentresRemainder) {
  // Lines stand 16 apart. 62 leaves 14 over 16, so the first is at 14.5, and the next after 46.5
  // would be 62.5, beyond the width of 60.
  auto lines = WelcomeShapes::blueprintGrid(62, 82, 60, 40);
  EXPECT_EQ(lines.xs, (std::vector<double>{14.5, 30.5, 46.5}));
  EXPECT_EQ(lines.ys, (std::vector<double>{2.5, 18.5, 34.5}));
  // A centre left of the view keeps its sign.
  EXPECT_EQ(WelcomeShapes::blueprintGrid(-20, 0, 30, 1).xs, (std::vector<double>{-3.5, 12.5, 28.5}));
  EXPECT_TRUE(WelcomeShapes::blueprintGrid(0, 0, 0, 0).xs.empty());
}

TEST(WelcomeDrop, TakesPdfsByExtensionThenFolders) {
  const std::map<std::string, std::optional<bool>> disk = {
      {"/a/Plan.PDF", false}, {"/a/photo.png", false}, {"/a/notes.txt", false}, {"/a/Set", true},
      {"/a/Empty", true},     {"/a/odd.Pdf", false},   {"/a/box.pdf", true},    {"/a/gone.txt", std::nullopt},
  };
  // Tells folder (true), file (false) and nothing there (empty) apart. A path missing from the
  // table throws, so a lookup of an unexpected path fails the test.
  auto isFolder = [&](const std::string& p) { return disk.at(p); };
  struct Case {
    std::vector<std::string> dragged;
    std::vector<std::string> taken;
  };
  // A PDF extension in any case is enough, even on a folder such as box.pdf; other paths have to
  // be folders. The taken paths keep the order in which they were dragged.
  const Case cases[] = {
      {{"/a/Plan.PDF"}, {"/a/Plan.PDF"}},
      {{"/a/photo.png", "/a/Plan.PDF", "/a/notes.txt"}, {"/a/Plan.PDF"}},
      {{"/a/photo.png", "/a/notes.txt"}, {}},
      {{"/a/Empty"}, {"/a/Empty"}},
      {{"/a/gone.txt"}, {}},
      {{"/a/Set", "/a/odd.Pdf", "/a/photo.png", "/a/box.pdf"}, {"/a/Set", "/a/odd.Pdf", "/a/box.pdf"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WelcomeDrop::accepted(c.dragged, isFolder), c.taken);
}

}  // namespace
}  // namespace quova::test
