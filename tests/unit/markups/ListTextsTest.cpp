// What a row, a group header, the caption and the empty state of the Markups List say.
#include <gtest/gtest.h>

#include "core/markups/ListTexts.hpp"
#include "core/markups/MarkupColumns.hpp"
#include "core/markups/MarkupRowModel.hpp"

namespace quova {
namespace {

// The title falls back from the trimmed subject to the type and then to "Markup". The detail joins
// measurement, contents and status with a middle dot. Contents equal to the measurement are not
// repeated, a status of None is dropped and a line break becomes a blank. The trailing text takes
// one initial per word, so the double blank in "Ana Lucia  Ortiz" still gives ALO.
TEST(ListTexts, RowTitleDetailAndTrailingText) {
  struct Case {
    Json m;
    std::string title;
    std::string detail;
    std::string trailing;
  } cases[] = {
      {{{"subject", " Door "}, {"author", "Ana Lucia  Ortiz"}}, "Door", "", "ALO"},
      {{{"subject", "  "}, {"type", "cloud"}}, "cloud", "", ""},
      {Json::object(), "Markup", "", ""},
      {{{"type", "measureCount"}, {"measureText", "5"}, {"contents", "5"}}, "measureCount", "Total 5", ""},
      {{{"subject", "Wall"}, {"measureText", "12 ft"}, {"contents", "north\nface"}, {"status", "None"}},
       "Wall",
       "12 ft \u00B7 north face",
       ""},
      {{{"subject", "G"}, {"_groupCount", 3}, {"status", "Open"}}, "G", "Group of 3 \u00B7 Open", ""},
      {{{"subject", "\u00C9mile"}, {"author", "\u00C9mile Zola"}}, "\u00C9mile", "", "\u00C9Z"},
  };
  for (const auto& c : cases) {
    // The label A-101 goes in with false beside it, and no expected trailing text contains it.
    auto cell = ListTexts::markupCell(c.m, "A-101", false, {}, std::nullopt);
    // The dumped record tells which row of the table failed.
    EXPECT_EQ(cell.title, c.title) << c.m.dump();
    EXPECT_EQ(cell.detail, c.detail) << c.m.dump();
    EXPECT_EQ(cell.trailing, c.trailing) << c.m.dump();
  }
}

// A stroke that cannot be read as a colour does not end the search: "nope" is passed over and
// "color" supplies the outline. The fill shows that the leading # may be missing. Two hex digits
// map to 0..1, so 00FF00 becomes 0, 1, 0, with an alpha of 1.
TEST(ListTexts, SwatchTakesTheStrokeThenTheColour) {
  auto cell = ListTexts::markupCell({{"style", {{"stroke", "nope"}, {"color", "#00FF00"}, {"fill", "0000FF"}}}}, "", false,
                                    {}, std::nullopt);
  EXPECT_EQ(cell.stroke, (Colour{0, 1, 0, 1}));
  EXPECT_EQ(cell.fill, (Colour{0, 0, 1, 1}));
  // Without a style both colours stay unset, so a caller has to test them before drawing a swatch.
  auto bare = ListTexts::markupCell(Json::object(), "", false, {}, std::nullopt);
  EXPECT_FALSE(bare.stroke);
  EXPECT_FALSE(bare.fill);
}

// The model decides whether the sheet is worth showing, from the pages in use and the number of
// sheet labels it was given.
TEST(ListTexts, TheSheetShowsOnlyWhenRowsSpanSheets) {
  // Row a has no page and b has page 0. Both count as the first sheet, so a shows only the initial
  // of Bo.
  std::vector<Json> oneSheet = {{{"id", "a"}, {"author", "Bo"}}, {{"id", "b"}, {"page", 0}}};
  MarkupRowModel model;
  model.takeMarkups(oneSheet, {"A-101"}, {}, std::string("/x.pdf"));
  EXPECT_EQ(model.markupCell(0)->trailing, "B");
  // Page 1 puts the rows on two sheets, and the sheet now stands before the initials.
  oneSheet.push_back({{"id", "c"}, {"page", 1}});
  model.takeMarkups(oneSheet, {"A-101"}, {}, std::string("/x.pdf"));
  EXPECT_EQ(model.markupCell(0)->trailing, "A-101 \u00B7 B");
  // Only one label was given, so page 1 falls back to its number counted from one: 1 + 1 = 2.
  EXPECT_EQ(model.markupCell(2)->trailing, "2");
  // One row is enough to show the sheet when the document itself has two labels.
  model.takeMarkups({{{"id", "a"}}}, {"A-101", "A-102"}, {}, std::string("/x.pdf"));
  EXPECT_EQ(model.markupCell(0)->trailing, "A-101");
}

// The parts come in a fixed order: measurement, custom columns as they are defined, then who
// modified the markup. Of the columns, qty is dropped because its value is zero and note because
// it is text. The error in rate is kept, since hiding it would make a broken formula look like a
// zero.
TEST(ListTexts, CustomColumnsAddNonZeroValuesAndErrors) {
  MarkupRowModel model;
  // The "modified by" part at the end of the expected detail depends on this switch.
  model.setShowModifiedBy(true);
  model.takeMarkups({{{"id", "a"},
                      {"subject", "Tile"},
                      {"measureText", "40 SF"},
                      {"modifiedBy", "Kim"},
                      {"columnText", {{"cost", "$120.00"}, {"qty", "0.00"}, {"rate", "#ERR"}, {"note", "big"}}}}},
                    {"A-101"},
                    {{{"key", "cost"}, {"name", "Cost"}, {"type", "formula"}},
                     {{"key", "qty"}, {"name", "Qty"}, {"type", "number"}},
                     {{"key", "rate"}, {"type", "formula"}},
                     {{"key", "note"}, {"name", "Note"}, {"type", "text"}}},
                    std::string("/x.pdf"));
  // The rate column has no name, so its key stands in for one.
  EXPECT_EQ(model.markupCell(0)->detail, "40 SF \u00B7 Cost $120.00 \u00B7 rate #ERR \u00B7 modified by Kim");
}

// These rows carry their own file and sheet in the underscore keys, so cellFor can be asked
// directly, without handing the model any markups first.
TEST(ListTexts, WholeSetRowsShowTheirFileAndASheetOtherThanTheFile) {
  MarkupRowModel model;
  // The sheet equals the file name without its extension once case is ignored. Repeating it would
  // say nothing, so only the initials of Kim Lee trail.
  Json same = {{"id", "a"}, {"_fileName", "A-101.pdf"}, {"_sheet", "a-101"}, {"author", "Kim Lee"}};
  auto cell = model.cellFor(same);
  // The dot at the end separates the file from the trailing text that follows it. The tip leaves
  // it out.
  EXPECT_EQ(cell.file, "A-101 \u00B7");
  EXPECT_EQ(cell.fileTip, "A-101");
  EXPECT_EQ(cell.trailing, "KL");
  Json other = {{"id", "b"}, {"_fileName", "A-101.pdf"}, {"_sheet", "A-102"}};
  cell = model.cellFor(other);
  EXPECT_EQ(cell.trailing, "A-102");
  // No author and a sheet named like the file leave nothing to trail, so the file gets no dot
  // either.
  Json alone = {{"id", "c"}, {"_fileName", "A-101.pdf"}, {"_sheet", "A-101"}};
  EXPECT_EQ(model.cellFor(alone).file, "A-101");
}

// The last argument says whether the group is open: true words the title tip as collapse, false as
// expand. The count picks between markup and markups.
TEST(ListTexts, GroupHeaderTexts) {
  auto one = ListTexts::headerCell("Door", 1, "", true);
  EXPECT_EQ(one.count, "\u00B7 1");
  EXPECT_EQ(one.countTip, "Click to select the 1 markup in Door");
  EXPECT_EQ(one.titleTip, "Click to collapse Door");
  EXPECT_EQ(one.spoken, "Door, 1 markup");
  // Empty totals give no tip at all, and the spoken text ends after the count without a stray
  // comma.
  EXPECT_FALSE(one.totalsTip);
  auto many = ListTexts::headerCell("Wall", 3, "Length 12 ft", false);
  EXPECT_EQ(many.countTip, "Click to select the 3 markups in Wall");
  EXPECT_EQ(many.titleTip, "Click to expand Wall");
  EXPECT_EQ(many.spoken, "Wall, 3 markups, Length 12 ft");
}

// The entries are walked in order, and a columns entry expands to the columns named by the keys in
// the second argument. Hours has a sum of 0 and is left out, although its text is not empty.
TEST(ListTexts, TotalsTextLeavesZeroColumnsOut) {
  Json entries = Json::array({{{"kind", "length"}, {"text", "120 ft"}},
                              {{"kind", "columns"},
                               {"columns",
                                {{"cost", {{"name", "Cost"}, {"text", "$40.00"}, {"sum", 40}}},
                                 {"hours", {{"name", "Hours"}, {"text", "0 hr"}, {"sum", 0}}}}}},
                              {{"kind", "odd"}, {"text", "7"}},
                              {{"kind", "count"}}});
  // The two blanks before 7 are intended here: a kind without a known label contributes an empty
  // label, then the blank, then its text. The count entry has no text and adds nothing.
  EXPECT_EQ(MarkupColumns::totalsText(entries, {"cost", "hours"}), "Length 120 ft \u00B7 Cost $40.00 \u00B7  7");
  EXPECT_EQ(MarkupColumns::totalsText(Json::array(), {}), "");
}

// The caption works from all and rows, while the empty state looks at items, which also counts the
// group headers: 40 rows under 4 headers make 44. In the last case rows is 2 but items is left at
// its default, and the list still counts as empty. While a set or file is loading there is no
// empty state, because the markups may yet arrive.
TEST(ListTexts, CaptionAndEmptyState) {
  using ListTexts::PaneState;
  struct Case {
    // The designated initialisers below have to follow the order in which PaneState declares its
    // members, so reordering that struct stops this table from compiling.
    PaneState state;
    std::string caption;
    std::optional<ListTexts::Empty> empty;
  } cases[] = {
      {{.all = 40, .rows = 40, .items = 44}, "Markups \u00B7 40", std::nullopt},
      {{.all = 40, .rows = 12, .items = 12, .changedSinceText = "Mar 5, 2024, 3:07 PM"},
       "Markups \u00B7 12 of 40 \u00B7 changed since Mar 5, 2024, 3:07 PM",
       std::nullopt},
      {{.wholeSet = true, .all = 40, .rows = 12, .items = 12, .files = 3, .changedSinceText = "x"},
       "Markups \u00B7 12 of 40 in 3 files",
       std::nullopt},
      {{.wholeSet = true, .files = 1}, "Markups \u00B7 0 in 1 file", ListTexts::Empty{"No markups yet", "The set's files have no markups."}},
      {{.wholeSet = true}, "Markups \u00B7 0 in 0 files", ListTexts::Empty{"No markups yet", "The set's files have no markups."}},
      {{.wholeSet = true, .setLoading = "loading 2 of 5"}, "Markups \u00B7 Whole set \u00B7 loading 2 of 5", std::nullopt},
      {{}, "Markups \u00B7 0", ListTexts::Empty{"No markups yet", "Markups you draw are listed here."}},
      {{.loadingMarkups = true}, "Markups \u00B7 0", std::nullopt},
      {{.all = 1}, "Markups \u00B7 0 of 1", ListTexts::Empty{"No markups match", "1 markup is hidden by the filter."}},
      {{.all = 5, .rows = 2}, "Markups \u00B7 2 of 5", ListTexts::Empty{"No markups match", "5 markups are hidden by the filter."}},
  };
  // The changed-since text is ignored for a whole set, which is why the case with "x" shows no
  // date.
  for (const auto& c : cases) {
    EXPECT_EQ(ListTexts::caption(c.state), c.caption);
    EXPECT_EQ(ListTexts::emptyState(c.state), c.empty) << c.caption;
  }
}

// Only the part after the last dot is an extension, and a name whose only dot comes first is kept
// whole. A column title takes the number after the first three characters and adds one, so col0 is
// Column 1.
TEST(ListTexts, NamesOfFilesAndUnnamedColumns) {
  EXPECT_EQ(ListTexts::withoutExtension("A-101.pdf"), "A-101");
  EXPECT_EQ(ListTexts::withoutExtension("plan.v2.pdf"), "plan.v2");
  EXPECT_EQ(ListTexts::withoutExtension(".hidden"), ".hidden");
  EXPECT_EQ(ListTexts::withoutExtension("plain"), "plain");
  EXPECT_EQ(MarkupColumns::unnamedColumnTitle("col0"), "Column 1");
  EXPECT_EQ(MarkupColumns::unnamedColumnTitle("col+4"), "Column 5");
  // This is the largest 64-bit integer. Adding one would overflow, so the title falls back to
  // Column 1; the value one below it still works.
  EXPECT_EQ(MarkupColumns::unnamedColumnTitle("col9223372036854775807"), "Column 1");
  EXPECT_EQ(MarkupColumns::unnamedColumnTitle("col9223372036854775806"), "Column 9223372036854775807");
  // The prefix is three characters but five bytes in UTF-8, so the skip has to count characters to
  // reach 12. The escape takes exactly four hex digits, which keeps the 12 out of it.
  EXPECT_EQ(MarkupColumns::unnamedColumnTitle("\u00E9t\u00E912"), "Column 13");
}

}  // namespace
}  // namespace quova
