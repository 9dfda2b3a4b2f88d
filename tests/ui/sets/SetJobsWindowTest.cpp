// The set's jobs on a real document window with its engine: the Markups List switched to the whole set
// with the pointer lists every file's markups, loaded through the window's job queue; a run shows its
// progress sheet, and Cancel, clicked with the pointer, stops it after the file in hand.
#include <gtest/gtest.h>
#include <glib.h>

#include <cstdlib>
#include <set>

#include "app/document/Doc.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/sets/SetProgress.hpp"
#include "core/foundation/Settings.hpp"
#include "core/sets/SetIndex.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/TempFolder.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/WindowSet.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// The progress sheet on screen, if any.
SetProgress* shownSetProgress() {
  for (auto* w : Gtk::Window::list_toplevels())
    if (auto* sheet = dynamic_cast<SetProgress*>(w); sheet && sheet->get_visible()) return sheet;
  return nullptr;
}

class SetJobsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
    test::startGtk();
    // Three drawings with a markup on every sheet: 3 + 2 + 2.
    std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-sets.mjs' --every '" +
                       (dir / "Tower").string() +
                       "' A-101.pdf=A-101:I,A-102:I,A-103:I A-201.pdf=A-201:I,A-202:I "
                       "Structural/S-201.pdf=S-201:I,S-202:I >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    Settings::setListVisible(true);
    doc = Doc::create(1280, 900);
    doc->window().present();
    doc->set().open(dir / "Tower");
    ASSERT_TRUE(test::runUntil([&] { return doc->list().model().all().size() == 3; }, 60)) << "A-101's markups";
    ASSERT_TRUE(test::runUntil([&] { return doc->list().wholeSetButton().get_mapped(); }, 10));
    test::pump(0.3);
  }
  void TearDown() override {
    test::closeDialogs();
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.05);
  }
  // Saves a picture for checking by eye when QUOVA_CAPTURE_DIR is set.
  static void capture(Gtk::Widget& widget, const std::string& name) {
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
      test::pump(0.4);
      // A window still laying itself out gives no picture yet.
      EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name)) << name;
    }
  }

  test::TempFolder dir;
  std::shared_ptr<Doc> doc;
};

}  // namespace

TEST_F(SetJobsWindowTest, WholeSetClickedListsEveryFilesMarkupsAndIndexesTheSet) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  auto& list = doc->list();
  // The button turns at the click itself, so a click lost on a loaded machine is told and given again.
  ASSERT_TRUE(test::clickUntil(input, list.wholeSetButton(), [&] { return list.wholeSetButton().get_active(); }, 2));
  ASSERT_TRUE(test::runUntil([&] { return list.model().all().size() == 7; }, 30));
  EXPECT_TRUE(list.wholeSetButton().get_active());
  EXPECT_EQ(list.model().scope(), MarkupRowModel::Scope::set);
  std::vector<std::string> names;
  for (const auto& file : list.model().setData()->files) names.push_back(file.name + "=" + std::to_string(file.markups.size()));
  EXPECT_EQ(names, (std::vector<std::string>{"A-101.pdf=3", "A-201.pdf=2", "S-201.pdf=2"}));
  std::set<std::pair<std::int64_t, std::string>> rows;
  for (const auto& row : list.model().all())
    rows.emplace(json::integer(row, "_fileIndex").value_or(-1), json::str(row, "id").value_or(""));
  EXPECT_EQ(rows.size(), 7u) << "every file's markups are rows of their own";
  EXPECT_EQ(rows.begin()->first, 0);
  EXPECT_EQ(rows.rbegin()->first, 2);
  // The load went through the window's jobs: the models and the set's index are there.
  EXPECT_EQ(doc->set().jobs().models().size(), 3u);
  auto index = SetIndex::read(*doc->set().folder());
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index["Structural/S-201.pdf"]["markups"], 2);
  capture(doc->rightPane(), "whole-set-list.png");

  ASSERT_TRUE(test::clickUntil(input, list.wholeSetButton(), [&] { return !list.wholeSetButton().get_active(); }, 2));
  ASSERT_TRUE(test::runUntil([&] { return list.model().all().size() == 3; }, 10)) << "back to the open file";
  EXPECT_EQ(list.model().scope(), MarkupRowModel::Scope::file);
}

TEST_F(SetJobsWindowTest, ADoubleClickOnAMarkupOfAnotherFileOpensThatFileWithTheMarkupSelected) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  auto& list = doc->list();
  // The button turns at the click itself, so a click lost on a loaded machine is told and given again.
  ASSERT_TRUE(test::clickUntil(input, list.wholeSetButton(), [&] { return list.wholeSetButton().get_active(); }, 2));
  ASSERT_TRUE(test::runUntil([&] { return list.model().all().size() == 7; }, 30));
  // A markup row of S-201, the set's third file.
  std::optional<std::size_t> item;
  const auto& items = list.model().items();
  for (std::size_t i = 0; i < items.size() && !item; ++i)
    if (!items[i].header && json::integer(list.model().all()[items[i].index], "_fileIndex") == 2) item = i;
  ASSERT_TRUE(item);
  const Json record = list.model().all()[items[*item].index];
  const std::string id = json::str(record, "id").value_or("");
  ASSERT_FALSE(id.empty());

  list.doubleClicked(*item);
  ASSERT_TRUE(test::runUntil([&] { return doc->url() && doc->url()->filename() == "S-201.pdf"; }, 30))
      << "the window opens the markup's file";
  ASSERT_TRUE(test::runUntil([&] { return doc->selection() == std::vector<std::string>{id}; }, 30))
      << "and selects the markup there: " << Json(doc->selection()).dump();
  EXPECT_EQ(doc->pageIndex(), json::integer(record, "page").value_or(0));
}

TEST_F(SetJobsWindowTest, ARunShowsItsSheetAndCancelStopsItAfterTheFileInHand) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  auto& jobs = doc->set().jobs();
  // The set's files many times over, so that the run is still going when Cancel is clicked; the page
  // holds the engine's answer until the test lets it go, so that the stopping sheet can be seen.
  std::vector<fs::path> many;
  for (int i = 0; i < 1000; ++i)
    for (const auto& file : doc->set().files()) many.push_back(file);
  std::optional<std::vector<Json>> results;
  jobs.run("Reading the set", "Reading", jobs.fileArgs(many), Json::object(),
           "const out = await window.quova.batch.runAll(files, 'markups', {}, { save: 'never' });"
           "window.__quovaRunEnded = true; await new Promise((r) => { window.__quovaRelease = r; }); return out;",
           [&](std::vector<Json> r, Json) {
             results = r;
             jobs.report(SetOps::cancelled(r) ? "Reading the set stopped" : "Set read",
                         SetOps::plural(static_cast<long long>(r.size()), "file") + " in the run." + SetOps::failures(r));
           });
  SetProgress* sheet = nullptr;
  ASSERT_TRUE(test::runUntil(
      [&] { return (sheet = shownSetProgress()) && sheet->is_active() && sheet->cancelButton().get_mapped(); }, 10));
  EXPECT_EQ(sheet->get_transient_for(), &doc->window());
  ASSERT_TRUE(test::runUntil([&] { return sheet->label().get_text().find(" of 3000…") != Glib::ustring::npos; }, 10))
      << "the status line counts the files: " << sheet->label().get_text();
  EXPECT_EQ(jobs.running()->title(), "Reading the set");
  capture(*sheet, "set-progress.png");

  // A click that lands while the window manager still places the sheet is clicked again.
  for (int i = 0; i < 3 && jobs.running() && !jobs.running()->stopping(); ++i) test::clickWidget(input, sheet->cancelButton());
  ASSERT_TRUE(test::runUntil([&] { return test::evaluate(*doc, "JSON.stringify([!!window.__quovaRunEnded])") == Json::array({true}); }, 30))
      << "the engine stopped its run";
  ASSERT_NE(jobs.running(), nullptr) << "the sheet stays until the run answers";
  EXPECT_EQ(sheet->label().get_text(), "Stopping after this file…");
  EXPECT_EQ(jobs.running()->label(), "Stopping after this file…");
  capture(*sheet, "set-progress-stopping.png");
  doc->call("window.__quovaRelease()");
  ASSERT_TRUE(test::runUntil([&] { return results.has_value(); }, 30));
  EXPECT_EQ(results->size(), 3000u);
  EXPECT_TRUE(SetOps::cancelled(*results)) << "the files after the one in hand come back cancelled";
  EXPECT_EQ(shownSetProgress(), nullptr);
  EXPECT_EQ(jobs.running(), nullptr);
  auto* report = test::oneDialog();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(test::title(report), "Reading the set stopped");
  EXPECT_EQ(test::detail(report), "3000 files in the run.");
  capture(*report, "set-cancelled-report.png");
}

// A whole-set list counts every file's rows in its totals: two take-off sheets of two 10 × 10 ft areas
// each total 400 sq ft across the set, 200 sq ft for the open file alone. The actions menu switches the
// scope with its This File / Whole Set items and offers Pop Out.
TEST(SetTotalsWindowTest, WholeSetTotalsCountEveryFilesRowsAndTheActionsMenuSwitchesTheScope) {
  g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
  test::startGtk();
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder dir;
  const fs::path set = dir.path() / "Kitchens";
  fs::create_directories(set);
  for (const char* name : {"K-101.pdf", "K-102.pdf"}) {
    const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-takeoff-sheet.mjs' '" +
                             (set / name).string() + "' >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << name;
  }
  Settings::setListVisible(true);
  auto doc = Doc::create(1280, 900);
  doc->window().present();
  doc->set().open(set);
  auto& list = doc->list();
  ASSERT_TRUE(test::runUntil([&] { return list.model().all().size() == 4; }, 60)) << "K-101's markups";
  ASSERT_TRUE(test::runUntil([&] { return list.footerText().find("200.00 sq ft") != std::string::npos; }, 30))
      << list.footerText();

  // The actions menu, opened with the pointer: Whole Set lists and totals every file.
  ASSERT_TRUE(test::runUntil([&] { return list.actions().get_mapped(); }, 10));
  GtkWidget* menu = test::openPopUp(input, list.actions());
  ASSERT_NE(menu, nullptr);
  GtkWidget* whole = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (whole = test::menuItem(menu, "Whole Set")) && gtk_widget_get_mapped(whole); }, 5));
  EXPECT_TRUE(test::menuItem(menu, "This File"));
  EXPECT_TRUE(test::menuItem(menu, "Pop Out Markups List"));
  test::pump(0.3);
  const auto captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  EXPECT_TRUE(test::capturePng(*Glib::wrap(menu), captures / "markups-list-actions-menu.png"));
  test::clickWidget(input, *Glib::wrap(whole));
  ASSERT_TRUE(test::runUntil([&] { return list.model().all().size() == 8; }, 30));
  EXPECT_EQ(list.model().scope(), MarkupRowModel::Scope::set);
  EXPECT_TRUE(list.wholeSetButton().get_active());
  ASSERT_TRUE(test::runUntil([&] { return list.footerText().find("400.00 sq ft") != std::string::npos; }, 30))
      << list.footerText();

  // This File goes back to the open file's rows and totals.
  menu = test::openPopUp(input, list.actions());
  ASSERT_NE(menu, nullptr);
  GtkWidget* file = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (file = test::menuItem(menu, "This File")) && gtk_widget_get_mapped(file); }, 5));
  test::clickWidget(input, *Glib::wrap(file));
  ASSERT_TRUE(test::runUntil([&] { return list.model().all().size() == 4; }, 30));
  EXPECT_TRUE(test::runUntil([&] { return list.footerText().find("200.00 sq ft") != std::string::npos; }, 30))
      << list.footerText();
  doc->window().destroy();
  doc.reset();
  test::pump(0.05);
}
