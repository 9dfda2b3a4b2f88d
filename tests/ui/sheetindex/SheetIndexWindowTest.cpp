// Tools ▸ Sheet Index… as a user works it in a document window with the real engine and the X server's
// pointer and keyboard: the drawing index of INDEX4's cover is read into the sheet, applied with its
// sheets put in index order and saved (poppler then reads the labels in that order); a row is unticked
// and a number retyped, still being edited when Apply is clicked; and on a set of three files the index
// and the new order go to the set's own file and the sidebar lists the files in that order; Read
// Revisions… hands over to Detect Revisions.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "tests/support/Capture.hpp"
#include "app/revisions/DetectRevisionsSheet.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "app/sheetindex/SheetIndexSheet.hpp"
#include "core/sets/SetJson.hpp"
#include "core/sets/WindowSet.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/revisions/RevisionsTestKit.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;
using IndexColumn = SheetIndexSheet::Column;

namespace {

// The page labels poppler reads from a file.
std::string indexLabelsOf(const fs::path& file) {
  return test::commandOutput("/usr/bin/python3 -c 'import sys, gi; gi.require_version(\"Poppler\", \"0.18\"); "
                             "from gi.repository import Poppler; d = Poppler.Document.new_from_file(\"file://\" + sys.argv[1], None); "
                             "print(\",\".join(d.get_page(i).get_label() for i in range(d.get_n_pages())))' '" +
                             file.string() + "'")
      .value_or("");
}

// Brings a document to the point where its Sheet Index sheet is open and ready for clicks.
// openSheet returns null after recording why it failed, so each test asserts on the pointer before
// using it.
class SheetIndexWindow : public test::ShellTest {
 protected:
  // Opens the drawing (or the set) and chooses Tools ▸ Sheet Index… with the pointer; the sheet shown.
  SheetIndexSheet* openSheet(test::Input& input, const fs::path& target, bool set, long long sheets) {
    // `sheets` is the page count to wait for. For a set that is the count of the file on screen,
    // so a three-file set with a one-page cover passes 1.
    delegate->buildMenu();
    doc = delegate->newDoc();
    if (set)
      doc->set().open(target);
    else
      delegate->openIn(*doc, target);
    // Records a failure without leaving the function, then supplies the null that openSheet
    // returns.
    auto failed = [](const char* why) {
      ADD_FAILURE() << why;
      return nullptr;
    };
    // The page count and the page list are both awaited, as having one does not show that the
    // other has arrived.
    if (!test::runUntil([&] { return doc->isReady() && doc->pageCount() == sheets && !doc->pages().empty(); }, 60))
      return failed("the drawing was not read");
    doc->window().present();
    // The menu acts on the focused document, and the pointer and keyboard events go to a real
    // window, so it must be active first.
    if (!test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10))
      return failed("the window did not take the focus");
    if (!test::runUntil([&] {
          // Refreshed on every turn, so that the enabled state is worked out again as the
          // document's state changes.
          delegate->menus().refresh();
          return delegate->menus().bar()->enabled("showSheetIndex");
        }, 20))
      return failed("Sheet Index… stayed disabled");
    GtkWidget* tools = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "Tools");
    if (!tools) return failed("no Tools menu");
    GtkWidget* item = test::menuItem(tools, "Sheet Index\u2026");
    if (!item) return failed("no Sheet Index… item");
    if (!test::runUntil([&] { return gtk_widget_get_mapped(item); }, 5)) return failed("the item was not shown");
    // The Tools menu is long: the item with the keyboard focus is scrolled into view.
    gtk_widget_grab_focus(item);
    // Gives the menu time to finish scrolling, so that the click lands where the item ends up.
    test::pump(0.5);
    test::clickWidget(input, *Glib::wrap(item));
    SheetIndexSheet* sheet = nullptr;
    // An alert ends the wait too, so an error is reported by its own text at once instead of as a
    // timeout.
    test::runUntil([&] { return (sheet = SheetIndexSheet::shownFor(*doc)) != nullptr || !test::dialogs().empty(); }, 30);
    for (auto* alert : test::dialogs()) ADD_FAILURE() << test::title(alert) << ": " << test::detail(alert);
    // A width above zero shows that the button has been laid out; before that there is no place to
    // click.
    if (sheet && !test::runUntil([&] { return sheet->window().is_active() && sheet->applyButton().get_width() > 0; }, 10))
      return failed("the sheet did not take the focus");
    test::pump(0.5);
    return sheet;
  }

  // The alert of an applied index: its title and text, once shown.
  std::pair<std::string, std::string> report() {
    auto* alert = test::oneDialog();
    // Two empty strings stand for no alert, and the title comparison in the test then fails.
    if (!alert) return {};
    return {test::title(alert), test::detail(alert)};
  }

  // Dialogs are closed and this fixture's hold on the document is dropped before the base class
  // takes down the rest.
  void TearDown() override {
    test::closeDialogs();
    doc.reset();
    ShellTest::TearDown();
  }

  test::TempFolder folder{"quova-sheetindex"};
  std::shared_ptr<Doc> doc;
};

}  // namespace

// Applies the whole index with reordering, saves, and reads the labels back from the file.
TEST_F(SheetIndexWindow, TheCoversIndexNamesTitlesAndOrdersTheSheetsAndTheSavedFileKeepsIt) {
  test::Input input;
  // Clicks and keys are sent through the X server, so nothing below can work without its test
  // extension.
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  const fs::path drawing = folder.path() / "INDEX4.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-index.mjs' '" + drawing.string() + "'"));
  SheetIndexSheet* sheet = openSheet(input, drawing, false, 4);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->summary().get_text(),
            "Found a drawing index of 4 rows on sheet G001. 4 of 4 match sheets of this document by number. Correct a "
            "number or title by double-clicking it; untick a row to leave it out.");
  EXPECT_EQ(sheet->missing().get_text(), "Every sheet is in the index.");
  ASSERT_NE(sheet->matchLabel(3), nullptr);
  // Rows count from 0, so this is the fourth row of the index. It matches the document's second
  // sheet although that one is spelled "A 201", with a space instead of a hyphen.
  EXPECT_EQ(sheet->matchLabel(3)->get_text(), "A 201 (sheet 2)");
  EXPECT_TRUE(test::capturePng(sheet->window(), test::revisionsCaptures() / "sheet-index-sheet.png"));

  test::clickWidget(input, sheet->reorderBox());
  // Waits for the box to be ticked, since Apply must see the new state.
  ASSERT_TRUE(test::runUntil([&] { return sheet->reorderBox().get_active(); }, 5));
  test::clickWidget(input, sheet->applyButton());
  ASSERT_TRUE(test::runUntil([&] { return SheetIndexSheet::shownFor(*doc) == nullptr; }, 5)) << "Apply closes the sheet";
  const auto [title, text] = report();
  EXPECT_EQ(title, "Sheet index applied");
  // The sheets start as G001, A 201 and then the A-101 and A-102 sheets. The index puts A-201
  // last, so it moves from second to fourth and the other two move up one each: three moves, with
  // G-001 staying first.
  EXPECT_EQ(text,
            "Named 3 sheets by number and stored 4 titles.\n\nMoved 3 sheets into index order (Edit \u25B8 Undo puts "
            "them back).\n\nSave to write the numbers and titles into the PDF.");
  test::closeDialogs();

  doc->call("window.quova.save()");
  // A clean document alone is not enough: the labels are read from the file on each turn until
  // they appear in index order.
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty() && indexLabelsOf(drawing) == "G-001,A-101,A-102,A-201\n"; }, 30))
      << indexLabelsOf(drawing);
  // qpdf exits with 0 only when it finds neither errors nor warnings, and only then is "sound"
  // printed.
  EXPECT_EQ(test::commandOutput("qpdf --check '" + drawing.string() + "' >/dev/null 2>&1 && echo sound").value_or(""), "sound\n");
}

// Leaves out one row and retypes another, without ticking the reorder box, so that sheets the
// index no longer covers must keep their labels and places.
TEST_F(SheetIndexWindow, AnUntickedRowIsLeftOutAndANumberStillBeingRetypedIsApplied) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  const fs::path drawing = folder.path() / "INDEX4.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-index.mjs' '" + drawing.string() + "'"));
  SheetIndexSheet* sheet = openSheet(input, drawing, false, 4);
  ASSERT_NE(sheet, nullptr);

  // A-201 is left out: its sheet is no longer matched.
  Gtk::CheckButton* use = nullptr;
  // The box is looked up again on each turn until its row exists and has a size to click on.
  ASSERT_TRUE(test::runUntil([&] { return (use = sheet->useBox(3)) && use->get_width() > 0; }, 5));
  test::clickWidget(input, *use);
  // Checks the row's data as well as its label, since the index is applied from more than what is
  // shown.
  ASSERT_TRUE(test::runUntil([&] { return !sheet->rows()[3].use && sheet->matchLabel(3)->get_text() == "Left out"; }, 5));
  EXPECT_EQ(sheet->missing().get_text(), "Not in the index: A 201 (sheet 2)");
  // An unticked row leaves the total too: 3 of 3, not 3 of 4.
  EXPECT_NE(sheet->summary().get_text().raw().find(" 3 of 3 match "), std::string::npos) << sheet->summary().get_text();

  // G-001's number is retyped in lower case with spaces and left open.
  Gtk::EditableLabel* number = sheet->cellLabel(0, IndexColumn::number);
  ASSERT_NE(number, nullptr);
  test::pump(0.7);  // past the double-click time of the click on the box
  test::clickWidget(input, *number);
  // Short enough for the two clicks to count as a double click.
  test::pump(0.05);
  test::clickWidget(input, *number);
  ASSERT_TRUE(test::runUntil([&] { return number->get_editing(); }, 5)) << "the double click opened the number";
  const test::XTest& keys = test::XTest::get();
  // Control is held while "a" is pressed and released, which selects the old number so that typing
  // replaces it.
  keys.key(XK_Control_L, true);
  keys.key(XK_a, true);
  keys.key(XK_a, false);
  keys.key(XK_Control_L, false);
  keys.flush();
  test::pump(0.1);
  // The stray spaces and lower case must come out as "G 002", as the report further down shows.
  test::revisionsType(" g  002 ");
  test::pump(0.3);
  // Return was never pressed, so the new number exists only in the open editor and Apply has to
  // take it from there.
  ASSERT_TRUE(number->get_editing());

  test::clickWidget(input, sheet->applyButton());
  ASSERT_TRUE(test::runUntil([&] { return SheetIndexSheet::shownFor(*doc) == nullptr; }, 5));
  const auto [title, text] = report();
  EXPECT_EQ(title, "Sheet index applied");
  // Three rows remain in use. G 002 matches no sheet, so titles are stored for the other two,
  // A-101 and A-102. G001 has now lost its row and is listed beside the unticked A 201.
  EXPECT_TRUE(text.starts_with("Named 1 sheet by number and stored 2 titles.\n\nNo sheet for index row: G 002.\n\nNot in "
                               "the index: G001 (sheet 1), A 201 (sheet 2)."))
      << text;
  test::closeDialogs();
  // The report can show before the new labels reach the page list, so the list is awaited.
  ASSERT_TRUE(test::runUntil([&] { return doc->pages().size() == 4 && json::str(doc->pages()[2], "label") == "A-101"; }, 10));
  std::vector<std::string> labels;
  for (const Json& p : doc->pages()) labels.push_back(json::str(p, "label").value_or(""));
  // A-201 still stands second and keeps its space, and G001 did not become G 002.
  EXPECT_EQ(labels, (std::vector<std::string>{"G001", "A 201", "A-101", "A-102"})) << "the unticked row changed nothing";
}

// For a set, the index and the order belong to the folder and not to one PDF, so the test reads
// the set's stored JSON from disk as well as the open window.
TEST_F(SheetIndexWindow, ASetsIndexAndOrderGoToItsOwnFileAndTheSidebarFollows) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  const fs::path set = folder.path() / "Set";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-index.mjs' --set '" + set.string() + "'"));
  // The cover shows first: the set's index is read from the file on screen.
  SheetIndexSheet* sheet = openSheet(input, set, true, 1);
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(sheet->summary().get_text().raw().find("of 3 rows on sheet G-001. 3 of 3 match sheets of this set"), std::string::npos)
      << sheet->summary().get_text();
  ASSERT_NE(sheet->matchLabel(1), nullptr);
  // In a set a match is named by file and label, as a sheet's place within its own file would not
  // tell the files apart.
  EXPECT_EQ(sheet->matchLabel(1)->get_text(), "B.pdf \u00B7 A-102");
  EXPECT_EQ(sheet->reorderBox().get_label(), "Order the Set list as the index (stored in .quova/set.json)");

  test::clickWidget(input, sheet->reorderBox());
  ASSERT_TRUE(test::runUntil([&] { return sheet->reorderBox().get_active(); }, 5));
  test::clickWidget(input, sheet->applyButton());
  const auto [title, text] = report();
  EXPECT_EQ(title, "Sheet index applied");
  // No numbers change, yet all three files are still saved, because each receives a title.
  EXPECT_EQ(text, "Named 0 sheets by number and stored 3 titles in 3 files, each saved.\n\nThe Set list now follows the index.")
      << "the files carry their numbers already";
  test::closeDialogs();
  const Json stored = SetOps::readSetJSON(set);
  // Checked first because looking up a missing key in a const object is undefined.
  ASSERT_TRUE(stored.contains("index")) << stored.dump();
  EXPECT_EQ(stored["index"].size(), 3u);
  // The whole row is compared, so revision and date must be stored along with the number and
  // title.
  EXPECT_EQ(stored["index"][2], (Json{{"number", "A-101"}, {"title", "FIRST FLOOR PLAN"}, {"rev", "2"}, {"date", "2026-03-02"}}));
  // B.pdf holds A-102 and comes before A.pdf, so the order follows the index and not the file
  // names.
  EXPECT_EQ(stored["order"], (Json{"0-COVER.pdf", "B.pdf", "A.pdf"}));
  // Reads the file list anew on each call, so the wait below sees it change.
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& f : doc->set().files()) out.push_back(f.filename().string());
    return out;
  };
  EXPECT_TRUE(test::runUntil([&] { return names() == std::vector<std::string>{"0-COVER.pdf", "B.pdf", "A.pdf"}; }, 10))
      << "the set opened again in the index's order";
}

// Covers the hand-over only: the index sheet must be gone and the revisions sheet must appear. No
// index is applied.
TEST_F(SheetIndexWindow, ReadRevisionsClosesTheSheetAndStartsDetectRevisions) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  const fs::path drawing = folder.path() / "INDEX4.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-index.mjs' '" + drawing.string() + "'"));
  SheetIndexSheet* sheet = openSheet(input, drawing, false, 4);
  ASSERT_NE(sheet, nullptr);
  test::clickWidget(input, sheet->readRevisionsButton());
  ASSERT_TRUE(test::runUntil([&] { return SheetIndexSheet::shownFor(*doc) == nullptr; }, 5)) << "the sheet closed";
  // Fatal, because the next line uses the pointer.
  ASSERT_TRUE(test::runUntil([&] { return doc->revisions().detectSheet() != nullptr; }, 10)) << "Detect Revisions began";
  // Cancelled so that detection is not left open when the fixture takes the document down.
  doc->revisions().detectSheet()->cancelAction();
  test::pump(0.3);
}
