// Working on markups from the Markups List of a real document window with the engine, through the
// pointer and the keyboard: a double click opens a markup's edit sheet, whose subject typed with the
// keys reaches the row, Properties and the saved file as one undo step; a locked markup's sheet only
// shows it; custom columns are typed and formula columns only shown; the arrows pass over group
// headers, Ctrl+arrows step between groups, Backspace deletes; a header's count selects its group; a
// markup selected in the drawing scrolls its row into view; the compact row pitch shortens the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/markups/MarkupEditSheet.hpp"
#include "app/markups/MarkupsTable.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/markups/MarkupsWindow.hpp"
#include "tests/support/UiTest.hpp"

using namespace quova;

namespace {

// Types the text with the keyboard, holding Shift for capitals.
void typeText(uitest::XInput& input, const std::string& text) {
  // Each byte is taken as one character, so the text must be plain ASCII; a multi-byte character
  // would be typed as several wrong keys.
  for (char c : text) {
    const guint key = gdk_unicode_to_keyval(static_cast<unsigned char>(c));
    // Only capital letters get Shift: "Stair 2" holds it for the S alone. A symbol that needs
    // Shift on the keyboard would be sent without it.
    input.tap(key, std::isupper(static_cast<unsigned char>(c)) ? GDK_KEY_Shift_L : 0);
  }
}

// True also when the focus is on a descendant, because a GTK entry hands the keyboard to the text
// widget inside it; comparing with the entry alone would miss that. False while the window has no
// focus widget.
bool focusedIn(Gtk::Window& window, Gtk::Widget& widget) {
  auto* focus = window.get_focus();
  return focus && (focus == &widget || focus->is_ancestor(widget));
}

class MarkupsEditWindowTest : public test::MarkupsWindow {
 protected:
  MarkupsEditWindowTest() : MarkupsWindow("quova-list-edit") {}

  uitest::XInput& input() { return uitest::XInput::get(); }
  // Looked up through doc at each call, so it still reaches the right list after a test has closed
  // the document and created another.
  MarkupsListController& list() { return doc->list(); }

  // The table row of a markup.
  std::optional<guint> rowOf(const std::string& id) {
    // Positions count the group headers as well as the markups, so a markup's row changes with the
    // sort: load-0 is row 1 once a header stands above it. An item's index leads into all(), which
    // is a different numbering from the row.
    const auto& items = list().model().items();
    for (guint i = 0; i < items.size(); ++i)
      if (!items[i].header && json::str(list().model().all()[items[i].index], "id") == id) return i;
    return std::nullopt;
  }
  // Waits until the table has a widget for the position. The wait's own result is dropped, so a
  // timeout comes back as null and callers have to check for it.
  MarkupsRow* shownRow(guint position) {
    MarkupsRow* row = nullptr;
    test::runUntil([&] { return (row = test::rowWidget(list().table(), position)) != nullptr; });
    return row;
  }
  // Double-clicks the markup's row and waits for its edit sheet to have the keyboard.
  MarkupEditSheet* doubleClickRow(const std::string& id) {
    auto position = rowOf(id);
    EXPECT_TRUE(position) << "no row for " << id;
    MarkupsRow* row = position ? shownRow(*position) : nullptr;
    if (!row) return nullptr;
    // Lets the layout settle before the row's size is read, since the click point is worked out
    // from it.
    test::pump(0.3);
    input().doubleClick(*row, row->get_width() / 2.0, row->get_height() / 2.0);
    MarkupEditSheet* sheet = nullptr;
    // Waiting for the window to be active matters as much as the sheet existing: synthetic keys go
    // to whichever window has the keyboard, so typing any earlier could land in the document
    // window.
    test::runUntil([&] { return (sheet = list().editSheet()) && sheet->alert().window().is_active(); }, 10);
    EXPECT_TRUE(sheet) << "no edit sheet opened for " << id;
    return sheet;
  }
  // The pointer leads into the model's own records, so it is looked up afresh after each edit and
  // not kept across a reload. Null when no record has the id.
  const Json* listed(const std::string& id) {
    for (const auto& record : list().model().all())
      if (json::str(record, "id") == id) return &record;
    return nullptr;
  }
  // Counts over the whole recording, so a test takes the number beforehand and compares the
  // difference.
  int applyEditsCalls() {
    int n = 0;
    for (const auto& call : test::recordedCalls(*doc)) n += call["name"] == "applyEdits";
    return n;
  }
  // Reads the title from the row widget and not from the model, so it proves what is on screen. A
  // row without a widget gives an empty string, which lets callers poll it.
  std::string rowTitle(const std::string& id) {
    auto position = rowOf(id);
    auto* row = position ? test::rowWidget(list().table(), *position) : nullptr;
    return row ? row->titleText() : "";
  }
};

}  // namespace

TEST_F(MarkupsEditWindowTest, ASubjectTypedInTheEditSheetIsOneEditSeenInTheRowPropertiesAndTheSavedFile) {
  ASSERT_TRUE(input().available()) << "the X server's test extension is needed";
  // The fourth markup: "Room 9" with a comment.
  auto* sheet = doubleClickRow("load-3");
  // The helper's own expectations do not stop the test, so a null sheet has to end it here before
  // it is used.
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->alert().title(), "Room 9");
  EXPECT_EQ(std::string(sheet->subjectField().get_text()), "Room 9");
  EXPECT_EQ(std::string(sheet->commentsField().get_buffer()->get_text()), "Check the door swing against the wall");
  EXPECT_TRUE(sheet->alert().button(0).get_sensitive());
  ASSERT_TRUE(test::runUntil([&] { return focusedIn(sheet->alert().window(), sheet->subjectField()); }))
      << "the keyboard starts in the subject field";
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(sheet->alert().window(), captures() / "markup-edit-sheet.png"));
  // The first click of the double click chose the markup in the drawing too.
  ASSERT_TRUE(test::runUntil([&] { return doc->selection() == std::vector<std::string>{"load-3"}; }, 10));

  // Taken after the sheet is open and the selection has settled, so that only calls made from here
  // on count towards the one expected edit.
  const int editsBefore = applyEditsCalls();
  // Selects the whole text so that the first key replaces it; otherwise "Stair 2" would be added
  // to "Room 9".
  sheet->subjectField().select_region(0, -1);
  typeText(input(), "Stair 2");
  EXPECT_EQ(std::string(sheet->subjectField().get_text()), "Stair 2");
  input().tap(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil([&] { return !list().editSheet(); }, 10)) << "Return saves and closes the sheet";

  ASSERT_TRUE(test::runUntil([&] { return rowTitle("load-3") == "Stair 2"; }, 20)) << rowTitle("load-3");
  // Saving the sheet with only the subject changed must leave the comment as it was.
  EXPECT_EQ(json::str(*listed("load-3"), "contents"), "Check the door swing against the wall");
  EXPECT_TRUE(test::runUntil([&] { return doc->inspector().text("subject") == "Stair 2"; }, 10))
      << "Properties shows " << doc->inspector().text("subject");
  EXPECT_EQ(applyEditsCalls(), editsBefore + 1);
  // One step of the engine's undo history.
  doc->call("window.quova.undo()");
  // A single undo brings back the old subject and a single redo the new one. The redo is needed
  // before saving, because the saved file is expected to hold "Stair 2".
  ASSERT_TRUE(test::runUntil([&] { return rowTitle("load-3") == "Room 9"; }, 10)) << rowTitle("load-3");
  doc->call("window.quova.redo()");
  ASSERT_TRUE(test::runUntil([&] { return rowTitle("load-3") == "Stair 2"; }, 10)) << rowTitle("load-3");

  ASSERT_TRUE(doc->save());
  // The document no longer being dirty is the sign that the save has finished; closing the window
  // before that could lose the edit.
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  // The first document is closed completely before the drawing is opened again, so the subject
  // checked below comes from the file and not from a model still in memory.
  doc->window().destroy();
  doc.reset();
  test::pump(0.1);
  doc = Doc::create(1280, 900);
  doc->window().present();
  doc->open(drawing);
  ASSERT_TRUE(test::runUntil([&] { return list().model().all().size() == 40; }, 60));
  ASSERT_TRUE(listed("load-3"));
  EXPECT_EQ(json::str(*listed("load-3"), "subject"), "Stair 2");
  // load-8 began with the same subject as load-3, so this shows that the edit touched one markup
  // and not everything named "Room 9".
  EXPECT_EQ(json::str(*listed("load-8"), "subject"), "Room 9");
}

TEST_F(MarkupsEditWindowTest, TheEditSheetOfALockedMarkupOnlyShowsIt) {
  ASSERT_TRUE(input().available()) << "the X server's test extension is needed";
  doc->commands().edit({"load-5"}, [](Json& record) { record["locked"] = true; });
  // The lock has to reach the list before the double click, or the sheet could open on the record
  // as it was while unlocked.
  ASSERT_TRUE(test::runUntil([&] { return listed("load-5") && json::boolean(*listed("load-5"), "locked") == true; }, 10));
  auto* sheet = doubleClickRow("load-5");
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->form().locked);
  EXPECT_FALSE(sheet->subjectField().get_editable());
  EXPECT_FALSE(sheet->commentsField().get_editable());
  EXPECT_FALSE(sheet->alert().button(0).get_sensitive());
  EXPECT_EQ(std::string(sheet->alert().button(0).get_tooltip_text()), "The markup is locked");
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(sheet->alert().window(), captures() / "markup-edit-sheet-locked.png"));

  const int editsBefore = applyEditsCalls();
  // The field is focused on purpose: the keys must really arrive there for its unchanged text to
  // prove that it refuses typing.
  sheet->subjectField().grab_focus();
  test::pump(0.1);
  typeText(input(), "Exit");
  input().tap(GDK_KEY_Return);
  EXPECT_EQ(std::string(sheet->subjectField().get_text()), "Door");
  ASSERT_TRUE(list().editSheet()) << "Return does not save a locked markup";
  input().tap(GDK_KEY_Escape);
  ASSERT_TRUE(test::runUntil([&] { return !list().editSheet(); }, 10));
  // An edit that should not happen cannot be waited for, so a stray one is given half a second to
  // show up before the calls are counted.
  test::pump(0.5);
  EXPECT_EQ(applyEditsCalls(), editsBefore);
  EXPECT_EQ(json::str(*listed("load-5"), "subject"), "Door");
}

TEST_F(MarkupsEditWindowTest, CustomColumnsAreTypedAndFormulaColumnsOnlyShown) {
  ASSERT_TRUE(input().available()) << "the X server's test extension is needed";
  doc->call("window.quova.setColumns([{key: 'cost', name: 'Cost', type: 'number'}, "
            "{key: 'total', name: 'Total', type: 'formula', formula: '[Cost] * 2'}])");
  // Both columns must be known to the list before the sheet opens and is asked for their fields.
  ASSERT_TRUE(test::runUntil([&] { return list().model().customColumns().size() == 2; }, 10));
  auto* sheet = doubleClickRow("load-0");
  ASSERT_TRUE(sheet);
  // The widget's type tells whether a column can be typed: an entry for the number, a label for
  // the formula. The cast also gives null when the sheet has no field for the key.
  auto* cost = dynamic_cast<Gtk::Entry*>(sheet->columnField("cost"));
  ASSERT_TRUE(cost) << "the number column is a field";
  ASSERT_TRUE(dynamic_cast<Gtk::Label*>(sheet->columnField("total"))) << "the formula column is text";
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(sheet->alert().window(), captures() / "markup-edit-sheet-columns.png"));
  cost->grab_focus();
  ASSERT_TRUE(test::runUntil([&] { return focusedIn(sheet->alert().window(), *cost); }));
  typeText(input(), "12");
  // Saves with the pointer on the first button, where the subject test uses Return.
  input().clickCentre(sheet->alert().button(0));
  ASSERT_TRUE(test::runUntil([&] { return !list().editSheet(); }, 10));
  // The formula follows the typed cost: 12 * 2 gives "24", compared as the text the list shows for
  // the column.
  ASSERT_TRUE(test::runUntil([&] { return list().model().value(*listed("load-0"), "col:total") == "24"; }, 10))
      << listed("load-0")->dump();
  const Json* columns = json::object(*listed("load-0"), "columns");
  ASSERT_TRUE(columns);
  EXPECT_EQ(json::str(*columns, "cost"), "12");
  // The total can be read through the model's value() but is not stored in the markup's record,
  // which keeps only the typed cost.
  EXPECT_FALSE(columns->contains("total"));
}

TEST_F(MarkupsEditWindowTest, TheKeysMovePastHeadersStepBetweenGroupsAndDelete) {
  ASSERT_TRUE(input().available()) << "the X server's test extension is needed";
  list().setSortForCheck("subject", true);
  // 40 markups and five group headers. With eight markups to a group, the headers stand at rows 0,
  // 9, 18, 27 and 36.
  ASSERT_EQ(list().rowCount(), 45u);
  // Door, rows 1 to 8: load-0, load-5 … load-35; Room 9 from row 10: load-3 …; Room 10 from row 19: load-4 ….
  auto* first = shownRow(1);
  ASSERT_TRUE(first);
  test::pump(0.3);
  input().clickCentre(*first);
  ASSERT_TRUE(test::runUntil([&] { return list().selectedIds() == std::vector<std::string>{"load-0"}; }, 10));
  test::pump(0.2);
  EXPECT_TRUE(test::capturePng(list().view(), captures() / "markups-list-selected.png"));
  auto* selected = shownRow(1);
  ASSERT_TRUE(selected);
  EXPECT_TRUE(selected->selectedLook());

  using Ids = std::vector<std::string>;
  struct Step {
    guint key;
    guint modifier;
    Ids selected;
  };
  // Starts on row 8, the last of Door. The steps then lead to row 10 (over the header at 9), row
  // 19, back to 10, back to 8, and finally to 8 and 10 together. Each step begins where the one
  // before ended, so their order cannot change.
  list().select({"load-35"});
  const Step steps[] = {
      {GDK_KEY_Down, 0, {"load-3"}},                    // past the Room 9 header
      {GDK_KEY_Down, GDK_KEY_Control_L, {"load-4"}},   // the next group's first markup
      {GDK_KEY_Up, GDK_KEY_Control_L, {"load-3"}},     // back to the group before
      {GDK_KEY_Up, 0, {"load-35"}},                     // past the header again
      {GDK_KEY_Down, GDK_KEY_Shift_L, {"load-35", "load-3"}},  // Shift adds the row past the header
  };
  for (const auto& step : steps) {
    input().tap(step.key, step.modifier);
    EXPECT_TRUE(test::runUntil([&] { return list().selectedIds() == step.selected; }, 5))
        << gdk_keyval_name(step.key) << ": " << Json(list().selectedIds()).dump();
    // A copy, because it gets sorted while the step keeps the list's order. The name hides the
    // drawing file that the first test opens again.
    auto drawing = step.selected;
    // The drawing's selection is compared without regard to order: sorted as text, load-3 comes
    // before load-35, the reverse of their rows. Waiting here also lets the selection settle on
    // both sides before the next key is sent.
    ASSERT_TRUE(test::runUntil(
        [&] {
          auto shown = doc->selection();
          std::sort(shown.begin(), shown.end());
          std::sort(drawing.begin(), drawing.end());
          return shown == drawing;
        },
        10))
        << "the drawing selects " << Json(doc->selection()).dump();
  }

  test::pump(0.2);
  EXPECT_TRUE(test::capturePng(list().view(), captures() / "markups-list-keys.png"));

  // Shift-clicking across a header selects the markup rows only.
  auto* door = shownRow(7);
  ASSERT_TRUE(door);
  input().clickCentre(*door);
  // The plain click must have taken effect first, since it sets the row from which the Shift click
  // extends. Row 7 is load-30.
  ASSERT_TRUE(test::runUntil([&] { return list().selectedIds() == Ids{"load-30"}; }, 5));
  auto* room = shownRow(11);
  ASSERT_TRUE(room);
  input().clickCentre(*room, GDK_KEY_Shift_L);
  // Rows 7 to 11 are covered: load-30, load-35, the header at 9, load-3 and load-8. Four ids
  // remain because the header has none.
  ASSERT_TRUE(test::runUntil([&] { return list().selectedIds() == Ids{"load-30", "load-35", "load-3", "load-8"}; }, 5))
      << Json(list().selectedIds()).dump();
  // The ids cannot show a selected header, so the table's selection model is asked about row 9
  // itself.
  EXPECT_FALSE(list().table().get_model()->is_selected(9)) << "the Room 9 header is selected";

  // Backspace deletes like Delete.
  list().select({"load-3"});
  input().tap(GDK_KEY_BackSpace);
  ASSERT_TRUE(test::runUntil([&] { return list().model().all().size() == 39; }, 10));
  EXPECT_FALSE(listed("load-3"));
}

TEST_F(MarkupsEditWindowTest, AHeadersCountSelectsItsGroupAndTheDrawingsSelectionScrollsToItsRow) {
  ASSERT_TRUE(input().available()) << "the X server's test extension is needed";
  list().setSortForCheck("subject", true);
  auto* header = shownRow(0);
  ASSERT_TRUE(header && header->isHeader());
  test::pump(0.3);
  graphene_rect_t count;
  // The bounds are taken relative to the header because the click below is given in the header's
  // coordinates. Aiming at the middle of the count keeps it off the rest of the header.
  ASSERT_TRUE(gtk_widget_compute_bounds(header->headerCountView().gobj(), GTK_WIDGET(header->gobj()), &count));
  input().click(*header, count.origin.x + count.size.width / 2, count.origin.y + count.size.height / 2);
  const std::vector<std::string> doors = {"load-0",  "load-5",  "load-10", "load-15",
                                          "load-20", "load-25", "load-30", "load-35"};
  ASSERT_TRUE(test::runUntil([&] { return list().selectedIds() == doors; }, 10)) << Json(list().selectedIds()).dump();
  EXPECT_EQ(list().rowCount(), 45u) << "a click on the count does not fold the group";
  ASSERT_TRUE(test::runUntil([&] { return doc->selection().size() == doors.size(); }, 10));

  // The last markup, selected in the drawing: its row, far below, comes into view.
  auto& scroll = *list().table().get_parent();
  // True only when the row has a widget and lies wholly between the top and bottom of the
  // scrolling parent; a row that is partly cut off does not count.
  auto onScreen = [&](guint position) {
    auto* row = test::rowWidget(list().table(), position);
    graphene_rect_t bounds;
    return row && gtk_widget_compute_bounds(GTK_WIDGET(row->gobj()), scroll.gobj(), &bounds) && bounds.origin.y >= 0 &&
           bounds.origin.y + bounds.size.height <= scroll.get_height();
  };
  const guint last = *rowOf("load-36");
  // load-36 is the eighth and last Window markup: the header is at row 36 and its members fill
  // rows 37 to 44.
  ASSERT_EQ(last, 44u);
  // The row must start out of view, or finding it on screen later would say nothing about
  // scrolling.
  ASSERT_FALSE(onScreen(last));
  // Selects through the engine and not through the list, so the change has to travel from the
  // drawing to the list.
  doc->call("window.quova.select(['load-36'])");
  ASSERT_TRUE(test::runUntil([&] { return list().selectedIds() == std::vector<std::string>{"load-36"}; }, 10));
  // Waited for separately, as the list may know the selection before the table has scrolled to it.
  EXPECT_TRUE(test::runUntil([&] { return onScreen(last); }, 10)) << "the selected row is not on screen";
}

TEST_F(MarkupsEditWindowTest, TheCompactRowPitchShortensTheMarkupRows) {
  list().setSortForCheck("subject", true);
  auto* header = shownRow(0);
  auto* markup = shownRow(1);
  ASSERT_TRUE(header && markup);
  EXPECT_TRUE(test::runUntil([&] { return markup->get_height() == 24; })) << markup->get_height();
  Settings::setRowPitch("compact");
  EXPECT_EQ(list().rowPitch(), 20);
  // The row is fetched again on each try, because the change of pitch may replace the widget held
  // from before.
  EXPECT_TRUE(test::runUntil([&] {
    auto* row = test::rowWidget(list().table(), 1);
    return row && row->get_height() == 20;
  }));
  EXPECT_EQ(test::rowWidget(list().table(), 0)->get_height(), 24) << "group headers keep their height";
  test::pump(0.2);
  EXPECT_TRUE(test::capturePng(list().view(), captures() / "markups-list-compact.png"));
  // Going back checks that the rows grow to 24 again, and leaves the setting at the pitch the test
  // began with.
  Settings::setRowPitch("comfortable");
  EXPECT_TRUE(test::runUntil([&] {
    auto* row = test::rowWidget(list().table(), 1);
    return row && row->get_height() == 24;
  }));
}
