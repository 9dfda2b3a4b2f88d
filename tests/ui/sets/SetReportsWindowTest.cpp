// The set's exports from File ▸ Set in a real document window with its engine, worked with the X
// server's pointer: Export Set CSV… with the Markups List hidden shows the list over the whole set and
// opens the list's save dialog with the set's name; Export Set Summary PDF… opens its save panel in the
// set folder's parent with "<set> set summary.pdf", and the report is written there; the Whole Set CSV's
// Totals and Subtotal records count the measurements of every file of the set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/layout/LayoutController.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/ui/sets/SetMenuFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// The file dialog shown now, if any.
GtkFileChooser* setReportsFileDialog() {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

class SetReportsWindow : public test::SetMenuTest {
 protected:
  SetReportsWindow() : SetMenuTest("quova-setreports") {}

  void TearDown() override {
    if (auto* dialog = setReportsFileDialog()) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    test::closeDialogs();
    test::ShellTest::TearDown();
  }
};

}  // namespace

TEST_F(SetReportsWindow, ExportSetCSVShowsTheHiddenListOverTheWholeSetAndOpensItsSaveDialogWithTheSetsName) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = openSet();
  ASSERT_TRUE(doc);
  if (Settings::listVisible()) doc->layout().togglePanel(layout::Pane::list);
  ASSERT_TRUE(test::runUntil([&] { return !Settings::listVisible() && !doc->list().table().get_mapped(); }, 10));
  ASSERT_TRUE(delegate->menus().bar()->enabled("setExportCSV"));

  choose(input, *doc, "Export Set CSV\u2026");
  GtkFileChooser* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = setReportsFileDialog()) != nullptr; }, 60)) << "the save dialog opens";
  EXPECT_STREQ(gtk_file_chooser_get_current_name(dialog), "Tower set markups.csv");
  EXPECT_TRUE(Settings::listVisible()) << "the list is shown";
  EXPECT_TRUE(doc->list().table().get_mapped());
  EXPECT_EQ(doc->list().model().scope(), MarkupRowModel::Scope::set) << "over the whole set";
  std::size_t markups = 0;
  for (const auto& item : doc->list().model().items()) markups += item.header ? 0 : 1;
  EXPECT_EQ(markups, 3u) << "every file's markups";
  capture(doc->window(), "set-export-csv-list.png");
  capture(*Glib::wrap(GTK_WIDGET(dialog)), "set-export-csv-dialog.png");
  const fs::path written = folder.path() / "set.csv";
  gtk_file_chooser_set_current_name(dialog, written.c_str());
  test::pump(0.3);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(written) && fs::file_size(written) > 0; }, 20)) << "the CSV is written";
}

TEST_F(SetReportsWindow, ExportSetCSVCountsEveryFilesMeasurementsInItsTotals) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  // Two sheets of a set, each with two rooms of 100 sq ft ("Flooring") and a wall of 10 ft.
  const fs::path set = folder.path() / "Rooms";
  fs::create_directories(set);
  for (const char* name : {"A-101.pdf", "A-102.pdf"})
    ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-takeoff-sheet.mjs' '" +
                                    (set / name).string() + "'"));
  delegate->buildMenu();
  auto doc = delegate->newDoc();
  doc->window().present();
  doc->set().open(set);
  ASSERT_TRUE(test::runUntil([&] { return doc->url() && doc->url()->filename() == "A-101.pdf" && doc->isReady(); }, 60));
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  delegate->menus().refresh();
  ASSERT_TRUE(test::runUntil([&] { return delegate->menus().bar()->enabled("setExportCSV"); }, 20));

  choose(input, *doc, "Export Set CSV\u2026");
  GtkFileChooser* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = setReportsFileDialog()) != nullptr; }, 60)) << "the save dialog opens";
  ASSERT_EQ(doc->list().model().scope(), MarkupRowModel::Scope::set);
  // Grouped by subject, so that the groups' subtotals are written too.
  doc->list().setSortForCheck("subject", true);
  ASSERT_TRUE(test::runUntil([&] { return doc->list().model().grouped() && !doc->list().model().groups().empty(); }, 10));
  const fs::path written = folder.path() / "rooms.csv";
  gtk_file_chooser_set_current_name(dialog, written.c_str());
  test::pump(0.3);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(written) && fs::file_size(written) > 0; }, 30)) << "the CSV is written";
  std::ifstream in(written, std::ios::binary);
  const std::string csv{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const char* record : {"Totals,Area,400.00 sq ft,4 markups", "Totals,Length,20.00 ft,2 markups"})
    EXPECT_NE(csv.find(record), std::string::npos) << record << " in\n" << csv;
  EXPECT_NE(csv.find("Subtotal: Flooring,Area,400.00 sq ft,4 markups"), std::string::npos) << csv;
}

TEST_F(SetReportsWindow, ExportSetSummaryWritesTheReportWhereTheSavePanelSays) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = openSet();
  ASSERT_TRUE(doc);
  choose(input, *doc, "Export Set Summary PDF\u2026");
  GtkFileChooser* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = setReportsFileDialog()) != nullptr; }, 20)) << "the save panel opens";
  EXPECT_STREQ(gtk_file_chooser_get_current_name(dialog), "Tower set summary.pdf");
  capture(*Glib::wrap(GTK_WIDGET(dialog)), "set-summary-panel.png");
  // The panel takes its folder once it has looked the folder up, a moment after it is shown.
  Glib::RefPtr<Gio::File> start;
  ASSERT_TRUE(test::runUntil([&] { return (start = Glib::wrap(gtk_file_chooser_get_current_folder(dialog))) != nullptr; }, 10))
      << "the panel starts in a folder";
  EXPECT_EQ(fs::path(start->get_path()), folder.path()) << "the set folder's parent";
  const fs::path written = folder.path() / "Tower set summary.pdf";
  gtk_file_chooser_set_current_name(dialog, written.c_str());
  test::pump(0.3);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(test::runUntil([&] {
    for (auto* d : test::dialogs())
      if (test::title(d) == "Set summary exported") return true;
    return false;
  }, 60)) << "no report";
  for (auto* d : test::dialogs())
    if (test::title(d) == "Set summary exported") capture(*d, "set-summary-report.png");
  for (auto* d : test::dialogs()) {
    if (test::title(d) == "Set summary exported") {
      EXPECT_TRUE(test::detail(d).starts_with("2 files and 3 markups in \u201cTower set summary.pdf\u201d")) << test::detail(d);
    }
  }
  EXPECT_GT(fs::file_size(written), 1000u);
}
