// The Changed Since question in a real document window with the engine, asked by the Markups List and
// by the drawing's Show Changes Since: the same sheet, which refuses a day that does not exist and says
// why, offers the time of the drawing's last revision tag, and whose Show All Markups in the list also
// takes the drawing's marks away.
#include <gtest/gtest.h>

#include "app/commands/ChangedSinceSheet.hpp"
#include "app/commands/DocHistory.hpp"
#include "app/commands/PopUpChoice.hpp"
#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "tests/support/Capture.hpp"
#include "core/commands/HistoryUI.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "tests/ui/markups/MarkupsWindow.hpp"

using namespace quova;

namespace {

// Each test drives the sheet through its own widgets and then checks two separate records of the
// date: the list's changedSince() and the drawing's DocHistory::changesSince(). They can differ,
// since a date asked from the list leaves the drawing unmarked.
class ChangedSinceWindowTest : public test::MarkupsWindow {
 protected:
  ChangedSinceWindowTest() : MarkupsWindow("quova-changed-since") {}

  // Gives nullptr when no sheet shows within the wait, so callers assert on the result before
  // using it. shown() is asked again after the pump, so the pointer returned is the sheet that is
  // current then.
  ChangedSinceSheet* waitForSheet() {
    if (!test::runUntil([] { return ChangedSinceSheet::shown() != nullptr; }, 10)) return nullptr;
    test::pump(0.2);
    return ChangedSinceSheet::shown();
  }
  // Emits the signal directly: the connected handlers have run when this returns, and the button's
  // sensitivity is not consulted.
  static void click(Gtk::Button& button) { g_signal_emit_by_name(button.gobj(), "clicked"); }
  // Runs a script in the engine and waits for its value.
  Json engineValue(const std::string& body) {
    // `done` is kept apart from `out` because a reply can carry an error and no value; waiting on
    // `out` alone would then run into the timeout.
    std::optional<Json> out;
    bool done = false;
    doc->pageAsync(body, Json::object(), [&](std::optional<Json> value, std::optional<std::string> error) {
      // The streamed `*error` is evaluated only when the expectation fails, which is just when
      // `error` holds a string.
      EXPECT_FALSE(error) << *error;
      out = value;
      done = true;
    });
    EXPECT_TRUE(test::runUntil([&] { return done; }, 10));
    // Without a value the caller gets a default Json, so a failed script shows up in the caller's
    // own comparison too.
    return out.value_or(Json());
  }
};

TEST_F(ChangedSinceWindowTest, TheListRefusesADayThatDoesNotExistAndSaysWhy) {
  auto& list = doc->list();
  list.askChangedSince();
  auto* sheet = waitForSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "List Markups Changed Since");
  EXPECT_FALSE(sheet->basis().isItemEnabled(1)) << "the drawing has no revision tag";
  EXPECT_EQ(sheet->basis().items()[1].title, "Since the last revision tag (none)");

  // The fields run year, month, day, hour, minute, the same order that ChangedSince::moment takes.
  const int typed[] = {2025, 2, 31, 9, 30};
  for (std::size_t i = 0; i < 5; ++i) sheet->field(i).set_value(typed[i]);
  click(sheet->showButton());
  test::pump(0.2);
  ASSERT_EQ(ChangedSinceSheet::shown(), sheet) << "the sheet stays open";
  EXPECT_TRUE(sheet->message().get_visible());
  EXPECT_EQ(sheet->message().get_text(), "There is no 31 February 2025: February 2025 has 28 days.");
  // Carrying the surplus days over would turn 31 February 2025 into 3 March (31 - 28 = 3); the
  // list must hold no date at all rather than that one.
  EXPECT_FALSE(list.changedSince().has_value()) << "nothing is listed from another day instead";
  EXPECT_TRUE(test::capturePng(sheet->window(), captures() / "changed-since-refused.png"));

  // Only the day is changed, and the message must be gone before Show is clicked again: the edit
  // itself withdraws the refusal.
  sheet->field(2).set_value(28);
  EXPECT_FALSE(sheet->message().get_visible()) << "a day that exists takes the refusal back";
  click(sheet->showButton());
  ASSERT_TRUE(test::runUntil([&] { return list.changedSince().has_value(); }));
  EXPECT_EQ(*list.changedSince(), ChangedSince::moment({2025, 2, 28, 9, 30}).value_or(0)) << "in the local time zone";
  EXPECT_FALSE(DocHistory::changesSince(*doc)) << "the list's date marks nothing in the drawing";
}

TEST_F(ChangedSinceWindowTest, TheDrawingAsksTheSameSheetAndOffersTheLastRevisionTag) {
  // Two revision clouds, tagged with revisions 1 and 2; the later one's time is offered.
  engineValue(R"JS(
const page = window.quova.state.pageIndex;
const cloud = (id, x, number, created) => ({ op: 'put', markup: { id, type: 'cloud', page, subject: 'Revision Cloud',
  rev: { number }, created, style: { stroke: '#E00000', width: 2 },
  geometry: { points: [[x, 100], [x + 60, 100], [x + 60, 160], [x, 160]] } } });
window.quova.applyEdits([cloud('rev1', 100, '1', '2024-01-05T08:00:00Z'), cloud('rev2', 300, '2', '2024-03-01T08:00:00Z')]);
return true;
)JS");
  // The same text as the second cloud's `created`. Its seconds are zero, so the sheet's five
  // fields, which stop at minutes, can express it exactly.
  const double revision = *unicode::parseInternetTime("2024-03-01T08:00:00Z");
  // The drawing's 40 markups plus the two clouds make 42. The wait lets the edits reach the list
  // before the sheet looks for a revision tag.
  ASSERT_TRUE(test::runUntil([&] { return doc->list().model().all().size() == 42; }, 10));

  WindowCommands commands(*doc);
  commands.showChangesSince();
  auto* sheet = waitForSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->title(), "Show Changes Since");
  EXPECT_TRUE(sheet->basis().isItemEnabled(1));
  EXPECT_EQ(sheet->basis().items()[1].title, "Since the last revision tag (" + HistoryUI::shortText(revision) + ")");
  // The fields are turned back into a moment instead of being compared one by one, because the
  // hour and even the day they show depend on the local time zone.
  EXPECT_EQ(ChangedSince::moment({sheet->field(0).get_value_as_int(), sheet->field(1).get_value_as_int(),
                                  sheet->field(2).get_value_as_int(), sheet->field(3).get_value_as_int(),
                                  sheet->field(4).get_value_as_int()})
                .value_or(0),
            revision)
      << "with no time shown yet the sheet starts at the last revision tag";
  ASSERT_TRUE(sheet->basis().choose(1));
  EXPECT_FALSE(sheet->field(0).get_sensitive()) << "the revision tag's time is not typed";
  test::pump(0.2);
  EXPECT_TRUE(test::capturePng(sheet->window(), captures() / "show-changes-since-sheet.png"));
  click(sheet->showButton());

  ASSERT_TRUE(test::runUntil([&] { return DocHistory::changesSince(*doc).has_value(); }));
  EXPECT_EQ(*DocHistory::changesSince(*doc), revision);
  EXPECT_EQ(doc->list().changedSince(), revision) << "the list lists the same changes";
}

TEST_F(ChangedSinceWindowTest, ShowAllMarkupsInTheListTakesTheDrawingsMarksAway) {
  // Counts the marked elements in the engine's page, so the test sees what the drawing shows and
  // not just what the window has recorded.
  const std::string marks = "return document.querySelectorAll('.changed').length";
  // 0.0 is a real moment here and an empty optional means no date, so the wait below compares with
  // 0.0 instead of testing for a non-zero value.
  DocHistory::showChanges(*doc, 0.0);
  auto& list = doc->list();
  ASSERT_TRUE(test::runUntil([&] { return list.changedSince() == 0.0; }));
  // Each poll is a full round trip to the engine, with engineValue waiting inside this wait. A
  // reply that is no integer counts as zero marks, and polling goes on.
  ASSERT_TRUE(test::runUntil([&] { return json::asInteger(engineValue(marks)).value_or(0) > 0; }, 10)) << "the drawing marks the changes";
  ASSERT_TRUE(DocHistory::changesSince(*doc));

  // The list drops its date first; the drawing's record follows only after the engine has
  // answered, hence the second, longer wait before the marks are counted.
  list.view().activate_action("list.showAll");
  ASSERT_TRUE(test::runUntil([&] { return !list.changedSince(); }));
  EXPECT_TRUE(test::runUntil([&] { return !DocHistory::changesSince(*doc); }, 10))
      << "the engine cleared the marks and said so: the window shows no changes";
  EXPECT_EQ(engineValue(marks), Json(0));
}

}  // namespace
