// Compare Sets in a real document window with its engine and the X server's pointer: File ▸ Set ▸
// Compare Sets… asks for the previous issue's folder, then the options (starting from Compare Documents'
// remembered ones where it has none of its own) and, with a report wanted, where to save it; the run
// shows the set's progress sheet, and Cancel there stops it with nothing changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands/PopUpChoice.hpp"
#include "app/compare/CompareSetsDialog.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/sets/SetProgress.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "core/sets/WindowSet.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Takes Compare Sets from the menu through its file panel and options to the closing alert, using
// real pointer clicks for menus and buttons and direct responses for the file choosers. Two
// finders search the open windows for a visible file chooser or progress sheet and give null when
// there is none, so the tests can poll them. One test cancels a run over two folders, the other
// lets a run over two PDFs finish. Both check the options kept in `stored`, which the dialog also
// starts from, so a test must fill it before the dialog opens.
GtkFileChooser* compareSetsShownChooser() {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

// The cast picks the progress sheet out of all open windows, and a hidden one counts as none. The
// pointer is borrowed: once the run ends it may no longer be valid, so look it up again.
SetProgress* compareSetsShownProgress() {
  for (auto* w : Gtk::Window::list_toplevels())
    if (auto* sheet = dynamic_cast<SetProgress*>(w); sheet && sheet->get_visible()) return sheet;
  return nullptr;
}

// Adds to the shell fixture a temporary folder, a generator for pairs of issues and optional
// screenshots. Its TearDown closes the options dialog and any message dialogs before the base
// class takes the shell down, because a test that stops at a failed ASSERT can leave them open.
class CompareSetsWindow : public test::ShellTest {
 protected:
  void TearDown() override {
    if (auto* dialog = CompareSetsDialog::shown()) dialog->cancelButton().activate();
    test::closeDialogs();
    test::ShellTest::TearDown();
  }
  // Two issues of `count` one-sheet drawings A-001 …; the newer has notes added on A-002 and A-005.
  void issues(const fs::path& older, const fs::path& newer, int count) {
    // Node runs in the engine folder so that the bare import of pdf-lib is resolved from there.
    // The folders and the count are passed as arguments and read from process.argv. Numbers are
    // padded to three digits, so 1 gives A-001 and 80 gives A-080. Both issues use the same
    // numbers and titles, so every sheet has a partner and only the added notes differ.
    ASSERT_TRUE(test::commandOutput(
        "cd '" QUOVA_SOURCE_DIR "/engine' && node --input-type=module -e \"import { writeFileSync, mkdirSync } from 'fs'; "
        "import * as lib from 'pdf-lib'; const L = lib.PDFDocument ? lib : lib.default; const { drawingPdf } = await import('" QUOVA_SOURCE_DIR
        "/tests/support/make-sets.mjs'); const [older, newer, count] = process.argv.slice(1); mkdirSync(older, { recursive: true }); "
        "mkdirSync(newer, { recursive: true }); for (let i = 1; i <= Number(count); i++) { const n = 'A-' + String(i).padStart(3, '0'); "
        "const sheet = { number: n, title: 'PLAN ' + i }; writeFileSync(older + '/' + n + '.pdf', await drawingPdf(L, [sheet])); "
        "writeFileSync(newer + '/' + n + '.pdf', await drawingPdf(L, [{ ...sheet, notes: i === 2 || i === 5 ? ['NOTE 7: ALL STEEL "
        "TO BE GALVANISED'] : [] }])); }\" '" +
        older.string() + "' '" + newer.string() + "' " + std::to_string(count)));
  }
  void capture(Gtk::Widget& widget, const std::string& name) {
    // Without this variable the function returns at once, so ordinary runs also skip the
    // half-second pause.
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (!captures) return;
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name)) << name;
  }
  test::TempFolder folder{"quova-comparesets"};
};

}  // namespace

TEST_F(CompareSetsWindow, CompareSetsAsksTheIssueTheOptionsAndTheReportThenCancelStopsItWithNothingChanged) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  const fs::path older = folder.path() / "Issue 1";
  const fs::path newer = folder.path() / "Issue 2";
  // Enough sheets that the run is still reading them when Cancel is clicked.
  issues(older, newer, 80);
  // Only Compare Documents' options are stored, none for Compare Sets, so the dialog has to fall
  // back on these three values: High, 6 pt and Blue in its pop-ups.
  stored["compareOptions"] = Json::parse(R"({"sensitivity":"high","minSide":6,"stroke":"#2563C9"})");

  delegate->buildMenu();
  auto doc = delegate->newDoc();
  doc->window().present();
  doc->set().open(newer);
  // Opening the folder shows its first drawing, A-001. The menu is used only once that document is
  // ready.
  ASSERT_TRUE(test::runUntil([&] { return doc->url() && doc->url()->filename() == "A-001.pdf" && doc->isReady(); }, 60));
  // Menu commands act on the focused document, so the window must be active before the menus are
  // refreshed and read.
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  delegate->menus().refresh();
  ASSERT_TRUE(delegate->menus().bar()->enabled("compareSets"));

  GtkWidget* fileMenu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "File");
  ASSERT_NE(fileMenu, nullptr);
  GtkWidget* setMenu = test::openSubmenu(input, fileMenu, "Set");
  ASSERT_NE(setMenu, nullptr);
  GtkWidget* item = test::menuItem(setMenu, "Compare Sets\u2026");
  ASSERT_NE(item, nullptr);
  test::clickWidget(input, *Glib::wrap(item));

  GtkFileChooser* chooser = nullptr;
  // The lambda stores what it finds in `chooser`, so the pointer is ready for use as soon as the
  // wait succeeds.
  ASSERT_TRUE(test::runUntil([&] { return (chooser = compareSetsShownChooser()) != nullptr; }, 10)) << "the folder panel";
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  ASSERT_TRUE(test::chooseInDialog(chooser, older));
  // The chooser is answered by sending its response, so nothing depends on where its buttons lie.
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);

  CompareSetsDialog* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = CompareSetsDialog::shown()) != nullptr; }, 10)) << "the options";
  ASSERT_TRUE(test::untilActive(dialog->window()));
  // A button has no width until it is laid out, and a pointer click needs its real place on the
  // screen.
  ASSERT_TRUE(test::runUntil([&] { return dialog->compareButton().get_width() > 0; }, 10));
  EXPECT_EQ(dialog->text(), "Compare this issue with \u201cIssue 1\u201d. Sheets are paired by sheet number; each pair is "
                            "aligned and its changes clouded on layer Compare. New and removed sheets are listed.");
  std::vector<std::string> shown;
  // The pop-ups are read by position, so this order is part of the check: newer issue,
  // sensitivity, smallest size, resolution, offset, colour.
  for (std::size_t i = 0; i < 6; ++i) shown.push_back(dialog->popup(i).selectedTitle());
  EXPECT_EQ(shown, (std::vector<std::string>{"The Newer Issue", "High", "6 pt", "100 dpi", "6 pt", "Blue"}))
      << "Compare Documents' sensitivity, size and colour; the dialog's own defaults for the rest";
  EXPECT_TRUE(dialog->cloudBox().get_active());
  EXPECT_TRUE(dialog->reportBox().get_active());
  capture(dialog->window(), "compare-sets-options.png");
  // Pop-up 3 showed 100 dpi. Its first choice is 72 dpi, which the stored options below must
  // contain.
  ASSERT_TRUE(dialog->popup(3).choose(0));
  test::clickWidget(input, dialog->compareButton());

  // The report box was left on, so Compare asks for a file before the run starts.
  ASSERT_TRUE(test::runUntil([&] { return (chooser = compareSetsShownChooser()) != nullptr; }, 10)) << "the report's save panel";
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
  char* name = gtk_file_chooser_get_current_name(chooser);
  // The suggested name begins with the newer folder's name. EXPECT is used here, so the string GTK
  // allocated is freed below even when the names differ.
  EXPECT_STREQ(name, "Issue 2 Compare Report.pdf");
  g_free(name);
  const fs::path report = folder.path() / "out" / "cr.pdf";
  // Only the folder is made, not the file, so a report found there later could only come from the
  // run.
  fs::create_directories(report.parent_path());
  ASSERT_TRUE(test::chooseInDialog(chooser, report));
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  // The whole object is compared: the values taken from Compare Documents, the changed resolution,
  // the dialog's own defaults and both boxes.
  EXPECT_EQ(stored["compareSetsOptions"],
            Json::parse(R"({"newer":"open","sensitivity":"high","minSide":6.0,"dpi":72.0,"offset":6.0,"stroke":"#2563C9",)"
                        R"("cloud":true,"report":true})"));

  SetProgress* sheet = nullptr;
  // The sheet must be active and its Cancel button mapped before the pointer can hit it.
  ASSERT_TRUE(test::runUntil(
      [&] { return (sheet = compareSetsShownProgress()) && sheet->is_active() && sheet->cancelButton().get_mapped(); }, 30))
      << "the progress sheet";
  auto& jobs = doc->set().jobs();
  // Checked before use, as there is no running job once the work has ended.
  ASSERT_NE(jobs.running(), nullptr);
  EXPECT_EQ(jobs.running()->title(), "Comparing the sets");
  capture(*sheet, "compare-sets-progress.png");
  // A click that lands while the window manager still places the sheet is clicked again.
  for (int i = 0; i < 3 && jobs.running() && !jobs.running()->stopping(); ++i) test::clickWidget(input, sheet->cancelButton());

  Gtk::MessageDialog* alert = nullptr;
  // The job may take a while to stop after Cancel, hence the long limit. The alert is found by its
  // title, so another dialog does not end the wait.
  ASSERT_TRUE(test::runUntil([&] {
    for (auto* d : test::dialogs())
      if (test::title(d) == "Compare Sets stopped") alert = d;
    return alert != nullptr;
  }, 120)) << "the stopped alert";
  EXPECT_EQ(test::detail(alert), "Nothing was changed: no clouds were added and no report was written.");
  capture(*alert, "compare-sets-stopped.png");
  EXPECT_FALSE(fs::exists(report)) << "no report after a cancel";
  EXPECT_FALSE(doc->schemes().exportTarget) << "a later export does not land in the report's file";
  // A-002 is one of the two sheets with added notes, so a finished run would have had a change to
  // cloud there.
  EXPECT_FALSE(fs::exists(newer / ".quova" / "A-002.pdf.bak")) << "no file was clouded";
  EXPECT_EQ(compareSetsShownProgress(), nullptr);
}

TEST_F(CompareSetsWindow, ADrawingComparedWithAnotherFileIsCloudedInTheWindowAndTheListShowsTheClouds) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  // One drawing of two sheets in two issues; the newer has two lines of notes added on A-101.
  ASSERT_TRUE(test::commandOutput(
      "cd '" QUOVA_SOURCE_DIR "/engine' && node --input-type=module -e \"import { writeFileSync } from 'fs'; "
      "import * as lib from 'pdf-lib'; const L = lib.PDFDocument ? lib : lib.default; const { drawingPdf } = await import('" QUOVA_SOURCE_DIR
      "/tests/support/make-sets.mjs'); const dir = process.argv[1]; const a = { number: 'A-101', title: 'PLAN' }, b = { number: "
      "'A-102', title: 'DETAILS' }; writeFileSync(dir + '/REV1.pdf', await drawingPdf(L, [a, b])); writeFileSync(dir + "
      "'/REV2.pdf', await drawingPdf(L, [{ ...a, notes: ['NOTE 7: ALL STEEL TO BE GALVANISED', 'NOTE 8: SEE ENGINEER FOR "
      "FIXINGS'] }, b]));\" '" +
      folder.path().string() + "'"));
  delegate->buildMenu();
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, folder.path() / "REV2.pdf");
  // Waits for the page count and also for the model's revision, so the drawing's markups are known
  // before anything is compared.
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2 && doc->mirror().modelRev().has_value(); }, 60));
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  delegate->menus().refresh();
  ASSERT_TRUE(delegate->menus().bar()->enabled("compareSets")) << "a drawing of two sheets";

  GtkWidget* fileMenu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "File");
  ASSERT_NE(fileMenu, nullptr);
  GtkWidget* setMenu = test::openSubmenu(input, fileMenu, "Set");
  ASSERT_NE(setMenu, nullptr);
  GtkWidget* item = test::menuItem(setMenu, "Compare Sets\u2026");
  ASSERT_NE(item, nullptr);
  test::clickWidget(input, *Glib::wrap(item));

  GtkFileChooser* chooser = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (chooser = compareSetsShownChooser()) != nullptr; }, 10)) << "the open panel";
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_OPEN) << "a single drawing's previous issue is a PDF";
  ASSERT_TRUE(test::chooseInDialog(chooser, folder.path() / "REV1.pdf"));
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);

  CompareSetsDialog* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = CompareSetsDialog::shown()) != nullptr; }, 10)) << "the options";
  ASSERT_TRUE(test::untilActive(dialog->window()));
  ASSERT_TRUE(test::runUntil([&] { return dialog->reportBox().get_width() > 0; }, 10));
  // Lets the new window settle in its place, so that the click lands on the box.
  test::pump(0.3);
  test::clickWidget(input, dialog->reportBox());
  // The box must be off before Compare is clicked, or the run would ask for a report file first.
  ASSERT_TRUE(test::runUntil([&] { return !dialog->reportBox().get_active(); }, 5)) << "the report box clicked off";
  test::clickWidget(input, dialog->compareButton());

  Gtk::MessageDialog* alert = nullptr;
  ASSERT_TRUE(test::runUntil([&] {
    // Accepts any message dialog, unlike the first test, so an unexpected alert shows up at once
    // in the title check below.
    for (auto* d : test::dialogs()) alert = d;
    return alert != nullptr;
  }, 120)) << "the result";
  // Two lines of notes were added to A-101, giving 2 changes. A-102 is the same in both files, so
  // only 1 of the 2 sheets has changed.
  EXPECT_EQ(test::title(alert), "2 changes on 1 of 2 sheets");
  EXPECT_TRUE(test::detail(alert).starts_with("2 sheets compared with \u201cREV1.pdf\u201d by sheet number \u00B7 0 new in this "
                                              "issue \u00B7 0 removed."))
      << test::detail(alert);
  EXPECT_NE(test::detail(alert).find("The clouds are on layer Compare"), std::string::npos) << test::detail(alert);
  EXPECT_EQ(compareSetsShownChooser(), nullptr) << "no report was asked for";
  ASSERT_TRUE(test::runUntil([&] {
    std::size_t clouds = 0;
    // Each comparison adds 1 or 0, so the sum counts the clouds on layer Compare and leaves out
    // other markups.
    for (const auto& m : doc->mirror().markups()) clouds += json::str(m, "layer") == "Compare" && json::str(m, "type") == "cloud";
    // One cloud for each of the two changes in the alert. The window's markups may follow after
    // the alert, so this is waited for.
    return clouds == 2;
  }, 30)) << "the open drawing is clouded in the window";
  EXPECT_TRUE(doc->isDirty()) << "its clouds are not saved";
  // The markups list is filtered to the layer's name, so the new clouds are what it shows.
  EXPECT_EQ(std::string(doc->list().filterField().get_text()), "Compare");
  // The box clicked off is remembered. Comparing with an optional false also fails when the key
  // was never stored.
  EXPECT_EQ(json::boolean(stored["compareSetsOptions"], "report"), std::optional<bool>(false));
  capture(*alert, "compare-sets-result.png");
}
