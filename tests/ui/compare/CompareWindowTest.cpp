// Compare Documents in a real document window with the engine: View ▸ Compare Documents… chosen with the
// pointer, the other issue chosen in the open panel, the options answered with Compare; the result
// alert counts the changes, the clouds show in the Markups list, the window moves to the changed sheet,
// and Markups ▸ Remove Compare Clouds takes them off. The progress panel is checked on its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands/PopUpChoice.hpp"
#include "app/commands/WindowCommands.hpp"
#include "app/compare/CompareDocuments.hpp"
#include "app/compare/CompareOptionsDialog.hpp"
#include "app/compare/CompareProgress.hpp"
#include "tests/support/Capture.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "core/compare/Comparison.hpp"
#include "core/shell/Commands.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// The file dialog shown now, if any.
GtkFileChooser* compareShownChooser() {
  // Visible toplevels are tested on the underlying GTK object with the type macro, so the match
  // does not depend on which C++ wrapper class the list hands back. The first match wins, so
  // callers keep at most one file dialog open at a time.
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

// Reads a string property by its GObject name. g_object_get hands over an allocated copy, freed
// here once it is in the std::string. A null value comes back as "", so comparing with "" also
// covers a property that was never set.
std::string compareProperty(Gtk::Window& window, const char* name) {
  gchar* text = nullptr;
  g_object_get(window.gobj(), name, &text, nullptr);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// Fixture of the tests below: each gets its own folder with a freshly made pair of issues,
// REV1.pdf and REV2.pdf, so nothing one test does to its files reaches the next.
class CompareWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A failed script ends SetUp with a fatal failure, and GoogleTest then leaves the test body
    // out. The single quotes keep paths with spaces whole in the shell.
    ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-compare-pair.mjs' '" +
                                    folder.path().string() + "'"));
  }
  // Opens a file through the delegate and returns only when the engine has answered. The wait is
  // an EXPECT because ASSERT cannot be used in a function that returns a value; on a timeout the
  // test goes on with the document as it is.
  std::shared_ptr<Doc> open(const fs::path& file) {
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, file);
    // Both conditions count: the tests read markups from the mirror, so a page count without a
    // model revision is not enough.
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() == 2 && doc->mirror().modelRev().has_value(); }, 60));
    doc->window().present();
    return doc;
  }
  // Counts in the mirror, not in the engine, so after a command the number can lag; callers poll
  // it with runUntil. Layer and type must both match, so other marks on the same layer are left
  // out.
  std::size_t compareClouds(Doc& doc) {
    std::size_t n = 0;
    for (const auto& m : doc.mirror().markups())
      if (json::str(m, "layer") == "Compare" && json::str(m, "type") == "cloud") ++n;
    return n;
  }
  // Without QUOVA_CAPTURE_DIR it returns before the half-second pump, so a test must not count on
  // a capture to give the window time to settle.
  void capture(Gtk::Widget& widget, const std::string& name) {
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (!captures) return;
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name)) << name;
  }

  // Built with the fixture, before SetUp runs, so its path already exists when the script is told
  // to write there.
  test::TempFolder folder{"quova-compare"};
};

TEST_F(CompareWindow, ViewCompareDocumentsFindsTheChangesCloudsThemAndRemoveTakesThemOff) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  auto doc = open(folder.path() / "REV2.pdf");
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  // The changes lie on the first sheet; the window shows the second.
  doc->call("window.quova.goTo(1)");
  // Page indexes start at 0, so 1 is the second sheet. Starting away from the changes gives the
  // later check for index 0 its meaning: the window has to move to pass it.
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 1; }, 10));
  auto* bar = delegate->menus().bar();
  delegate->menus().refresh();
  EXPECT_TRUE(bar->enabled("compareDocuments"));
  EXPECT_FALSE(bar->enabled("removeCompareClouds")) << "no compare clouds yet";

  GtkWidget* window = GTK_WIDGET(doc->window().gobj());
  GtkWidget* viewMenu = test::openBarMenu(input, window, "View");
  ASSERT_NE(viewMenu, nullptr);
  GtkWidget* item = test::menuItem(viewMenu, "Compare Documents\u2026");
  ASSERT_NE(item, nullptr);
  test::clickWidget(input, *Glib::wrap(item));

  GtkFileChooser* chooser = nullptr;
  // The predicate assigns the chooser as it tests it, so the pointer is set once the wait
  // succeeds. It is an ASSERT because the next lines use the pointer.
  ASSERT_TRUE(test::runUntil([&] { return (chooser = compareShownChooser()) != nullptr; }, 10)) << "the open panel";
  EXPECT_EQ(compareProperty(*Glib::wrap(GTK_WINDOW(chooser)), "title"),
            "Choose the other issue of \u201CREV2.pdf\u201D. Quova PDF finds what changed between them and can cloud the changes.");
  ASSERT_TRUE(test::chooseInDialog(chooser, folder.path() / "REV1.pdf"));
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);

  CompareOptionsDialog* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = CompareOptionsDialog::shown()) != nullptr; }, 10)) << "the options";
  ASSERT_TRUE(test::untilActive(dialog->window()));
  // The button has no width until the dialog is laid out, and a pointer click needs a real place
  // to aim at.
  ASSERT_TRUE(test::runUntil([&] { return dialog->compareButton().get_width() > 0; }, 10));
  test::pump(0.5);
  EXPECT_EQ(dialog->text(), "Compare \u201CREV2.pdf\u201D with \u201CREV1.pdf\u201D. Each pair of sheets is aligned and the "
                            "regions that changed are found; clouds go on layer Compare.");
  // The five titles are compared as one list, so a failure prints all the choices together and not
  // just the first that differs.
  const std::vector<std::string> shown{dialog->popup(0).selectedTitle(), dialog->popup(1).selectedTitle(),
                                       dialog->popup(2).selectedTitle(), dialog->popup(3).selectedTitle(),
                                       dialog->popup(4).selectedTitle()};
  EXPECT_EQ(shown, (std::vector<std::string>{"All Matching Sheets", "The Newer Issue", "Medium", "3 pt", "Magenta"}));
  EXPECT_TRUE(dialog->cloudBox().get_active());
  // The colour menu, opened with the pointer: a swatch beside every colour but yellow.
  PopUpChoice& colours = dialog->popup(4);
  // Fatal on purpose: the steps below rely on row 6, the one chosen as Blue.
  ASSERT_EQ(colours.items().size(), 8u);
  for (const auto& c : colours.items()) EXPECT_TRUE(c.picture) << c.title;
  test::clickWidget(input, colours);
  ASSERT_TRUE(test::runUntil([&] { return colours.pictureRow(6) && colours.pictureRow(6)->get_mapped(); }, 5))
      << "the colour menu opens";
  capture(*colours.get_popover(), "compare-colour-menu.png");
  // The menu settles where it opens before the row is pressed; a press lost on a loaded machine (the menu
  // still up, nothing chosen) is made again.
  test::pump(0.3);
  for (int press = 0; press < 3 && colours.selectedTitle() != "Blue"; ++press) {
    // A press may also have closed the menu without choosing anything. Then there is no mapped row
    // to click, so the menu is opened again and left to settle first.
    if (!colours.pictureRow(6) || !colours.pictureRow(6)->get_mapped()) {
      test::clickWidget(input, colours);
      ASSERT_TRUE(test::runUntil([&] { return colours.pictureRow(6) && colours.pictureRow(6)->get_mapped(); }, 5));
      test::pump(0.3);
    }
    test::clickWidget(input, *colours.pictureRow(6));
    // The result is ignored because a lost press is allowed here; the loop tries again, and the
    // ASSERT after it decides.
    test::runUntil([&] { return colours.selectedTitle() == "Blue"; }, 5);
  }
  ASSERT_EQ(colours.selectedTitle(), "Blue");
  // A popover still on screen could take the press meant for the Compare button.
  ASSERT_TRUE(test::runUntil([&] { return !colours.get_popover() || !colours.get_popover()->get_mapped(); }, 5))
      << "the colour menu closes";
  capture(dialog->window(), "compare-options.png");
  test::clickWidget(input, dialog->compareButton());

  Gtk::Window* alert = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (alert = CompareDocuments::shownAlert()) != nullptr; }, 60)) << "the result";
  // The totals agree across the checks: 1 added, 1 removed and 1 changed make 3 changes, and 3
  // clouds are expected in the mirror. Two sheets are compared, but only one holds changes.
  EXPECT_EQ(compareProperty(*alert, "text"), "3 changes on 1 sheet, clouded");
  EXPECT_EQ(compareProperty(*alert, "secondary-text"),
            "1 added \u00B7 1 removed \u00B7 1 changed. 2 sheets compared with \u201CREV1.pdf\u201D. The clouds are on layer "
            "Compare; Markups \u25B8 Remove Compare Clouds takes them off.");
  // The choices are stored as keys and values, not as menu titles: "All Matching Sheets" becomes
  // "all", "The Newer Issue" becomes "open", "3 pt" becomes 3.0 and Blue becomes its hex colour.
  EXPECT_EQ(stored["compareOptions"],
            Json::parse(R"({"sheets":"all","newer":"open","sensitivity":"medium","minSide":3.0,"stroke":"#2563C9","cloud":true})"));
  // Must come before the loop below, which would pass without checking anything if no Compare
  // markup had arrived.
  ASSERT_TRUE(test::runUntil([&] { return compareClouds(*doc) == 3; }, 10));
  for (const auto& m : doc->mirror().markups())
    if (json::str(m, "layer") == "Compare") {
      EXPECT_EQ(json::integer(m, "page"), 0) << m.dump();
    }
  EXPECT_TRUE(test::runUntil([&] { return doc->pageIndex() == 0; }, 10)) << "the window moves to the changed sheet";
  EXPECT_EQ(std::string(doc->list().filterField().get_text()), "Compare");
  capture(*alert, "compare-result.png");
  alert->close();
  ASSERT_TRUE(test::runUntil([] { return CompareDocuments::shownAlert() == nullptr; }, 5));

  // The clouds arrived after the last refresh, so the enabled states are brought up to date before
  // they are read.
  delegate->menus().refresh();
  ASSERT_TRUE(bar->enabled("removeCompareClouds"));
  GtkWidget* marksMenu = test::openBarMenu(input, window, "Markups");
  ASSERT_NE(marksMenu, nullptr);
  GtkWidget* remove = test::menuItem(marksMenu, "Remove Compare Clouds");
  ASSERT_NE(remove, nullptr);
  test::clickWidget(input, *Glib::wrap(remove));
  ASSERT_TRUE(test::runUntil([&] { return compareClouds(*doc) == 0; }, 10)) << "the layer is emptied";
  delegate->menus().refresh();
  EXPECT_FALSE(bar->enabled("removeCompareClouds"));
}

TEST_F(CompareWindow, CancelStoresNothingAndAFailedRunSaysWhy) {
  // Stored before the dialog is made, which takes its starting choices from here. "current"
  // matches a row and is kept; the side of 5 and the yellow match none, so the dialog falls back
  // to 3 pt and Magenta.
  stored["compareOptions"] = Json::parse(R"({"minSide":5,"stroke":"#FFD426","sheets":"current"})");
  auto doc = open(folder.path() / "REV2.pdf");
  CompareDocuments::showOptions(*doc, folder.path() / "REV1.pdf");
  CompareOptionsDialog* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = CompareOptionsDialog::shown()) != nullptr; }, 10));
  EXPECT_EQ(dialog->popup(0).selectedTitle(), "This Sheet");
  EXPECT_EQ(dialog->popup(3).selectedTitle(), "3 pt") << "a remembered side that is no row";
  EXPECT_EQ(dialog->popup(4).selectedTitle(), "Magenta") << "the yellow the menu leaves out";
  dialog->cancelButton().activate();
  ASSERT_TRUE(test::runUntil([] { return CompareOptionsDialog::shown() == nullptr; }, 5));
  // Gives a late write or a started run time to show before the checks that nothing happened.
  test::pump(0.3);
  // The fallbacks shown in the dialog must not be written back: the 5 and the yellow are still
  // stored after Cancel.
  EXPECT_EQ(stored["compareOptions"], Json::parse(R"({"minSide":5,"stroke":"#FFD426","sheets":"current"})"));
  EXPECT_FALSE(CompareDocuments::running(*doc)) << "Cancel starts nothing";

  CompareDocuments::run(*doc, folder.path() / "missing.pdf", Json::object());
  // Checked with no pump in between, so run has to mark the document as busy before it returns.
  // The refusal of the second run rests on that.
  EXPECT_TRUE(CompareDocuments::running(*doc));
  bool second = false;
  // This run names a file that exists, so if it were wrongly started it could finish and set the
  // flag; the missing file belongs to the first run only.
  CompareDocuments::run(*doc, folder.path() / "REV1.pdf", Json::object(), [&](auto, auto) { second = true; });
  Gtk::Window* alert = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (alert = CompareDocuments::shownAlert()) != nullptr; }, 30));
  EXPECT_EQ(compareProperty(*alert, "text"), "Couldn't compare the documents");
  EXPECT_NE(compareProperty(*alert, "secondary-text"), "");
  EXPECT_FALSE(CompareDocuments::running(*doc));
  test::pump(0.5);
  EXPECT_FALSE(second) << "a second run while one runs starts nothing";
  capture(*alert, "compare-failed.png");
  alert->close();
}

TEST_F(CompareWindow, TheProgressPanelShowsLateCountsSheetsAndCancelAsksTheEngineToStop) {
  auto doc = open(folder.path() / "REV2.pdf");
  {
    CompareProgress quick(*doc, 5);
    // showLater only schedules the panel, and close has to call that off. The pump of 0.5 s
    // outlasts the quarter-second delay, so a panel left scheduled would appear and be caught.
    quick.showLater();
    quick.close();
    test::pump(0.5);
    EXPECT_FALSE(quick.isShown()) << "an answer within a quarter of a second shows nothing";
  }
  CompareProgress progress(*doc, 1);
  EXPECT_TRUE(progress.indeterminate());
  progress.showLater();
  ASSERT_TRUE(test::runUntil([&] { return progress.isShown() && progress.panel().get_visible(); }, 5));
  EXPECT_EQ(std::string(progress.label().get_text()), "Comparing\u2026");
  // The label names the sheet in work, one past those done: done 0 of 5 reads "sheet 1 of 5". One
  // region gives the singular "1 change". The first update also ends the indeterminate state.
  progress.update(Json::parse(R"({"done":0,"total":5,"regions":1})"));
  EXPECT_EQ(std::string(progress.label().get_text()), "Comparing sheet 1 of 5\u2026 1 change so far");
  EXPECT_FALSE(progress.indeterminate());
  progress.update(Json::parse(R"({"done":5,"total":5,"regions":12})"));
  EXPECT_DOUBLE_EQ(progress.bar().get_fraction(), 1.0);
  capture(progress.panel(), "compare-progress.png");
  progress.cancelButton().activate();
  EXPECT_TRUE(test::runUntil([&] { return std::string(progress.label().get_text()) == "Stopping after this sheet\u2026"; }, 5))
      << std::string(progress.label().get_text());
  // No comparison runs here, so the test looks for the request itself among the recorded calls. A
  // call without a name reads as "" and is passed over.
  ASSERT_TRUE(test::runUntil([&] {
    for (const auto& c : test::recordedCalls(*doc))
      if (c.value("name", "") == "compare.cancelDiff") return true;
    return false;
  }, 10));
  progress.close();
  EXPECT_FALSE(progress.panel().get_visible());
}

TEST_F(CompareWindow, CompareWithShowsBothIssuesLinedUpInRedAndBlueUntilStopped) {
  auto doc = open(folder.path() / "REV2.pdf");
  WindowCommands window(*doc);
  // The context holds a plain pointer to the local window commands, so they must outlive both
  // perform calls, the one that starts comparing and the one that stops it.
  CommandContext context{nullptr, &window, std::nullopt};
  Commands::compareWith.perform(context);
  GtkFileChooser* chooser = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (chooser = compareShownChooser()) != nullptr; }, 10)) << "the open panel";
  ASSERT_TRUE(test::chooseInDialog(chooser, folder.path() / "REV1.pdf"));
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(test::runUntil([&] { return doc->comparison().state() != nullptr; }, 30)) << "the compare view";
  EXPECT_NE(doc->statusLeftText().find("comparing with sheet 1 of REV1.pdf"), std::string::npos) << doc->statusLeftText();
  // Reads the canvas four bytes a pixel (red, green, blue, alpha). A pixel counts as red above 150
  // in red and below 110 in the other two, and as blue above 150 in blue and below 110 in red.
  // White (255, 255, 255) and black (0, 0, 0) count as neither, so paper and unchanged black lines
  // do not add to the totals.
  auto counts = test::evaluate(*doc,
                               "JSON.stringify((() => { const c = document.getElementById('backdrop'); const d = "
                               "c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let red = 0, blue = 0; "
                               "for (let i = 0; i < d.length; i += 4) { if (d[i] > 150 && d[i + 1] < 110 && d[i + 2] < 110) "
                               "red++; else if (d[i + 2] > 150 && d[i] < 110) blue++; } return { red, blue, status: "
                               "window.quova.compare.status() }; })())");
  ASSERT_TRUE(counts.has_value());
  EXPECT_GT((*counts)["red"].get<int>(), 0) << "the door only the open issue has";
  EXPECT_GT((*counts)["blue"].get<int>(), 0) << "the column only the other issue has";
  // Drawn about the size it shows at, the view finds the plot shift as close as one of its pixels.
  EXPECT_NEAR((*counts)["status"]["shift"][0].get<double>(), 36, 1.5) << counts->dump();
  EXPECT_NEAR((*counts)["status"]["shift"][1].get<double>(), -7.2, 1.5) << counts->dump();
  capture(doc->window(), "compare-view.png");
  Commands::compareStop.perform(context);
  ASSERT_TRUE(test::runUntil([&] { return doc->comparison().state() == nullptr; }, 10)) << "Stop Comparing";
  // The default of true makes an answer without the key fail, so only a plain report that the
  // canvas is gone passes.
  EXPECT_EQ(test::evaluate(*doc, "JSON.stringify({ shown: !!document.getElementById('backdrop') })")->value("shown", true), false);
}

}  // namespace
