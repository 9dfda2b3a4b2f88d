// The Revision Schedule sheet against a schedule held by the test: what each edit and button asks of
// the engine, what a refusal does, and what orphan rows allow; and the window's revisions before a file
// is open.
#include <gtest/gtest.h>

#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "app/revisions/RevisionDialog.hpp"
#include "app/revisions/RevisionScheduleSheet.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;

namespace {

using ScheduleColumn = RevisionSchedule::Column;

// A schedule sheet on a window of its own, its engine calls recorded and answered by `answer`.
class RevisionScheduleSheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::startGtk(); }

  void SetUp() override {
    parent = std::make_unique<Gtk::Window>();
    parent->set_default_size(600, 400);
    parent->present();
    // Two entries, the second of them current, and one orphan. The sheet lists the orphan after
    // the entries, so row 2 is number 7 in the tests below.
    state = Json::parse(R"({
      "schedule": [
        {"number": "1", "date": "2026-01-05", "description": "Issued for bid", "clouds": 2},
        {"number": "2", "date": "2026-02-01", "description": "Issued for permit", "clouds": 1}
      ],
      "current": "2",
      "orphans": [{"number": "7", "date": "2026-03-01", "clouds": 3}]
    })");
    RevisionScheduleSheet::Host host;
    // The load is answered inside the call and from `state` as it is then, so a test that changes
    // `state` sees the change at the next reload.
    host.load = [this](std::function<void(Json)> done) { done(state); };
    host.pageAsync = [this](const std::string& body, const Json& arguments, RevisionScheduleSheet::AsyncDone done) {
      calls.push_back({{"body", body}, {"arguments", arguments}});
      // The reply waits for an idle turn, so the sheet gets it only after its own call has
      // returned. `answer` is looked up at that moment, not when the call is made: a test must set
      // it before pumping the loop.
      Glib::signal_idle().connect_once([this, body, arguments, done = std::move(done)] { done(answer(body, arguments), std::nullopt); });
    };
    // Plain scripts get no reply. They go into the same list as the asynchronous calls, so one
    // index checks the order across both kinds.
    host.call = [this](const std::string& js) { calls.push_back({{"script", js}}); };
    host.beep = [this] { ++beeps; };
    sheet = std::make_shared<RevisionScheduleSheet>(*parent, std::move(host));
    // Hooked up before `show`, so that the first load is counted and the wait below can end.
    sheet->onReloaded = [this] { ++reloads; };
    sheet->show();
    ASSERT_TRUE(test::runUntil([&] { return reloads > 0 && sheet->window().get_visible(); }, 10));
    test::pump(0.3);
  }

  void TearDown() override {
    sheet.reset();
    parent->destroy();
    parent.reset();
    test::pump(0.05);
  }

  // Edits a cell as the user does: editing starts, the text is replaced, editing ends with Return.
  void edit(std::size_t row, ScheduleColumn column, const std::string& text) {
    Gtk::EditableLabel* label = nullptr;
    ASSERT_TRUE(test::runUntil([&] { return (label = sheet->cellLabel(row, column)) != nullptr; }, 5));
    label->start_editing();
    test::pump(0.05);
    label->set_text(text);
    // Counted before the edit ends, because the load is answered at once and a reload could
    // otherwise be missed. The wait's result is ignored: an edit that brings no reload just takes
    // the full 2 seconds.
    const int before = reloads;
    label->stop_editing(true);
    test::runUntil([&] { return reloads > before; }, 2);
    test::pump(0.1);
  }

  // By default the engine answers with no value and no error; tests that need a refusal or an
  // acceptance replace this.
  std::function<std::optional<Json>(const std::string& body, const Json& arguments)> answer =
      [](const std::string&, const Json&) { return std::optional<Json>(); };
  std::unique_ptr<Gtk::Window> parent;
  std::shared_ptr<RevisionScheduleSheet> sheet;
  Json state;
  std::vector<Json> calls;
  int beeps = 0;
  int reloads = 0;
};

TEST_F(RevisionScheduleSheetTest, TheCurrentRowIsMarkedAndOrphansAreMutedAndNotEditable) {
  ASSERT_EQ(sheet->schedule().size(), 3u);
  EXPECT_EQ(sheet->schedule().text(1, ScheduleColumn::current), "\u25CF");
  EXPECT_NE(sheet->cellLabel(0, ScheduleColumn::number), nullptr);
  for (auto column : {ScheduleColumn::number, ScheduleColumn::date, ScheduleColumn::description})
    EXPECT_EQ(sheet->cellLabel(2, column), nullptr) << RevisionSchedule::idOf(column);
  // An ordinary entry allows both buttons, the current one can be removed but not made current
  // again, and an orphan allows neither.
  const struct {
    std::size_t row;
    bool remove, setCurrent;
  } cases[] = {{0, true, true}, {1, true, false}, {2, false, false}};
  for (const auto& c : cases) {
    sheet->select(c.row);
    test::pump(0.05);
    EXPECT_EQ(sheet->removeButton().get_sensitive(), c.remove) << c.row;
    EXPECT_EQ(sheet->setCurrentButton().get_sensitive(), c.setCurrent) << c.row;
  }
  // The orphan selected: a double click (the table's activation) asks nothing.
  sheet->select(2);
  // The actions are called directly, past the insensitive buttons, so they must themselves turn an
  // orphan away.
  sheet->setCurrentAction();
  sheet->removeAction();
  test::pump(0.2);
  EXPECT_TRUE(calls.empty()) << Json(calls).dump();
}

TEST_F(RevisionScheduleSheetTest, AnEmptiedNumberComesBackWithoutACallOrABell) {
  edit(0, ScheduleColumn::number, "   ");
  EXPECT_TRUE(calls.empty()) << Json(calls).dump();
  EXPECT_EQ(beeps, 0);
  ASSERT_NE(sheet->cellLabel(0, ScheduleColumn::number), nullptr);
  EXPECT_EQ(sheet->cellLabel(0, ScheduleColumn::number)->get_text(), "1");
  // Trimmed, " 1 " equals the old "1", so it counts as no change.
  edit(0, ScheduleColumn::number, " 1 ");
  EXPECT_TRUE(calls.empty()) << "an unchanged text asks nothing";
}

TEST_F(RevisionScheduleSheetTest, ARefusedRenumberBeepsAndKeepsTheOldNumberSelected) {
  // For a renumber, `false` is the refusal; the number "2" asked for below is already taken by the
  // other entry.
  answer = [](const std::string&, const Json&) { return std::optional<Json>(false); };
  // The other row is selected first, so finding "1" selected afterwards shows that the selection
  // moved to the edited row.
  sheet->select(1);
  edit(0, ScheduleColumn::number, "2");
  ASSERT_TRUE(test::runUntil([&] { return beeps == 1; }, 5));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["body"], "return window.quova.renumberRevision(from, to)");
  EXPECT_EQ(calls[0]["arguments"], (Json{{"from", "1"}, {"to", "2"}}));
  test::pump(0.2);
  EXPECT_EQ(sheet->selectedNumber(), "1");
  EXPECT_EQ(sheet->cellLabel(0, ScheduleColumn::number)->get_text(), "1");

  // Accepted, the new number is selected once the schedule is read again.
  answer = [this](const std::string&, const Json& arguments) {
    // The held schedule has to change as well, since the sheet reads it again and looks for "1A"
    // there.
    state["schedule"][0]["number"] = arguments["to"];
    return std::optional<Json>(true);
  };
  edit(0, ScheduleColumn::number, "1A");
  ASSERT_TRUE(test::runUntil([&] { return sheet->selectedNumber() == "1A"; }, 5));
  EXPECT_EQ(beeps, 1);
}

TEST_F(RevisionScheduleSheetTest, DateAndDescriptionEditsAndDoneWithAnEditStillOpen) {
  // Unlike an emptied number, an emptied date is a real edit and is sent. The patch holds only the
  // field that changed.
  edit(1, ScheduleColumn::date, "");
  ASSERT_TRUE(test::runUntil([&] { return calls.size() == 1; }, 5));
  EXPECT_EQ(calls[0]["body"], "return window.quova.updateRevision(n, patch)");
  EXPECT_EQ(calls[0]["arguments"], (Json{{"n", "2"}, {"patch", {{"date", ""}}}}));

  Gtk::EditableLabel* label = sheet->cellLabel(0, ScheduleColumn::description);
  ASSERT_NE(label, nullptr);
  label->start_editing();
  test::pump(0.05);
  label->set_text("Reissued for bid");
  bool ended = false;
  sheet->onEnded = [&] { ended = true; };
  sheet->doneAction();
  // Checked without pumping: `doneAction` ends the sheet before it returns, while the recorded
  // call may come later.
  EXPECT_TRUE(ended);
  ASSERT_TRUE(test::runUntil([&] { return calls.size() == 2; }, 5)) << "Done takes the open edit first";
  EXPECT_EQ(calls[1]["arguments"], (Json{{"n", "1"}, {"patch", {{"description", "Reissued for bid"}}}}));
}

TEST_F(RevisionScheduleSheetTest, AddSuggestsTheNumberAfterTheEntriesAndARefusalBeeps) {
  // An added revision is refused with an empty string, where a renumber is refused with `false`.
  answer = [](const std::string&, const Json&) { return std::optional<Json>(""); };
  sheet->addAction();
  RevisionDialog* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = sheet->adding()) && dialog->window().get_visible(); }, 5));
  // The entries are 1 and 2, so the suggestion is 3; counting the orphan would have led past 7.
  EXPECT_EQ(dialog->number().get_text(), "3") << "the orphan 7 is left out";
  dialog->description().set_text("  For permit \n");
  dialog->addButton().activate();
  ASSERT_TRUE(test::runUntil([&] { return beeps == 1; }, 5));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["body"], "return window.quova.addRevision(entry)");
  EXPECT_EQ(calls[0]["arguments"]["entry"]["number"], "3");
  EXPECT_EQ(calls[0]["arguments"]["entry"]["description"], "For permit");

  // Set Current and Insert Table ask the engine; Remove of the current row too.
  sheet->select(0);
  sheet->setCurrentAction();
  sheet->insertAction();
  sheet->select(1);
  sheet->removeAction();
  // The refused add is call 0, so the three actions follow as calls 1 to 3. `state` was not
  // touched, so row 1 is still number 2.
  ASSERT_TRUE(test::runUntil([&] { return calls.size() == 4; }, 5));
  EXPECT_EQ(calls[1], (Json{{"body", "return window.quova.setCurrentRevision(n)"}, {"arguments", {{"n", "1"}}}}));
  EXPECT_EQ(calls[2], (Json{{"script", "window.quova.insertRevisionSchedule({})"}}));
  EXPECT_EQ(calls[3], (Json{{"body", "return window.quova.removeRevision(n)"}, {"arguments", {{"n", "2"}}}}));
}

TEST(RevisionsBeforeAFile, NothingOpensAndTheScheduleIsEmptyAtOnce) {
  test::startGtk();
  auto doc = Doc::create(800, 600);
  doc->window().present();
  std::optional<Json> read;
  // No loop runs between this call and the check, so the callback must have been run inside
  // `loadRevisions`.
  doc->revisions().loadRevisions([&](Json object) { read = std::move(object); });
  ASSERT_TRUE(read.has_value()) << "before the engine is ready the answer comes at once";
  EXPECT_EQ(*read, Json::object());
  doc->revisions().showRevisionSchedule();
  EXPECT_EQ(doc->revisions().scheduleSheet(), nullptr);
  doc->window().destroy();
  doc.reset();
  test::pump(0.05);
}

}  // namespace
