// Detect Revisions without the widgets: reading the engine's proposal, the texts of the sheet, the edit
// rules, the arguments of an apply and the report of a set apply.
#include <gtest/gtest.h>

#include "core/sheetindex/DetectRevisions.hpp"
#include "core/sheetindex/DetectRevisionsMenu.hpp"

namespace quova {
namespace {

using DetectRevisions::Proposal;

// Leaves out "use", so a row built here starts ticked, and leaves out "conflict" and "existing",
// so it has no note.
Json detectRow(const char* number, const char* description = "", const char* date = "", Json sheets = Json::array()) {
  return {{"number", number}, {"description", description}, {"date", date}, {"sheets", sheets}};
}

// The page counts from zero: with an empty label, page 0 is shown as "Sheet 1".
Json detectSheet(int page, const char* label, std::vector<std::string> numbers) {
  return {{"page", page}, {"label", label}, {"numbers", numbers}};
}

// Goes through parse, so the tests meet the same trimming and defaults as a real reply. No "read"
// is passed, so the number of sheets stands in for it. With set true the proposal covers several
// files.
Proposal proposalOf(Json rows, Json sheets, bool set = false) {
  return Proposal(DetectRevisions::parse({{"rows", rows}, {"sheets", sheets}}), set);
}

// Of the four rows one survives: a blank number, a missing number and an element that is no object
// are each dropped. A sheet that is no object stays in the list as page 0, so the sheet count
// still covers it.
TEST(DetectRevisions, ParseTrimsNumbersDropsEmptyOnesAndTakesDefaults) {
  const auto r = DetectRevisions::parse(
      {{"rows", {{{"number", " 3\t"}, {"description", " Bid "}}, {{"number", "  "}}, {{"description", "no number"}}, 7}},
       {"sheets", {{{"page", 2}, {"sheet", ""}}, "not a sheet"}}});
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0].number, "3");
  EXPECT_EQ(r.rows[0].description, " Bid ") << "descriptions are taken as they come";
  EXPECT_TRUE(r.rows[0].use);
  EXPECT_FALSE(r.rows[0].existing);
  ASSERT_EQ(r.sheets.size(), 2u) << "sheets are never dropped";
  EXPECT_EQ(r.sheets[0].page, 2);
  EXPECT_FALSE(r.sheets[0].sheet) << "an empty sheet text counts as absent";
  EXPECT_EQ(r.sheets[1].page, 0);
  EXPECT_EQ(r.read, 2) << "without \"read\", the number of sheets";

  // A reply that is no object at all gives an empty result instead of an exception.
  for (const Json& notObject : {Json("text"), Json::array(), Json(nullptr), Json(4)}) {
    const auto empty = DetectRevisions::parse(notObject);
    EXPECT_TRUE(empty.rows.empty() && empty.sheets.empty() && empty.read == 0) << notObject.dump();
  }
  // The count of sheets read is independent of the list, which is absent here.
  EXPECT_EQ(DetectRevisions::parse({{"read", 12}}).read, 12);
}

// A label wins over a page number, and a file name goes in front of either. Within a file the
// number comes from filePage and not from page: page 7 with filePage 0 is "Sheet 1", not "Sheet
// 8".
TEST(DetectRevisions, SheetNamesComeFromLabelsPagesAndFiles) {
  const struct {
    Json sheet;
    const char* name;
  } cases[] = {
      {{{"page", 0}, {"label", "A-101"}}, "A-101"},
      {{{"page", 4}}, "Sheet 5"},
      {{{"page", 7}, {"file", "Arch.pdf"}, {"filePage", 0}}, "Arch.pdf \u00B7 Sheet 1"},
      {{{"page", 7}, {"file", "Arch.pdf"}, {"label", "A-2"}, {"filePage", 3}}, "Arch.pdf \u00B7 A-2"},
  };
  for (const auto& c : cases) {
    const auto r = DetectRevisions::parse({{"sheets", {c.sheet}}});
    EXPECT_EQ(r.sheets.at(0).name(), c.name) << c.sheet.dump();
  }
  const auto p = proposalOf(Json::array(), {detectSheet(2, "E-1", {})});
  EXPECT_EQ(p.name(2), "E-1");
  EXPECT_EQ(p.name(9), "Sheet 10") << "a page no sheet was read for";
}

// Sheet numbers are matched to rows regardless of case, so "a" and "c" find A and C, while "B" has
// no row and is passed over. With C unticked the sheet falls back to A, and with both unticked to
// none. The date follows in brackets only when the row has one.
TEST(DetectRevisions, TheLatestTickedRevisionOfASheetFollowsTheTicks) {
  auto p = proposalOf({detectRow("A"), detectRow("C", "", "2026-02-01")}, {detectSheet(0, "A-1", {"a", "c", "B"})});
  EXPECT_EQ(p.sheetsLine(), "Sheets: A-1 \u2192 C (2026-02-01)");
  p.toggle(1, false);
  EXPECT_EQ(p.sheetsLine(), "Sheets: A-1 \u2192 A");
  p.toggle(0, false);
  EXPECT_EQ(p.sheetsLine(), "Sheets: A-1 none");

  // Digits compare as numbers, so 10 comes after 9 and R10 after R2, where plain text order would
  // put them first. The order of the rows or of the sheet's list makes no difference. The result
  // carries the row's spelling, "R10", although the sheet lists "r10". A sheet whose numbers match
  // no row has no current revision.
  const struct {
    std::vector<std::string> ticked;
    std::vector<std::string> listed;
    const char* latest;
  } cases[] = {
      {{"9", "10"}, {"9", "10"}, "10"},
      {{"10", "9"}, {"10", "9"}, "10"},
      {{"a", "B"}, {"B", "a"}, "B"},
      {{"R2", "R10"}, {"r10", "R2"}, "R10"},
      {{"1", "2"}, {"3"}, nullptr},
  };
  for (const auto& c : cases) {
    Json rows = Json::array();
    for (auto& n : c.ticked) rows.push_back(detectRow(n.c_str()));
    const auto q = proposalOf(rows, {detectSheet(0, "S", c.listed)});
    const auto* row = q.current(q.sheets()[0]);
    if (c.latest) {
      ASSERT_TRUE(row) << c.latest;
      EXPECT_EQ(row->number, c.latest);
    } else {
      EXPECT_FALSE(row);
    }
  }
}

// Of thirty sheets the first 24 are named and an ellipsis stands for the rest. Without sheets the
// line is empty, with no bare "Sheets:" heading.
TEST(DetectRevisions, TheSheetsLineNamesTwentyFourSheets) {
  Json sheets = Json::array();
  for (int i = 0; i < 30; ++i) sheets.push_back(detectSheet(i, "", {}));
  const auto line = proposalOf(Json::array(), sheets).sheetsLine();
  EXPECT_TRUE(line.starts_with("Sheets: Sheet 1 none \u00B7 Sheet 2 none")) << line;
  EXPECT_TRUE(line.ends_with("Sheet 24 none \u00B7 \u2026")) << line;
  EXPECT_EQ(line.find("Sheet 25"), std::string::npos);
  EXPECT_EQ(proposalOf(Json::array(), Json::array()).sheetsLine(), "");
}

// A note names only what really differs, after letter case and outer blanks are ignored. In the
// first case the variant's description equals the row's, so just the date is shown. In the second
// the variant on page 1 equals the row, so only A-3 is named. A variant with no difference leaves
// the note empty even though "conflict" is set. An existing entry's differing description is
// quoted; if it has none to quote, the note says that the entry is replaced.
TEST(DetectRevisions, NotesSayHowSheetsOrTheScheduleDiffer) {
  const Json sheets = {detectSheet(0, "A-1", {"2"}), detectSheet(1, "A-2", {"2"}), detectSheet(2, "A-3", {"2"})};
  auto rowWith = [](Json extra) {
    Json r = detectRow("2", "Issued for bid", "2026-01-05", {0});
    // Keys in extra overwrite those of the base row, which is revision 2 as listed on page 0.
    r.update(extra);
    return r;
  };
  const struct {
    Json row;
    const char* note;
  } cases[] = {
      {rowWith({{"conflict", {"date"}},
                {"variants", {{{"description", "  ISSUED for bid\t"}, {"date", "2026-01-09"}, {"sheets", {1, 2}}}}}}),
       "Differs on A-2, A-3: 2026-01-09"},
      {rowWith({{"conflict", {"description"}},
                {"variants", {{{"description", "Issued for bid"}, {"date", "2026-01-05"}, {"sheets", {1}}},
                              {{"description", "For permit"}, {"date", "2026-01-05"}, {"sheets", {2}}}}}}),
       "Differs on A-3: \u201CFor permit\u201D"},
      {rowWith({{"conflict", {"date"}}, {"variants", {{{"description", "Issued for bid"}, {"date", "2026-01-05"}}}}}), ""},
      {rowWith({{"existing", {{"description", "issued for bid "}, {"date", "2026-01-05"}}}}), ""},
      {rowWith({{"existing", {{"date", "2025-12-01"}}}}), "Replaces the schedule's entry"},
      {rowWith({{"existing", {{"description", "Tender"}, {"date", "2026-01-05"}}}}), "Schedule has \u201CTender\u201D"},
      {rowWith(Json::object()), ""},
  };
  for (const auto& c : cases) {
    const auto p = proposalOf({c.row}, sheets);
    EXPECT_EQ(p.note(p.rows().at(0)), c.note) << c.row.dump();
  }
  // Reuses the first case above, so moving that case in the table would break this check. The tip
  // is the note followed by its explanation.
  const auto conflicted = proposalOf({cases[0].row}, sheets);
  EXPECT_EQ(conflicted.noteTip(conflicted.rows()[0]),
            "Differs on A-2, A-3: 2026-01-09. The sheets that list this number describe or date it differently; the "
            "most common reading is proposed (edit it in place)");
}

// Runs of blanks, tabs and line ends shrink to one blank and the ends are trimmed. Then the text
// is cut: 12 characters for a number, 40 for a date, 200 for a description. The long date here
// ends at "set," because that comma is its fortieth character. A number may not become empty, so a
// blank one leaves "B" in place.
TEST(DetectRevisions, EditsCollapseBlanksCutToTheirLimitsAndKeepANumber) {
  const struct {
    const char* column;
    const char* typed;
    const char* number;
    const char* description;
    const char* date;
  } cases[] = {
      {"description", "  Issued   for\tpermit \n", "B", "Issued for permit", "d"},
      {"number", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKL", "x", "d"},
      {"number", "  \t", "B", "x", "d"},
      {"number", " C 1 ", "C 1", "x", "d"},
      {"date", "2026-03-04 is the day of the permit set, as agreed on site", "B", "x",
       "2026-03-04 is the day of the permit set,"},
  };
  for (const auto& c : cases) {
    auto p = proposalOf({detectRow("B", "x", "d")}, Json::array());
    // True here means that the row and column can be edited, not that something changed: the blank
    // number also returns true.
    EXPECT_TRUE(p.edit(0, c.column, c.typed)) << c.typed;
    EXPECT_EQ(p.rows()[0].number, c.number) << c.typed;
    EXPECT_EQ(p.rows()[0].description, c.description) << c.typed;
    EXPECT_EQ(p.rows()[0].date, c.date) << c.typed;
    EXPECT_EQ(p.detected()[0].number, "B") << "the detected rows never change";
  }
  auto p = proposalOf({detectRow("B")}, Json::array());
  EXPECT_TRUE(p.edit(0, "description", std::string(300, 'w')));
  EXPECT_EQ(p.rows()[0].description.size(), 200u);
  // Stale row indexes and unknown columns are refused with false, so a late edit from the table
  // can't reach outside the rows.
  EXPECT_FALSE(p.edit(1, "description", "stale")) << "a row that isn't there";
  EXPECT_FALSE(p.edit(0, "sheets", "x")) << "a column that can't be edited";
  EXPECT_FALSE(p.toggle(3, false));
}

// The argument of applyEnabled tells whether a reading is under way. The button needs that to be
// over and at least one row ticked. Row B arrives with "use" false and so isn't counted at first.
// The singular is used for exactly one, so zero reads "0 Revisions".
TEST(DetectRevisions, TheApplyButtonCountsTickedRows) {
  auto p = proposalOf({detectRow("A"), {{"number", "B"}, {"use", false}}}, Json::array());
  EXPECT_EQ(p.applyTitle(), "Apply 1 Revision");
  EXPECT_TRUE(p.applyEnabled(false));
  EXPECT_FALSE(p.applyEnabled(true)) << "not while reading";
  p.toggle(1, true);
  EXPECT_EQ(p.applyTitle(), "Apply 2 Revisions");
  p.toggle(0, false);
  p.toggle(1, false);
  EXPECT_EQ(p.applyTitle(), "Apply 0 Revisions");
  EXPECT_FALSE(p.applyEnabled(false));
}

TEST(DetectRevisions, SummariesForOneDocumentASetNothingAndAnError) {
  const Json rows = {detectRow("A"), {{"number", "B"}, {"conflict", {"date"}}}};
  // Two sheets are listed, one of them with numbers, but "read" is 3. The summary therefore says
  // "1 of 3": sheets with numbers against sheets read.
  const auto one = Proposal(DetectRevisions::parse({{"rows", rows}, {"sheets", {detectSheet(0, "", {"A"}), detectSheet(1, "", {})}}, {"read", 3}}), false);
  EXPECT_EQ(one.summary(std::nullopt),
            "Found 2 revisions on 1 of 3 sheets, 1 conflict. Ticked rows go into the revision schedule (edit a number, "
            "description or date in place); each sheet is tagged with its latest revision for the Sheet Index and "
            "transmittals. Edit \u25B8 Undo takes it all back.");
  Json setSheets = Json::array();
  // Files are counted by "key", not by "file": all three sheets have the file name "f", but the
  // keys /a.pdf, /a.pdf and /b.pdf make two files.
  for (int i = 0; i < 3; ++i)
    setSheets.push_back({{"page", i}, {"numbers", {"A"}}, {"file", "f"}, {"key", i < 2 ? "/a.pdf" : "/b.pdf"}, {"filePage", i}});
  const auto set = proposalOf({detectRow("A")}, setSheets, true);
  EXPECT_EQ(set.summary(std::nullopt),
            "Found 1 revision on 3 of 3 sheets in 2 files. Ticked rows go into the revision schedule of each file whose "
            "sheets list them (edit a number, description or date in place); each sheet is tagged with its latest "
            "revision for the Sheet Index and transmittals, and each file is saved (a signed file is left as it is).");
  EXPECT_EQ(Proposal(DetectRevisions::parse("not an object"), false).summary(std::nullopt),
            "No revision tables found in the title blocks of 0 sheets. Quova PDF reads rows of a revision number (or a "
            "delta), a description and a date in the title block (the bottom-right corner, and the strips along the "
            "right and bottom edges); a scanned sheet needs Recognize Text (OCR) first.");
  // An error takes the place of the findings, although this proposal has two rows.
  EXPECT_EQ(one.summary("The file is gone."), "Couldn't read the title blocks: The file is gone.");
  EXPECT_EQ(DetectRevisions::readingText(true, 3), "Reading the title blocks of 3 files\u2026");
  EXPECT_EQ(DetectRevisions::readingText(false, 0), "Reading the title blocks\u2026");
  // Number, description and date are joined by blanks even when they are empty, which is why two
  // blanks follow A. The conflict mark comes after them.
  EXPECT_EQ(DetectRevisions::proposalsLine(one.rows(), std::nullopt), "2 proposals: A  , B   (conflict)");
  EXPECT_EQ(DetectRevisions::proposalsLine({}, "bad"), "0 proposals:  error bad");
}

// Sheets keep the numbers that were detected, and applyArgs translates them to the edited ones.
// The first detected row that matches regardless of case wins: "B" and "b" both find row B, now
// C1, and not the later row "b". Z matches no row and goes out unchanged. The unticked row A is
// still sent, with "use" false. A sheet's key goes out only together with a filePage, so page 1 is
// sent without its key and page 2 with both.
TEST(DetectRevisions, ApplyArgumentsCarrySheetNumbersToTheEditedNumbers) {
  auto p = Proposal(DetectRevisions::parse(
                        {{"rows", {detectRow("A"), detectRow("B"), detectRow("b", "second b")}},
                         {"sheets",
                          {{{"page", 0}, {"sheet", "p0"}, {"numbers", {"B", "b", "Z"}}},
                           {{"page", 1}, {"numbers", {"A"}}, {"key", "/s/a.pdf"}},
                           {{"page", 2}, {"numbers", Json::array()}, {"key", "/s/a.pdf"}, {"filePage", 4}}}}}),
                    true);
  p.edit(1, "number", "C1");
  p.toggle(0, false);
  EXPECT_EQ(p.applyArgs(), Json::parse(R"({
    "rows": [{"number":"A","description":"","date":"","use":false},
             {"number":"C1","description":"","date":"","use":true},
             {"number":"b","description":"second b","date":"","use":true}],
    "sheets": [{"page":0,"sheet":"p0","numbers":["C1","C1","Z"]},
               {"page":1,"numbers":["A"]},
               {"page":2,"numbers":[],"key":"/s/a.pdf","filePage":4}]})"));
}

// The file s1.pdf is both in the signed list and among the failed results, and must be named only
// as signed. Of the ten signed names eight are written out before the ellipsis. The failures count
// x.pdf alone, since y.pdf succeeded.
TEST(DetectRevisions, SetReportsNameSignedFilesOnceAndSayWhenTheJobFailed) {
  Json signedNames = Json::array();
  for (int i = 1; i <= 10; ++i) signedNames.push_back("s" + std::to_string(i) + ".pdf");
  const std::vector<Json> results = {{{"name", "s1.pdf"}, {"ok", false}, {"error", "signed"}},
                                     {{"name", "x.pdf"}, {"ok", false}, {"error", "locked"}},
                                     {{"name", "y.pdf"}, {"ok", true}}};
  const auto r = DetectRevisions::setReport(results, {{"files", 1}, {"sheets", 1}, {"signed", signedNames}, {"ms", 40}});
  EXPECT_EQ(r.title, "Revisions applied");
  EXPECT_EQ(r.message,
            "Tagged 1 sheet and updated the revision schedule of 1 file, each saved.\n\nLeft as they were (digitally "
            "signed; saving would invalidate the signature): s1.pdf, s2.pdf, s3.pdf, s4.pdf, s5.pdf, s6.pdf, s7.pdf, "
            "s8.pdf, \u2026.\n\nCouldn't process 1 file: x.pdf (locked)");
  EXPECT_EQ(r.message.find("s1.pdf (signed)"), std::string::npos) << "a signed file is never a failure";

  // An error of the whole job changes the title and is added to the message. The tally still comes
  // first, with the missing counts taken as 0.
  const auto failed = DetectRevisions::setReport({}, {{"error", "The engine stopped."}, {"ms", 3}});
  EXPECT_EQ(failed.title, "Revisions not applied");
  EXPECT_EQ(failed.message,
            "Tagged 0 sheets and updated the revision schedule of 0 files, each saved.\n\nThe engine stopped.");
  // The duration is left out of the logged values; the other entries pass through.
  EXPECT_EQ(DetectRevisions::loggedInfo({{"files", 2}, {"ms", 9}}), Json({{"files", 2}}));
}

TEST(DetectRevisions, DeveloperSpecsAndTheSetRunsEdits) {
  // An absent text, JSON that is no object and text that doesn't parse all give an empty object,
  // so callers can look up keys without a check of their own.
  EXPECT_EQ(DetectRevisions::spec(std::nullopt), Json::object());
  EXPECT_EQ(DetectRevisions::spec("[1]"), Json::object());
  EXPECT_EQ(DetectRevisions::spec("{oops"), Json::object());
  EXPECT_EQ(DetectRevisions::spec(R"({"apply":false})"), Json({{"apply", false}}));

  auto rows = DetectRevisions::parse({{"rows", {detectRow("A", "a", "1"), detectRow("B", "b", "2")}}}).rows;
  // Edits are keyed by revision number and change the rows in place. Row A has no entry and stays
  // as it was read.
  DetectRevisions::applySetEdits(
      rows, Json::parse(R"({"edits":{"B":{"description":"Issued for permit","number":"Z","use":false,"date":7}}})"));
  EXPECT_EQ(rows[0].description, "a");
  EXPECT_EQ(rows[1].description, "Issued for permit");
  EXPECT_EQ(rows[1].number, "B") << "a set run edits only the description, the date and the tick";
  EXPECT_EQ(rows[1].date, "2") << "a date that is not a text is left";
  EXPECT_FALSE(rows[1].use);
}

// The item goes to the end of an existing Document menu behind a separator, so one child becomes
// three. If the bar has no such menu, one is created, and then no separator is needed.
TEST(DetectRevisions, TheMenuItemEndsTheDocumentMenuAndWaitsForAFileItsSheetsAndNoSheetShown) {
  MenuNode bar = MenuNode::submenu("bar", {MenuNode::submenu("Document", {MenuNode::item("Sign\u2026", "sign")}),
                                           MenuNode::submenu("Sync")});
  DetectRevisionsMenu::addDocumentItem(bar);
  const MenuNode* document = bar.findSubmenu("Document");
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(document->children.size(), 3u);
  EXPECT_EQ(document->children[1].kind, MenuNode::Kind::Separator);
  EXPECT_EQ(document->children[2].title, "Detect Revisions\u2026");
  EXPECT_EQ(document->children[2].command, "detectRevisions");

  MenuNode bare = MenuNode::submenu("bar", {MenuNode::submenu("Markups")});
  DetectRevisionsMenu::addDocumentItem(bare);
  ASSERT_EQ(bare.children.size(), 2u) << "a bar without a Document menu gains one where the feature menus go";
  EXPECT_EQ(bare.children[1].title, "Document");
  ASSERT_EQ(bare.children[1].children.size(), 1u) << "no separator before the only item";

  // The base state meets every condition. Each disabled case with a document changes a single
  // field of it, so a failure points at the one condition that broke.
  auto ready = [] {
    DocSnapshot d;
    d.hasFile = true;
    d.pageCount = 3;
    return d;
  };
  const struct {
    const char* what;
    std::optional<DocSnapshot> doc;
    bool enabled;
  } cases[] = {
      {"no document window", std::nullopt, false},
      {"a document with its sheets", ready(), true},
      {"no file", [&] { auto d = ready(); d.hasFile = false; return d; }(), false},
      {"sheets not yet known", [&] { auto d = ready(); d.pageCount = 0; return d; }(), false},
      {"a sheet shown", [&] { auto d = ready(); d.showsSheet = true; return d; }(), false},
  };
  for (const auto& c : cases) {
    MenuState state;
    state.doc = c.doc;
    EXPECT_EQ(DetectRevisionsMenu::validate(state).enabled, c.enabled) << c.what;
  }
}

}  // namespace
}  // namespace quova
