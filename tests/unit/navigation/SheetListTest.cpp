/*
 * Checks the sheet list's rules as static functions on plain values, with no window or document
 * behind them. Rows built by one helper go in, and what comes back is row positions, sheet
 * indices, texts or menu entries. Sheet indices and row positions differ once a filter hides rows,
 * so several cases use gaps in the indices to keep the two apart. An empty optional mostly stands
 * for "leave it alone" or "nothing to send", which is distinct from an empty string or list.
 */
#include <gtest/gtest.h>

#include "core/navigation/SheetList.hpp"

namespace quova {
namespace {

SheetRow row(long long index, std::string label, std::string title = "", long long count = 0, std::string scale = "") {
  SheetRow r;
  r.index = index;
  r.label = std::move(label);
  r.title = std::move(title);
  r.count = count;
  r.scale = std::move(scale);
  return r;
}

std::vector<long long> indices(const std::vector<SheetRow>& rows) {
  std::vector<long long> out;
  for (const auto& r : rows) out.push_back(r.index);
  return out;
}

// Matching is by substring with case ignored: "a-1" finds "A-101" in a label and "A-1" in the
// title of sheet 1. With a leading space it finds just the title, because the typed text is not
// trimmed.
TEST(SheetListFilter, MatchesLabelOrTitleLowerCasedAndUntrimmed) {
  const std::vector<SheetRow> rows{row(0, "A-101", "Ground floor"), row(1, "S-201", "Detail A-1 north"),
                                   row(2, "M-1", "Plant room", 3, "1:50"), row(3, "Sheet 4")};
  struct Case {
    const char* text;
    std::vector<long long> shown;
  };
  const Case cases[] = {
      {"", {0, 1, 2, 3}},   {"a-1", {0, 1}},  {"A-1", {0, 1}}, {" a-1", {1}}, {"floor", {0}},
      {"1:50", {}},  // the scale is not searched
      {"sheet", {3}},
  };
  for (const auto& c : cases) EXPECT_EQ(indices(SheetList::filtered(rows, c.text)), c.shown) << c.text;
}

TEST(SheetListSelection, TheCurrentSheetKeepsAMultipleSelectionThatHoldsIt) {
  using V = std::vector<std::size_t>;
  // No value means the selection stays as it is. A single selected row is answered with itself,
  // and a current row outside the selection replaces it.
  EXPECT_EQ(SheetList::selectionForCurrent({1, 3}, 3), std::nullopt);
  EXPECT_EQ(SheetList::selectionForCurrent({1, 3}, 2), V{2});
  EXPECT_EQ(SheetList::selectionForCurrent({3}, 3), V{3});
  EXPECT_EQ(SheetList::selectionForCurrent({}, 0), V{0});
}

// The answer holds positions in the shown rows, not sheet indices: sheets 5 and 2 stand at rows 2
// and 1 and come back as 1, 2. A sheet that is not shown, like 7, is skipped.
TEST(SheetListSelection, PendingSelectionSelectsListedSheetsInRowOrder) {
  const std::vector<SheetRow> shown{row(0, "A"), row(2, "C"), row(5, "F")};
  EXPECT_EQ(SheetList::pendingRows(shown, {5, 2}), (std::vector<std::size_t>{1, 2}));
  EXPECT_TRUE(SheetList::pendingRows(shown, {7}).empty());
}

TEST(SheetListSelection, OnlyAPlainClickNavigates) {
  EXPECT_TRUE(SheetList::clickNavigates(false, false));
  EXPECT_FALSE(SheetList::clickNavigates(true, false));
  EXPECT_FALSE(SheetList::clickNavigates(false, true));
}

// Markups push the scale out of the line: a count of 3 hides "1:100", a count of 0 lets it show.
// Without a title there is no leading dot, and no tooltip.
TEST(SheetListCells, DetailShowsTitleThenMarkupsElseScale) {
  struct Case {
    SheetRow r;
    const char* detail;
  };
  const Case cases[] = {
      {row(0, "A", "Plan", 1, "1:100"), "Plan \u00B7 1 markup"},
      {row(0, "A", "Plan", 3, "1:100"), "Plan \u00B7 3 markups"},
      {row(0, "A", "Plan", 0, "1:100"), "Plan \u00B7 1:100"},
      {row(0, "A", "", 0, "1:100"), "1:100"},
      {row(0, "A"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetList::sheetDetail(c.r), c.detail);
  EXPECT_EQ(SheetList::sheetTooltip(row(0, "A-101", "Plan")), "A-101 \u2014 Plan");
  EXPECT_EQ(SheetList::sheetTooltip(row(0, "A-101")), std::nullopt);
}

// A count of 0 adds nothing, so a file without a folder that is not open has an empty detail.
TEST(SheetListCells, SetFileDetailNamesItsFolderOrOpenAndItsCount) {
  SetFile sub{"/s/Structural/S-1.pdf", "S-1", "Structural", 2};
  SetFile here{"/s/A-1.pdf", "A-1", "", 0};
  SetFile one{"/s/A-2.pdf", "A-2", "", 1};
  EXPECT_EQ(SheetList::fileDetail(sub, false), "Structural \u00B7 2 markups");
  EXPECT_EQ(SheetList::fileDetail(here, true), "open");
  EXPECT_EQ(SheetList::fileDetail(here, false), "");
  EXPECT_EQ(SheetList::fileDetail(one, false), "1 markup");
}

TEST(SheetListMenu, ItemsFollowTheRowAndTheSelection) {
  // Separators have no title to compare, so they become "-" and one list checks both order and
  // grouping.
  auto titles = [](const std::vector<SheetList::MenuEntry>& menu) {
    std::vector<std::string> out;
    for (const auto& e : menu) out.push_back(e.action == SheetList::MenuEntry::Action::separator ? "-" : e.title);
    return out;
  };
  using S = std::vector<std::string>;
  EXPECT_EQ(titles(SheetList::contextMenu(true, 1)),
            (S{"Rename Sheet\u2026", "-", "Rotate Right", "Rotate Left", "-", "Move Up", "Move Down", "Move To\u2026", "-",
               "Insert Pages After\u2026", "Extract Sheet\u2026", "-", "Delete Sheet\u2026", "-",
               "Detect Sheet Numbers\u2026"}));
  const auto two = titles(SheetList::contextMenu(true, 2));
  // Pins the place as well as the text: with one sheet selected this slot holds "Rotate Right".
  EXPECT_EQ(two[2], "Overlay These Sheets");
  EXPECT_NE(std::find(two.begin(), two.end(), "Delete 2 Sheets\u2026"), two.end());
  EXPECT_NE(std::find(two.begin(), two.end(), "Extract 2 Sheets\u2026"), two.end());
  EXPECT_EQ(titles(SheetList::contextMenu(false, 0)).front(), "Rotate Right");
}

// The label to show and the text to send are separate results. Committing blanks sends an empty
// string while the old label stays on screen; cancelling sends nothing at all.
TEST(SheetListRename, EndsSendOnlyChangedTextAndNeverShowAnEmptyLabel) {
  struct Case {
    const char* typed;
    bool commit;
    const char* shown;
    std::optional<std::string> send;
  };
  const Case cases[] = {
      {"A-102", true, "A-102", "A-102"},
      {"A-101 ", true, "A-101", std::nullopt},  // the same after trimming
      {"  ", true, "A-101", ""},                // empty clears the label
      {"A-102", false, "A-101", std::nullopt},
      {"\nB-1\t", true, "B-1", "B-1"},
  };
  for (const auto& c : cases) {
    auto end = SheetList::endRename("A-101", c.typed, c.commit);
    EXPECT_EQ(end.shown, c.shown) << c.typed;
    EXPECT_EQ(end.send, c.send) << c.typed;
  }
}

// The drop row is counted before the move, so moved rows above it are taken off: dropping rows 0
// and 1 at 3 leaves one unmoved row above, hence 1.
TEST(SheetListDrops, MoveDestinationCountsTheUnmovedSheetsAbove) {
  EXPECT_EQ(SheetList::moveDestination({0, 1}, 3), 1);
  EXPECT_EQ(SheetList::moveDestination({2}, 0), 0);
  EXPECT_EQ(SheetList::moveDestination({0}, 4), 3);
}

// The result is the sheet index to insert after: gap 2 lies below row 1, which is sheet 4. Above
// the first row it is -1, and below the last there is no value.
TEST(SheetListDrops, PicturePositionAboveInsideAndBelow) {
  const std::vector<SheetRow> shown{row(0, "A"), row(4, "E"), row(7, "H")};
  EXPECT_EQ(SheetList::pictureDropPosition(shown, 0), -1);
  EXPECT_EQ(SheetList::pictureDropPosition(shown, 2), 4);
  EXPECT_EQ(SheetList::pictureDropPosition(shown, 3), std::nullopt);
}

TEST(SheetListThumbnails, RemapFollowsMovesAndDropsNewAndRefreshedSheets) {
  const std::map<long long, std::string> before{{0, "a"}, {1, "b"}, {2, "c"}};
  // Each slot names the old index of the sheet now there, and an empty slot is a new sheet. Slot 3
  // holds old sheet 1, but 3 is listed as refreshed, so picture "b" is dropped.
  const std::vector<std::optional<long long>> order{2, std::nullopt, 0, 1};
  EXPECT_EQ(SheetList::remapped(before, order, {3}), (std::map<long long, std::string>{{0, "c"}, {2, "a"}}));
  EXPECT_EQ(SheetList::movedTo(order, 1), 3);
  EXPECT_EQ(SheetList::movedTo({std::optional<long long>(0)}, 1), std::nullopt);
}

TEST(SheetListSet, CountsAreTakenByStandardizedPath) {
  std::vector<SetFile> files{{"/s/./A-1.pdf", "A-1", "", std::nullopt}, {"/s/A-2.pdf", "A-2", "", 4}};
  // The result tells whether some count changed. The first path matches despite its "/./" and goes
  // from unknown to 3; the second keeps its 4.
  EXPECT_TRUE(SheetList::takeCounts(files, {{"/s/A-1.pdf", 3}, {"/s/A-2.pdf", 4}}));
  EXPECT_EQ(files[0].count, 3);
  // Repeating the same count is no change, and neither is leaving the second file out.
  EXPECT_FALSE(SheetList::takeCounts(files, {{"/s/A-1.pdf", 3}}));
  EXPECT_EQ(SheetList::modes(false, false), std::vector<SidebarMode>{SidebarMode::sheets});
  EXPECT_EQ(SheetList::modes(true, true),
            (std::vector<SidebarMode>{SidebarMode::sheets, SidebarMode::set, SidebarMode::bookmarks}));
}

}  // namespace
}  // namespace quova
