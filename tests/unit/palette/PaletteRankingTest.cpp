/*
 * Checks how the palette field's text becomes a scope and a query, and how refilterPalette turns
 * those, the catalog and the recent ids into grouped rows. Rows refer to entries by index, so a
 * result can be read only against the catalog it was made from. Headers count the matches of their
 * group, while the entry rows below may be cut by a limit. The last test covers what a row needs
 * once it is listed: its height and its spoken form.
 */
#include <gtest/gtest.h>

#include "core/palette/PaletteRanking.hpp"

namespace quova {
namespace {

using RankKind = PaletteEntry::Kind;

// The defaults suit a command that is enabled and may appear under Recent. Sheets and markups pass
// false for remembered, which keeps them out of that group.
PaletteEntry rankEntry(std::string id, RankKind kind, std::string title, std::string keywords = {},
                       bool enabled = true, bool remembered = true) {
  PaletteEntry e;
  e.id = std::move(id);
  e.kind = kind;
  e.title = std::move(title);
  e.keywords = std::move(keywords);
  e.enabled = enabled;
  e.remembered = remembered;
  return e;
}

// The rows as "[Group n]" headers and entry titles.
std::vector<std::string> rankRows(const std::vector<PaletteEntry>& catalog, const PaletteResult& result) {
  // Each header shows r.count, the number of matches, and not the number of rows that follow it.
  // The two differ once a group is cut.
  std::vector<std::string> out;
  for (const auto& r : result.rows) {
    if (r.header) out.push_back("[" + std::string(PaletteEntry::kindTitle(r.kind)) + " " + std::to_string(r.count) + "]");
    else out.push_back(catalog[r.entry].title);
  }
  return out;
}

// Gives four menu commands, one tool, one stamp, one markup and twelve sheets. Totals in the tests
// below depend on these numbers, so an added entry changes them.
std::vector<PaletteEntry> rankCatalog() {
  std::vector<PaletteEntry> c = {
      rankEntry("menu:saveDocument::", RankKind::menu, "Save", "File Control-S"),
      rankEntry("menu:saveDocumentAs::", RankKind::menu, "Save As\u2026", "File Shift-Control-S"),
      rankEntry("menu:revertDocument::", RankKind::menu, "Revert to Saved", "File", false),
      rankEntry("menu:zoomIn::", RankKind::menu, "Zoom In", "View Control-Plus"),
      rankEntry("tool:select", RankKind::tool, "Select", "tool V"),
      rankEntry("stamp:Approved", RankKind::stamp, "Approved", "stamp"),
      rankEntry("markup:m1", RankKind::markup, "Door", "check the swing rect", true, false),
  };
  // The sheets are Plan A to Plan K, then Roof. Its title has no digits, so a query of "12" can
  // reach it only through "sheet 12" in the keywords.
  for (int i = 0; i < 12; ++i)
    c.push_back(rankEntry("sheet:" + std::to_string(i), RankKind::sheet, i == 11 ? std::string("Roof") : std::string("Plan ") + char('A' + i),
                          "sheet " + std::to_string(i + 1), true, false));
  return c;
}

TEST(PaletteRanking, ParsesScopesAndQueries) {
  struct Case {
    std::string field;
    std::optional<std::string> scope;
    std::vector<std::string> query;
  };
  // The query is lower-cased, split into characters and stripped of spaces. A scope sign counts
  // when it is the first character after leading blanks, so "a>b" keeps its ">" as a letter to
  // match. A sign alone gives a scope with an empty query.
  for (const auto& c : std::vector<Case>{
           {"> a 101", "SHEETS", {"a", "1", "0", "1"}},
           {"@", "TOOLS & STAMPS", {}},
           {"  #Door\t", "MARKUPS", {"d", "o", "o", "r"}},
           {"Zoom In", std::nullopt, {"z", "o", "o", "m", "i", "n"}},
           {"a>b", std::nullopt, {"a", ">", "b"}},
           {"", std::nullopt, {}},
       }) {
    auto q = parsePaletteQuery(c.field);
    EXPECT_EQ(q.scopeName, c.scope) << c.field;
    EXPECT_EQ(q.query, c.query) << c.field;
  }
}

TEST(PaletteRanking, ListsGroupsForQueries) {
  const auto catalog = rankCatalog();
  struct Case {
    std::string field;
    std::vector<std::string> recents;
    std::vector<std::string> rows;
    int total;
  };
  // The total counts matches once, wherever they are listed: one under Recent and two under Menu
  // still make 3. In the case with seven recents the matching id is the seventh, so no Recent
  // group forms.
  for (const auto& c : std::vector<Case>{
           // A disabled command that matches loses 40 points and comes after the enabled ones.
           {"sav", {}, {"[Menu 3]", "Save", "Save As\u2026", "Revert to Saved"}, 3},
           // Only the first six recents count; one at the front forms the Recent group.
           {"sav", {"menu:saveDocumentAs::"}, {"[Recent 1]", "Save As\u2026", "[Menu 2]", "Save", "Revert to Saved"}, 3},
           {"sav", {"a", "b", "c", "d", "e", "f", "menu:saveDocumentAs::"}, {"[Menu 3]", "Save", "Save As\u2026", "Revert to Saved"}, 3},
           // A disabled recent whose score drops to 0 or less stays in its own group.
           {"rts", {"menu:revertDocument::"}, {"[Menu 1]", "Revert to Saved"}, 1},
           // "12" finds the twelfth sheet by its keywords alone.
           {"12", {}, {"[Sheets 1]", "Roof"}, 1},
           // Markups only with "#"; a scope lists nothing else and no Recent group.
           {"door", {}, {}, 0},
           {"#door", {"markup:m1"}, {"[Markups 1]", "Door"}, 1},
           {">roof", {}, {"[Sheets 1]", "Roof"}, 1},
           {"@ap", {"stamp:Approved"}, {"[Stamps 1]", "Approved"}, 1},
           {"qqq", {}, {}, 0},
       }) {
    auto result = refilterPalette(catalog, c.field, c.recents);
    EXPECT_EQ(rankRows(catalog, result), c.rows) << c.field;
    EXPECT_EQ(result.total, c.total) << c.field;
  }
}

TEST(PaletteRanking, KeywordMatchScoresWithoutHighlights) {
  const auto catalog = rankCatalog();
  auto result = refilterPalette(catalog, "12", {});
  // One header and one entry. The entry has no hits because the match lies in the keywords, and
  // hits would mark characters of a title that doesn't contain them.
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_TRUE(result.rows[1].hits.empty());
  // One character never searches keywords: "p" finds the stamp by its title, "m" not by "stamp".
  EXPECT_EQ(rankRows(catalog, refilterPalette(catalog, "@p", {})), (std::vector<std::string>{"[Stamps 1]", "Approved"}));
  EXPECT_TRUE(refilterPalette(catalog, "@m", {}).rows.empty());
  // Two characters are enough to search the keywords: "Approved" has no "m", but "stamp" has "m"
  // followed by "p".
  EXPECT_EQ(rankRows(catalog, refilterPalette(catalog, "@mp", {})), (std::vector<std::string>{"[Stamps 1]", "Approved"}));
}

TEST(PaletteRanking, AllNegativeScoresGiveNoRows) {
  // "sa" does match this title, but with a score of -3, and there are no keywords to raise it. A
  // match that scores below zero is neither listed nor counted.
  const std::vector<PaletteEntry> catalog = {rankEntry("menu:measure::", RankKind::menu, "Tools \u25B8 Measure")};
  auto result = refilterPalette(catalog, "sa", {});
  EXPECT_TRUE(result.rows.empty());
  EXPECT_EQ(result.total, 0);
}

TEST(PaletteRanking, EmptyFieldListsEverythingButMarkupsWithRecentsFirst) {
  auto catalog = rankCatalog();
  // Three recents are passed but two are listed: sheet:3 is not marked as remembered, so it stays
  // among the sheets.
  auto result = refilterPalette(catalog, "", {"tool:select", "menu:revertDocument::", "sheet:3"});
  const auto rows = rankRows(catalog, result);
  // Stops here if there are too few rows, since the lines below take the first three by iterator
  // and then index the fourth.
  ASSERT_GE(rows.size(), 4u);
  // The disabled recent scores 60 − 1, after the enabled one at 100; a sheet is never remembered.
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3), (std::vector<std::string>{"[Recent 2]", "Select", "Revert to Saved"}));
  EXPECT_EQ(rows[3], "[Menu 3]");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Door"), 0);
  // Two recents, three menu commands left after Revert to Saved moved up, twelve sheets and one
  // stamp. The markup is not counted.
  EXPECT_EQ(result.total, 2 + 3 + 12 + 1);
}

TEST(PaletteRanking, GroupLimitsCutRowsButNotCounts) {
  std::vector<PaletteEntry> catalog;
  // "Sheet" and "Show" both begin with "sh", so that query matches each entry of both kinds and
  // the limits alone decide how many rows appear.
  for (int i = 0; i < 450; ++i)
    catalog.push_back(rankEntry("sheet:" + std::to_string(i), RankKind::sheet, "Sheet " + std::to_string(i + 1), "", true, false));
  for (int i = 0; i < 20; ++i) catalog.push_back(rankEntry("menu:m" + std::to_string(i) + "::", RankKind::menu, "Show " + std::to_string(i)));
  struct Case {
    std::string field;
    size_t sheetRows;
    size_t menuRows;
  };
  // Sheets are cut at 400 for an empty field, 8 for a query across groups and 200 inside their own
  // scope. Menu commands are cut at 12 for a query; the empty field shows all 20.
  for (const auto& c : std::vector<Case>{{"", 400, 20}, {"sh", 8, 12}, {">sh", 200, 0}}) {
    auto result = refilterPalette(catalog, c.field, {});
    size_t sheets = 0, menus = 0;
    for (const auto& r : result.rows) {
      if (r.header) {
        // The header keeps the full 450 or 20 even when 8 or 12 rows follow it.
        EXPECT_EQ(r.count, r.kind == RankKind::sheet ? 450 : 20) << c.field;
        continue;
      }
      (r.kind == RankKind::sheet ? sheets : menus)++;
    }
    EXPECT_EQ(sheets, c.sheetRows) << c.field;
    EXPECT_EQ(menus, c.menuRows) << c.field;
  }
}

TEST(PaletteRanking, RowHeightsAndSpokenForms) {
  PaletteEntry e = rankEntry("menu:x::", RankKind::menu, "Save");
  e.path = "File";
  e.keys = "Ctrl+S";
  // The parts are read in a fixed order: title, path, keys, then the states. "Ctrl+S" is spoken as
  // "Control-S", and empty keys leave no gap or stray comma.
  EXPECT_EQ(paletteSpoken(e), "Save, File, Control-S");
  e.keys.clear();
  e.enabled = false;
  e.checked = true;
  EXPECT_EQ(paletteSpoken(e), "Save, File, unavailable, checked");
  PaletteEntry sheet = rankEntry("sheet:0", RankKind::sheet, "A-101");
  sheet.thumbnail = true;
  // The vector copies both entries, so they must be fully set up before this line. The rows below
  // point to them as 0 and 1, and the sheet with a thumbnail gets the taller row.
  const std::vector<PaletteEntry> catalog = {e, sheet};
  EXPECT_EQ(paletteRowHeight(catalog, PaletteRow{.header = true}), 26);
  EXPECT_EQ(paletteRowHeight(catalog, PaletteRow{.entry = 0}), 34);
  EXPECT_EQ(paletteRowHeight(catalog, PaletteRow{.entry = 1}), 46);
}

}  // namespace
}  // namespace quova
