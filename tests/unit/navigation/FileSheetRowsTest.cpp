/*
 * Checks the sheet rows built from a PDF file's own report, which can stand in for the engine's
 * rows. A report gives a page count and the pages actually read; rowsOf turns it into one row and
 * one proportion per counted page. The rows are then compared with those ModelRecords makes from
 * page records, and sameStrip decides whether two strips match.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/navigation/FileSheetRows.hpp"

namespace quova {
namespace {

// A null label leaves the field unset while "" sets it to empty text, so the two cases can be told
// apart.
filesheets::Page page(const char* label, double width, double height) {
  filesheets::Page p;
  if (label) p.label = label;
  p.width = width;
  p.height = height;
  return p;
}

TEST(FileSheetRows, RowsAndProportionsFromWhatTheFileTells) {
  struct Case {
    const char* name;
    // The report's count may exceed its list of pages; the pages beyond the list still get rows.
    filesheets::Report report;
    std::vector<std::string> labels;
    std::vector<double> aspects;
  };
  // Proportions are width over height, 2592 / 1728 = 1.5. A page number is replaced when it equals
  // the page's own position: "2" on the second page becomes "Sheet 2", but "1" on the fourth
  // stays. A page with zero width gets 1.5 and not the first page's proportion; unread pages take
  // the first page's, or 1.5 when no page was read.
  const Case cases[] = {
      {"no pages", {0, {}}, {}, {}},
      {"labels the file gives",
       {3, {page("A-101", 2592, 1728), page("A-102", 2592, 1728), page("S-1", 2592, 1728)}},
       {"A-101", "A-102", "S-1"},
       {1.5, 1.5, 1.5}},
      {"no labels, or plain page numbers, or empty ones: by position",
       {4, {page(nullptr, 612, 792), page("2", 612, 792), page("", 612, 792), page("1", 612, 792)}},
       {"Sheet 1", "Sheet 2", "Sheet 3", "1"},
       {612.0 / 792, 612.0 / 792, 612.0 / 792, 612.0 / 792}},
      {"mixed sizes, rotation already applied, and a page without area",
       {3, {page("C1", 3456, 2592), page("D1", 792, 1224), page("E1", 0, 1224)}},
       {"C1", "D1", "E1"},
       {3456.0 / 2592, 792.0 / 1224, 1.5}},
      {"pages not read take the first page's proportions",
       {4, {page("A1", 1224, 792), page("A2", 792, 1224)}},
       {"A1", "A2", "Sheet 3", "Sheet 4"},
       {1224.0 / 792, 792.0 / 1224, 1224.0 / 792, 1224.0 / 792}},
      {"a count with no page read", {2, {}}, {"Sheet 1", "Sheet 2"}, {1.5, 1.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = filesheets::rowsOf(c.report);
    // The sizes are asserted first because the loop below indexes both vectors by the expected
    // labels.
    ASSERT_EQ(out.rows.size(), c.labels.size());
    ASSERT_EQ(out.aspects.size(), c.aspects.size());
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
      EXPECT_EQ(out.rows[i].index, static_cast<std::int64_t>(i));
      EXPECT_EQ(out.rows[i].label, c.labels[i]);
      EXPECT_EQ(out.rows[i].count, 0);
      EXPECT_TRUE(out.rows[i].title.empty());
      EXPECT_DOUBLE_EQ(out.aspects[i], c.aspects[i]);
    }
  }
}

// The rows the engine's first model gives for pages it has read as the file tells them.
TEST(FileSheetRows, AgreeWithTheEnginesRowsForTheSamePages) {
  const std::vector<Json> pages = {
      Json{{"width", 2592.0}, {"height", 1728.0}, {"label", "A-101"}},
      Json{{"width", 1728.0}, {"height", 2592.0}, {"rotate", 90}},
  };
  // The second record is 1728 by 2592 with a quarter turn and no label, while the file side passes
  // 2592 by 1728 and the label "2". Both must come out as the same row and the proportion 1.5.
  const auto engineRows = ModelRecords::sheetRows(pages, {});
  const std::vector<double> engineAspects = {ModelRecords::pageAspect(pages[0]), ModelRecords::pageAspect(pages[1])};
  const auto fromFile = filesheets::rowsOf({2, {page("A-101", 2592, 1728), page("2", 2592, 1728)}});
  EXPECT_TRUE(filesheets::sameStrip(engineRows, engineAspects, fromFile.rows, fromFile.aspects));
}

TEST(FileSheetRows, SameStripOnlyForTheSameRowsAndProportions) {
  const auto base = filesheets::rowsOf({2, {page("A1", 2592, 1728), page("A2", 2592, 1728)}});
  struct Case {
    const char* name;
    std::vector<SheetRow> rows;
    std::vector<double> aspects;
    bool same;
  };
  // Each copy differs from the base in one field, so a failing case points at the field that was
  // not compared.
  auto titled = base.rows;
  titled[1].title = "SECOND FLOOR PLAN";
  auto counted = base.rows;
  counted[0].count = 3;
  auto relabelled = base.rows;
  relabelled[0].label = "Sheet 1";
  const Case cases[] = {
      {"the same", base.rows, base.aspects, true},
      {"proportions a rounding apart", base.rows, {1.5 * (1 + 1e-12), 1.5}, true},
      {"another proportion", base.rows, {1.5, 1.29}, false},
      {"a title from the title block", titled, base.aspects, false},
      {"markups counted", counted, base.aspects, false},
      {"another label", relabelled, base.aspects, false},
      {"another count", {base.rows[0]}, {base.aspects[0]}, false},
      {"nothing", {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Proportions are compared with a tolerance: a relative difference of 1e-12 passes, 1.29
    // against 1.5 does not. Two empty lists do not match a strip of two rows.
    EXPECT_EQ(filesheets::sameStrip(c.rows, c.aspects, base.rows, base.aspects), c.same);
  }
}

}  // namespace
}  // namespace quova
