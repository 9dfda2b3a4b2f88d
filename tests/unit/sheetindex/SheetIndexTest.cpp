// The drawing index without the widgets: the normal form of sheet numbers, matching rows to sheets,
// names of sheets, the engine's reading, what an apply sends and how its answers become the outcome,
// the index order of a set's files, the report, the sheet's texts and edits, and the developer lines.
#include <gtest/gtest.h>

#include "core/sheetindex/SheetIndex.hpp"

namespace quova {
namespace {

using SheetIndexUI::IndexRow;
using SheetIndexUI::Outcome;

// Builds a row as if read from an index. The match is not filled in here; tests that need one set
// it by hand or let the code under test find it.
IndexRow indexRow(const char* number, bool use = true, const char* title = "") {
  return IndexRow{.use = use, .number = number, .title = title};
}

// The page counts from 0, while the names shown to the user count from 1, so page 4 appears as
// sheet 5.
Json docSheet(int page, const char* label, const char* rev = "") {
  return {{"page", page}, {"label", label}, {"title", ""}, {"rev", rev}};
}

// A sheet of a set also carries the file it belongs to. The key is the full path and is what ties
// the sheet to the list of files; file and name hold the short name.
Json setSheet(const char* file, int page, const char* label) {
  return {{"key", std::string("/set/") + file}, {"file", file}, {"name", file}, {"page", page}, {"label", label},
          {"title", ""}, {"rev", ""}};
}

// Makes page number and list position the same, so an expected match can be read as either one.
std::vector<Json> labelled(std::vector<const char*> labels) {
  std::vector<Json> out;
  for (std::size_t i = 0; i < labels.size(); ++i) out.push_back(docSheet(static_cast<int>(i), labels[i]));
  return out;
}

TEST(SheetIndex, NormalizeUppercasesUnifiesDashesAndSpaces) {
  // Spaces around a dash go, and other runs of white space shrink to one space: the first case
  // ends as M-2 01. Seven kinds of dash and minus all become the plain hyphen. The sharp s grows
  // into two letters, so the result can have more letters than the input.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"  m - 2 01 \n", "M-2 01"},
      {"a \u2013 101", "A-101"},
      {"A  101", "A 101"},
      {"A1.01", "A1.01"},
      {"a\u2010b\u2011c\u2012d\u2014e\u2015f\u2212g", "A-B-C-D-E-F-G"},
      {"stra\u00DFe", "STRASSE"},
      {"i-101", "I-101"},  // the same in every locale, Turkish too
      {"A\u2003\u2028101", "A 101"},
      {"\t", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetIndexUI::normalize(c.in), c.out) << c.in;
  // The loose form also drops hyphens and spaces, so M-2 01 becomes M201. Dots stay, which keeps
  // A1.01 and A101 apart.
  EXPECT_EQ(SheetIndexUI::loose("  m - 2 01 \n"), "M201");
  EXPECT_EQ(SheetIndexUI::loose("a101"), "A101");
  EXPECT_EQ(SheetIndexUI::loose("A1.01"), "A1.01");
}

TEST(SheetIndex, MatchIsExactFirstThenLooseGreedyInRowOrder) {
  using M = std::vector<std::optional<std::int64_t>>;
  // The expected list has one place per row and holds the position of the sheet it took. A row
  // looks for an exact match among the free sheets first and for a loose one after that, before
  // the next row has its turn. So a row A101 takes sheet A-101 loosely, and a later row A-101
  // finds nothing left although it would match exactly.
  const struct {
    const char* what;
    std::vector<IndexRow> rows;
    std::vector<const char*> labels;
    M expected;
  } cases[] = {
      {"an en dash and a spaced hyphen match exactly", {indexRow("A-101"), indexRow("A-101")}, {"a\u2013101", "A - 101"}, {0, 1}},
      {"a number without its hyphen matches loosely", {indexRow("A101"), indexRow("A101")}, {"A-101", "A 101"}, {0, 1}},
      {"dots stay", {indexRow("A1.01")}, {"A101"}, {std::nullopt}},
      {"duplicate labels go first come first served",
       {indexRow("A-101"), indexRow("A-101"), indexRow("A-101")}, {"A-101", "A-101"}, {0, 1, std::nullopt}},
      {"an earlier loose match takes the sheet", {indexRow("A101"), indexRow("A-101")}, {"A-101"}, {0, std::nullopt}},
      {"an exact match beats a loose one within a row", {indexRow("A-101")}, {"A101", "A-101"}, {1}},
      {"rows not in use and empty numbers take nothing",
       {indexRow("A-101", false), indexRow(""), indexRow("A-101")}, {"A-101"}, {std::nullopt, std::nullopt, 0}},
      {"empty labels never match", {indexRow("")}, {""}, {std::nullopt}},
      {"a decomposed letter equals the composed one", {indexRow("E\u0301-1")}, {"\u00C9-1"}, {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetIndexUI::match(c.rows, labelled(c.labels)), c.expected) << c.what;
}

TEST(SheetIndex, SheetNamesAndTheDocumentSheetList) {
  // Without a label the name falls back to the sheet's place, so page 4 reads Sheet 5. A sheet of
  // a set is named by its file and its label instead, without the place in brackets.
  EXPECT_EQ(SheetIndexUI::sheetName(docSheet(4, ""), false), "Sheet 5 (sheet 5)");
  EXPECT_EQ(SheetIndexUI::sheetName(docSheet(2, "A-101"), false), "A-101 (sheet 3)");
  EXPECT_EQ(SheetIndexUI::sheetName(setSheet("M-1.pdf", 0, "M-001"), true), "M-1.pdf \u00B7 M-001");
  EXPECT_EQ(SheetIndexUI::sheetName(setSheet("M-1.pdf", 1, ""), true), "M-1.pdf \u00B7 Sheet 2");

  // The page comes from the position in the list. A rev that is not a text becomes empty, and the
  // sheet reference is kept only where it has a text, so the second result has no such key at all.
  const auto sheets = SheetIndexUI::documentSheets(
      {{{"label", "A-1"}, {"title", "PLAN"}, {"sheet", "A-101"}, {"rev", 3}}, {{"sheet", ""}}});
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0], (Json{{"page", 0}, {"label", "A-1"}, {"title", "PLAN"}, {"rev", ""}, {"sheet", "A-101"}}));
  EXPECT_EQ(sheets[1], (Json{{"page", 1}, {"label", ""}, {"title", ""}, {"rev", ""}}));
}

TEST(SheetIndex, TheEngineAnswerBecomesTickedMatchedRows) {
  const auto sheets = labelled({"A-101", "A-102"});
  // The three entries show what a row needs: a full one is read, an object whose number is not a
  // text stays as a row with an empty number, and a bare text is dropped. That leaves two rows.
  auto d = SheetIndexUI::detected(
      Json{{"rows", {{{"number", "A-102"}, {"title", "ROOF"}, {"rev", "2"}, {"date", "2026-01-05"}}, {{"number", 7}}, "x"}},
           {"page", 0}},
      sheets);
  ASSERT_EQ(d.rows.size(), 2u);
  // The match is the position in the sheet list: A-102 is the second label, hence 1.
  EXPECT_EQ(d.rows[0].match, 1);
  EXPECT_EQ(d.rows[0].title, "ROOF");
  EXPECT_EQ(d.rows[0].date, "2026-01-05");
  // A row starts ticked even when its number could not be read, so the user can type the number
  // in.
  EXPECT_TRUE(d.rows[1].use);
  EXPECT_EQ(d.rows[1].number, "");
  EXPECT_EQ(d.page, 0);
  d = SheetIndexUI::detected(Json{{"rows", {{{"number", "A-101"}}}}}, sheets);
  EXPECT_EQ(d.rows.size(), 1u);
  // An answer without a page leaves the page unset, and this must differ from page 0, the first
  // sheet.
  EXPECT_FALSE(d.page);
  // An answer that is no object and no answer at all both give an empty table instead of an error.
  EXPECT_TRUE(SheetIndexUI::detected(Json::array({1}), sheets).rows.empty());
  EXPECT_TRUE(SheetIndexUI::detected(std::nullopt, sheets).rows.empty());
}

TEST(SheetIndex, ADocumentApplySendsRowsInUseWithTheirSheetReferences) {
  std::vector<Json> sheets = labelled({"A-101", "A-102", ""});
  // Only this sheet has a reference of its own, so the test sees both ways of naming a sheet to
  // the engine.
  sheets[1]["sheet"] = "A-102";
  std::vector<IndexRow> rows = {indexRow("A-101", true, "PLAN"), indexRow("A-102"), indexRow("X-1"), indexRow("A-101", false)};
  rows[0].match = 0;
  rows[1].match = 1;
  rows[2].match = 9;  // outside the list
  const Json args = SheetIndexUI::documentArgs(rows, sheets, true, false);
  // The list runs beside the rows sent. The first sheet has no reference and is named by 0, the
  // second by its reference, and a match outside the list becomes null. The fourth row is not in
  // use and has no place in either list.
  EXPECT_EQ(args["matches"], (Json{0, "A-102", nullptr}));
  EXPECT_EQ(args["rows"].size(), 3u);
  // A row is sent with its four texts; whether it is in use and what it matches are not part of
  // it.
  EXPECT_EQ(args["rows"][0], (Json{{"number", "A-101"}, {"title", "PLAN"}, {"rev", ""}, {"date", ""}}));
  EXPECT_EQ(args["titles"], true);
  EXPECT_EQ(args["reorder"], false);

  // No row in use: empty lists go to the engine, and every sheet is unindexed.
  for (auto& r : rows) r.use = false;
  // The list has to be an empty array and not null, so the comparison is made with Json::array().
  EXPECT_EQ(SheetIndexUI::documentArgs(rows, sheets, true, true)["rows"], Json::array());
  const Outcome o = SheetIndexUI::prepared(rows, sheets, false);
  // With no row in use the three sheets all count as unindexed. The third has no label and appears
  // under its place.
  EXPECT_EQ(o.unindexed, (std::vector<std::string>{"A-101 (sheet 1)", "A-102 (sheet 2)", "Sheet 3 (sheet 3)"}));
  EXPECT_TRUE(o.unmatched.empty());

  Outcome answered;
  // The count of titles arrives as a text here and is read as 0, while the real numbers beside it
  // are taken.
  SheetIndexUI::takeDocumentAnswer(answered, Json{{"labelled", 3}, {"titled", "2"}, {"moved", 1}}, std::nullopt);
  EXPECT_EQ(answered.labelled, 3);
  EXPECT_EQ(answered.titled, 0);
  EXPECT_EQ(answered.moved, 1);
  // The same outcome is used again on purpose: a missing answer sets the count of 3 back to 0, so
  // an earlier success is not reported next to the error.
  SheetIndexUI::takeDocumentAnswer(answered, std::nullopt, "The document is read-only.");
  EXPECT_EQ(answered.labelled, 0);
  EXPECT_EQ(answered.error, "The document is read-only.");
}

TEST(SheetIndex, ASetApplyPlansEachFileOnceAndOrdersTheFilesByTheirFirstRow) {
  const std::vector<Json> sheets = {setSheet("A.pdf", 0, "A-101"), setSheet("B.pdf", 0, "B-1"), setSheet("B.pdf", 1, "B-2")};
  // The rows visit B, then A, then B again. This shows that a file met twice still has one plan,
  // and that its first row sets its place.
  std::vector<IndexRow> rows = {indexRow("b - 2", true, "SECOND"), indexRow("A-101"), indexRow("B-1", true, "FIRST")};
  rows[0].match = 2;
  rows[1].match = 0;
  rows[2].match = 1;
  const auto plans = SheetIndexUI::setPlans(rows, sheets, true);
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].key, "/set/B.pdf");
  // The keys are pages written as text, counted from 0. The number b - 2 goes out in its normal
  // form B-2.
  EXPECT_EQ(plans[0].args, (Json{{"labels", {{"1", "B-2"}, {"0", "B-1"}}}, {"titles", {{"1", "SECOND"}, {"0", "FIRST"}}}}));
  // The row for this sheet has an empty title, so no title is sent that would blank a stored one.
  EXPECT_EQ(plans[1].args, (Json{{"labels", {{"0", "A-101"}}}, {"titles", Json::object()}}));
  // With titles switched off the key stays and its object is empty, while the labels are still
  // sent.
  EXPECT_EQ(SheetIndexUI::setPlans(rows, sheets, false)[0].args["titles"], Json::object());

  // Set order A, B, C; the index puts B first: B, A, C moves two.
  const std::vector<std::string> files = {"/set/A.pdf", "/set/B.pdf", "/set/C.pdf"};
  const auto order = SheetIndexUI::indexOrder(rows, sheets, files);
  // The order lists positions in the old list: B was 1, A was 0, and C, which no row names,
  // follows with 2. Compared with 0, 1, 2 the first two places differ, so the count of moved files
  // is 2.
  EXPECT_EQ(order, (std::vector<std::size_t>{1, 0, 2}));
  EXPECT_EQ(SheetIndexUI::movedCount(order), 2);
  // No row in use: the current order, nothing moved.
  for (auto& r : rows) r.use = false;
  // Files that no row names keep their order, so with every row unticked the old order comes back
  // whole.
  EXPECT_EQ(SheetIndexUI::indexOrder(rows, sheets, files), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_TRUE(SheetIndexUI::setPlans(rows, sheets, true).empty());
}

TEST(SheetIndex, SetResultsAreSummedAndAFailedJobCarriesItsError) {
  // The three results are a file that was changed and saved, a file that succeeded with nothing to
  // label, and a file that failed. The count of titles given as a text adds nothing to the sum.
  const std::vector<Json> results = {
      {{"name", "A.pdf"}, {"ok", true}, {"saved", true}, {"result", {{"labels", 2}, {"titles", 1}}}},
      {{"name", "B.pdf"}, {"ok", true}, {"result", {{"labels", 0}, {"titles", "x"}}}},
      {{"name", "C.pdf"}, {"ok", false}, {"error", "The file could not be read (404)."}}};
  Outcome o;
  // One failed file does not fail the whole job: the answer is still true, and the failure goes
  // into the error text.
  EXPECT_TRUE(SheetIndexUI::takeSetResults(o, results, Json{{"ms", 5}}));
  EXPECT_EQ(o.labelled, 2);
  EXPECT_EQ(o.titled, 1);
  // Only the first file counts. The second succeeded, but nothing was labelled in it and it is not
  // marked as saved.
  EXPECT_EQ(o.files, 1);
  // Stops the test here if there is no error, because the next check dereferences it.
  ASSERT_TRUE(o.error);
  // Searching backwards from position 0 can only find the text at the very start, so this checks
  // the beginning and leaves the rest of the message open.
  EXPECT_EQ(o.error->rfind("Couldn't process 1 file: C.pdf (The file could not be read (404).)", 0), 0u) << *o.error;

  Outcome failed;
  // An error of the job itself is different from that of a file: the call answers false and the
  // message is taken over as it stands.
  EXPECT_FALSE(SheetIndexUI::takeSetResults(failed, {}, Json{{"error", "The engine stopped."}}));
  EXPECT_EQ(failed.error, "The engine stopped.");
  const std::string report = SheetIndexUI::reportText(failed, true, true, true);
  // Cuts off as many letters from the end as the message has, to show that the report closes with
  // it.
  EXPECT_EQ(report.substr(report.size() - std::string("The engine stopped.").size()), "The engine stopped.");
  EXPECT_EQ(SheetIndexUI::reportTitle(failed), "Nothing changed");
}

TEST(SheetIndex, ReportTexts) {
  Outcome doc{.labelled = 12, .titled = 12, .moved = 3};
  // The three flags stand for a set, for titles and for reordering. For a document the report
  // mentions undo and saving, because its changes are not yet in the file.
  EXPECT_EQ(SheetIndexUI::reportText(doc, false, true, true),
            "Named 12 sheets by number and stored 12 titles.\n\nMoved 3 sheets into index order (Edit \u25B8 Undo puts "
            "them back).\n\nSave to write the numbers and titles into the PDF.");
  EXPECT_EQ(SheetIndexUI::reportTitle(doc), "Sheet index applied");
  Outcome set{.labelled = 1, .files = 1};
  EXPECT_EQ(SheetIndexUI::reportText(set, true, false, false), "Named 1 sheet by number in 1 file, each saved.");
  // Reordering was asked for and nothing moved, so the report says that the order was already
  // right. In the call above it was not asked for, and the report is silent about it.
  EXPECT_EQ(SheetIndexUI::reportText(set, true, false, true),
            "Named 1 sheet by number in 1 file, each saved.\n\nThe files were already in index order.");
  set.moved = 2;
  EXPECT_EQ(SheetIndexUI::reportText(set, true, false, true),
            "Named 1 sheet by number in 1 file, each saved.\n\nThe Set list now follows the index.");

  Outcome lists;
  lists.unmatched = {"X-1"};
  lists.unindexed = {"A (sheet 1)"};
  // The counts are 0 here and the first sentence is still written. One unmatched row is named
  // without a count; the plural form further down gives the count before the names.
  EXPECT_EQ(SheetIndexUI::reportText(lists, false, false, false),
            "Named 0 sheets by number.\n\nNo sheet for index row: X-1.\n\nNot in the index: A (sheet 1).\n\nSave to "
            "write the numbers and titles into the PDF.");
  lists.unindexed.clear();
  lists.unmatched.clear();
  // Twelve names is the most the report writes out, so the test fills the list exactly to that
  // limit first.
  for (int i = 1; i <= 12; ++i) lists.unmatched.push_back("N" + std::to_string(i));
  EXPECT_NE(SheetIndexUI::reportText(lists, true, false, false)
                .find("No sheet for 12 index rows: N1, N2, N3, N4, N5, N6, N7, N8, N9, N10, N11, N12."),
            std::string::npos);
  lists.unmatched.push_back("N13");
  // With 13 rows the count in the text is still 13, but the names stop after twelve and an
  // ellipsis takes the place of the last.
  EXPECT_NE(SheetIndexUI::reportText(lists, true, false, false).find("13 index rows: N1, N2, N3, N4, N5, N6, N7, N8, N9, N10, N11, N12, \u2026."),
            std::string::npos);
}

TEST(SheetIndex, TheSheetsSummaryAndMissingLines) {
  std::vector<Json> sheets = labelled({"A-101", "A-102"});
  std::vector<IndexRow> rows = {indexRow("A-101")};
  rows[0].match = 0;
  // Without a known page the text speaks of the first sheets. Page 0 with no label becomes sheet
  // 1, and a label such as G-001 is used in place of the number.
  EXPECT_EQ(SheetIndexUI::summaryText(rows, std::nullopt, "", false),
            "Found a drawing index of 1 row on the first sheets. 1 of 1 match sheets of this document by number. Correct "
            "a number or title by double-clicking it; untick a row to leave it out.");
  EXPECT_NE(SheetIndexUI::summaryText(rows, 0, "", true).find("of 1 row on sheet 1. 1 of 1 match sheets of this set"),
            std::string::npos);
  EXPECT_NE(SheetIndexUI::summaryText(rows, 0, "G-001", false).find("on sheet G-001."), std::string::npos);
  EXPECT_EQ(SheetIndexUI::missingText(rows, sheets, false), "Not in the index: A-102 (sheet 2)");

  // Two ticked rows for the one sheet: the second has none and is named.
  rows.push_back(indexRow("A-101"));
  rows[1].match = std::nullopt;
  // Taking A-102 away leaves one sheet, which row 0 covers. So the missing line can say that every
  // sheet is in the index and still name the row without one.
  sheets.pop_back();
  EXPECT_EQ(SheetIndexUI::missingText(rows, sheets, false), "No sheet for: A-101   \u00B7   Every sheet is in the index.");
  EXPECT_EQ(SheetIndexUI::matchCell(rows[1], sheets, false).text, "No sheet with this number");
  EXPECT_TRUE(SheetIndexUI::matchCell(rows[1], sheets, false).missingRow);
  // The position 5 is outside a list of one sheet and must read as no match instead of being
  // looked up.
  rows[1].match = 5;
  EXPECT_EQ(SheetIndexUI::matchCell(rows[1], sheets, false).text, "No sheet with this number");

  // Everything unticked: 0 of 0, Apply off, every sheet named.
  for (std::size_t i = 0; i < rows.size(); ++i) SheetIndexUI::toggle(rows, sheets, i, false);
  EXPECT_NE(SheetIndexUI::summaryText(rows, std::nullopt, "", false).find(" 0 of 0 match"), std::string::npos);
  EXPECT_FALSE(SheetIndexUI::applyEnabled(rows));
  EXPECT_EQ(SheetIndexUI::missingText(rows, sheets, false), "Not in the index: A-101 (sheet 1)");
  // A row that is left out says so, whether or not it has a match.
  EXPECT_EQ(SheetIndexUI::matchCell(rows[0], sheets, false).text, "Left out");

  // 25 unindexed sheets name 20 and an ellipsis; exactly 20 name 20.
  std::vector<Json> many;
  for (int i = 0; i < 25; ++i) many.push_back(docSheet(i, ""));
  // The sheets have no labels, so each is named by its place, and the texts Sheet 20 and Sheet 21
  // show exactly where the list is cut.
  const std::string line = SheetIndexUI::missingText({}, many, false);
  EXPECT_NE(line.find("Sheet 20 (sheet 20), \u2026"), std::string::npos);
  EXPECT_EQ(line.find("Sheet 21"), std::string::npos);
  // At exactly 20 sheets none is held back, so there must be no ellipsis; a limit off by one would
  // show here.
  many.resize(20);
  EXPECT_EQ(SheetIndexUI::missingText({}, many, false).find("\u2026"), std::string::npos);

  // The revision stored on the sheet follows its name, so the user sees which issue the number was
  // found on.
  const std::vector<Json> revved = {docSheet(0, "A-101", "C")};
  std::vector<IndexRow> one = {indexRow("A-101")};
  one[0].match = 0;
  EXPECT_EQ(SheetIndexUI::matchCell(one[0], revved, false).text, "A-101 (sheet 1) \u00B7 rev C");
}

TEST(SheetIndex, EditsStoreCleanedTextAndMatchTheTableAgain) {
  const std::vector<Json> sheets = labelled({"A-101", "A-102"});
  std::vector<IndexRow> rows = {indexRow("A-101"), indexRow("A-999")};
  rows[0].match = 0;
  // The number is stored in its normal form, not as typed, and the matching runs over the whole
  // table afterwards. That gives the second row sheet 1 without a further call.
  EXPECT_TRUE(SheetIndexUI::edit(rows, sheets, 1, "number", "  a \u2013 102\n"));
  EXPECT_EQ(rows[1].number, "A-102");
  EXPECT_EQ(rows[1].match, 1);
  // Matching is greedy in row order: the first row retyped to A-102 takes that sheet from the second.
  EXPECT_TRUE(SheetIndexUI::edit(rows, sheets, 0, "number", "a102"));
  EXPECT_EQ(rows[0].match, 1);
  EXPECT_EQ(rows[1].match, std::nullopt);
  // Titles have their white space trimmed and drawn together but keep their letters as typed, as
  // the small b of the next edit does too.
  EXPECT_TRUE(SheetIndexUI::edit(rows, sheets, 0, "title", "  FIRST \t FLOOR  "));
  EXPECT_EQ(rows[0].title, "FIRST FLOOR");
  EXPECT_TRUE(SheetIndexUI::edit(rows, sheets, 0, "rev", " b "));
  EXPECT_EQ(rows[0].rev, "b");
  // The match column follows from the number and cannot be typed into. Here and in the two checks
  // below, a refused change answers false, also for row 5 in a table of two.
  EXPECT_FALSE(SheetIndexUI::edit(rows, sheets, 0, "match", "x"));
  EXPECT_FALSE(SheetIndexUI::edit(rows, sheets, 5, "number", "x"));
  EXPECT_FALSE(SheetIndexUI::toggle(rows, sheets, 5, true));
}

TEST(SheetIndex, DeveloperRunOptionsAndLines) {
  // The defaults are apply and titles on and reorder off. No text, text that does not parse and
  // JSON that is no object give all three. A single value of the wrong type keeps its own default,
  // so "no" leaves titles on while reorder beside it is read.
  const struct {
    std::optional<std::string> text;
    bool apply, titles, reorder;
  } cases[] = {
      {std::nullopt, true, true, false},
      {"not json", true, true, false},
      {"[1]", true, true, false},
      {R"({"apply": false})", false, true, false},
      {R"({"reorder": true, "titles": "no"})", true, true, true},
  };
  for (const auto& c : cases) {
    const auto s = SheetIndexUI::runOptions(c.text);
    // Comparing tied references checks the three switches in one step and in the same order on
    // both sides.
    EXPECT_EQ(std::tie(s.apply, s.titles, s.reorder), std::tie(c.apply, c.titles, c.reorder)) << c.text.value_or("none");
  }

  // Each sheet becomes a pair of label and title. A value that is missing or not a text becomes an
  // empty text, so a pair has two places in any case.
  EXPECT_EQ(SheetIndexUI::pagesJSON({{{"label", "A"}, {"title", 3}}, Json::object()}), Json::array({Json::array({"A", ""}), Json::array({"", ""})}));
  const std::vector<Json> sheets = {setSheet("A.pdf", 0, "A-101"), setSheet("B.pdf", 0, "")};
  auto d = SheetIndexUI::detected(Json{{"rows", {{{"number", "A-101"}, {"title", "PLAN"}}, {{"number", "Z"}}}}}, sheets);
  // The number Z fits no sheet, so its match is null and B.pdf, which has no label, is listed as
  // unindexed. Page and error are written as null and not left out, so the keys are there to be
  // read.
  EXPECT_EQ(SheetIndexUI::detectJSON(d, std::nullopt, sheets, true),
            (Json{{"page", nullptr},
                  {"error", nullptr},
                  {"rows", {{{"number", "A-101"}, {"title", "PLAN"}, {"rev", ""}}, {{"number", "Z"}, {"title", ""}, {"rev", ""}}}},
                  {"matches", {{{"file", "A.pdf"}, {"page", 0}, {"label", "A-101"}}, nullptr}},
                  {"unindexed", {"B.pdf \u00B7 Sheet 1"}}}));
  Outcome o{.labelled = 1, .error = "x"};
  const Json j = SheetIndexUI::outcomeJSON(o, {"C.pdf"});
  EXPECT_EQ(j["labelled"], 1);
  EXPECT_EQ(j["error"], "x");
  // One text in braces makes an array with that text, which is the list of files in their new
  // order.
  EXPECT_EQ(j["order"], (Json{"C.pdf"}));
  // A list without entries is written as an empty array and not as null.
  EXPECT_EQ(j["unmatched"], Json::array());
}

TEST(SheetIndex, NoIndexTextNamesTheSetClause) {
  EXPECT_EQ(SheetIndexUI::noIndexText(false),
            "Quova PDF looks for a table of sheet numbers (like A-101 or A1.01) with titles beside them on the first "
            "three sheets of the open document. Open the file with the cover sheet and try again.");
  // Looks only for the added clause about sets, since the rest of the text is checked in full
  // above.
  EXPECT_NE(SheetIndexUI::noIndexText(true).find("try again (a set's index is read from the file on screen)."),
            std::string::npos);
}

}  // namespace
}  // namespace quova
