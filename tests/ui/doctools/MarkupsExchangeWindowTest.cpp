// Export Markups… and Import Markups… in real document windows with the real engine, worked with the X
// server's pointer and keyboard: the save dialog proposes "<file> markups.bax" with All Markups counted
// and Selected Markups not chosen while nothing is selected; the name typed by hand keeps its base while
// the extension follows the Format pop-up both ways; Save writes our own markups file beside the
// drawing. A second window on a blank drawing imports that file and reports every markup, and one
// undo takes them all away again. With markups selected, the selection is chosen and exported alone;
// the engine's report of a file dropped on the drawing shows as the window's alert.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/commands/WindowCommands.hpp"
#include "app/doctools/ChoicesSaveDialog.hpp"
#include "app/doctools/MarkupsExchangeDialog.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/doctools/MarkupsExchange.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/UiTest.hpp"
#include "tests/ui/doctools/ChoicesDialogInput.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Returns the text of any row, not just the chosen one. A pop-up whose model is not a plain string
// list gives an empty string, so the caller's comparison fails instead of the test crashing.
std::string exchangeItem(Gtk::DropDown& popup, unsigned index) {
  auto list = std::dynamic_pointer_cast<Gtk::StringList>(popup.get_model());
  return list ? std::string(list->get_string(index)) : std::string();
}

class MarkupsExchangeWindow : public uitest::UiTest {};

// The folder name carries the process id, so test processes running at once don't share files.
// `dir` must stay declared before `marked` and `blank`, which are initialised from it in
// declaration order.
struct ExchangeDrawings {
  fs::path dir = fs::path(g_get_tmp_dir()) / ("quova-exchange-window-" + std::to_string(::getpid()));
  fs::path marked = dir / "Plans.pdf";
  fs::path blank = dir / "Blank.pdf";
  // Starts from an empty folder, so an export left by an earlier run can't pass for a new one.
  // False when either generator command exits with an error.
  bool make() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The string ends with an opening quote; each command below adds the path and then the closing
    // quote.
    const std::string script = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-dxf-drawing.mjs' '";
    return std::system((script + marked.string() + "' 2 6 --labels >/dev/null").c_str()) == 0 &&
           std::system((script + blank.string() + "' 2 0 --labels >/dev/null").c_str()) == 0;
  }
  // Tests declare this before their documents, so locals let go of the documents first and the
  // folder is deleted last.
  ~ExchangeDrawings() { fs::remove_all(dir); }
};

}  // namespace

TEST_F(MarkupsExchangeWindow, ExportThroughTheDialogThenImportIntoAnotherWindow) {
  // Must come before GTK starts, because GSettings picks its backend on first use; settings then
  // live in memory and the user's own are neither read nor changed.
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  test::startGtk();
  auto& input = this->input();
  ExchangeDrawings drawings;
  ASSERT_TRUE(drawings.make());
  auto doc = test::openWindow(drawings.marked, 1200, 800);
  ASSERT_TRUE(test::drawingRead(*doc, 2));
  // Markups arrive from the engine after the window opens. The pop-up titles checked below carry
  // the count, so exporting before all six are in could show a smaller number.
  ASSERT_TRUE(test::runUntil([&] { return doc->markups().size() == 6 && doc->isReady(); }, 20));

  WindowCommands window(*doc);
  CommandContext context{nullptr, &window, std::nullopt};
  MarkupsExchange::exportMarkups.perform(context);
  auto* dialog = ChoicesSaveDialog::shown();
  ASSERT_NE(dialog, nullptr);
  // A width above zero means the dialog has been laid out; until then a click at a widget's centre
  // has no real position to aim at.
  ASSERT_TRUE(test::runUntil([&] { return dialog->saveButton().get_width() > 0; }, 10));
  test::pump(0.3);
  auto& chooser = dialog->chooser();
  EXPECT_EQ(std::string(chooser.get_current_name()), "Plans markups.bax");
  EXPECT_EQ(exchangeItem(dialog->popup(0), 1), "Quova PDF Markups (.json)");
  EXPECT_EQ(exchangeItem(dialog->popup(1), 0), "All Markups (6)");
  EXPECT_EQ(exchangeItem(dialog->popup(1), 1), "Selected Markups (0)");
  EXPECT_EQ(dialog->popup(1).get_selected(), 0u);
  // Nothing is selected: choosing the selection goes back to all markups.
  ASSERT_FALSE(test::choosePopupItem(input, dialog->popup(1), 1));
  EXPECT_EQ(dialog->popup(1).get_selected(), 0u);

  std::vector<Gtk::Widget*> entries;
  // The chooser offers no public access to its name field, so it is looked up by GTK's internal
  // type name. Requiring exactly one match stops the test from typing into the wrong field.
  test::widgetsOfType(chooser, "GtkFileChooserEntry", entries);
  ASSERT_EQ(entries.size(), 1u);
  auto* nameEntry = dynamic_cast<Gtk::Entry*>(entries.front());
  ASSERT_NE(nameEntry, nullptr);
  input.clickCentre(*nameEntry);
  // Control+A and BackSpace clear the whole proposed name, extension included, so the name typed
  // next is a bare "Site".
  input.tap(GDK_KEY_a, GDK_KEY_Control_L);
  input.tap(GDK_KEY_BackSpace);
  input.tap(GDK_KEY_S, GDK_KEY_Shift_L);
  for (char c : std::string("ite")) input.tap(gdk_unicode_to_keyval(static_cast<guint32>(c)));
  ASSERT_TRUE(test::runUntil([&] { return chooser.get_current_name() == "Site"; }, 5)) << chooser.get_current_name();

  // The base must survive each switch: "Site" becomes "Site.quova-markups.json", then "Site.bax",
  // then the JSON name again. The two-part extension has to go as a whole; dropping just ".json"
  // would give "Site.quova-markups.bax".
  ASSERT_TRUE(test::choosePopupItem(input, dialog->popup(0), 1));
  EXPECT_EQ(std::string(chooser.get_current_name()), "Site.quova-markups.json");
  ASSERT_TRUE(test::choosePopupItem(input, dialog->popup(0), 0));
  EXPECT_EQ(std::string(chooser.get_current_name()), "Site.bax");
  ASSERT_TRUE(test::choosePopupItem(input, dialog->popup(0), 1));
  EXPECT_EQ(std::string(chooser.get_current_name()), "Site.quova-markups.json");
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(ScreenshotRun::capture(dialog->window(), (fs::path(captures) / "markups-export-dialog.png").string()));
  }

  input.clickCentre(dialog->saveButton());
  const fs::path written = drawings.dir / "Site.quova-markups.json";
  // The file can exist before its contents do, so its size is checked as well.
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(written) && fs::file_size(written) > 0; }, 30));
  std::ifstream in(written);
  std::stringstream text;
  text << in.rdbuf();
  auto file = json::parse(text.str());
  ASSERT_TRUE(file);
  EXPECT_EQ(json::str(*file, "format"), "quova-markups");
  EXPECT_EQ(json::array(*file, "markups")->size(), 6u);
  // Gives a late alert time to appear; checked at once, the null could merely mean it had not been
  // shown yet.
  test::pump(0.5);
  EXPECT_EQ(MarkupsExchangeDialog::shownAlert(), nullptr) << "an export that worked shows no alert";

  auto second = test::openWindow(drawings.blank, 1200, 800);
  ASSERT_TRUE(test::drawingRead(*second, 2));
  ASSERT_TRUE(test::runUntil([&] { return second->isReady(); }, 20));
  EXPECT_TRUE(second->markups().empty());
  bool answered = false;
  // The callback passes the outcome on to `report`, which puts up the alert. It gets the file name
  // without its folder, and that is what the title quotes.
  MarkupsExchangeDialog::importFile(*second, written, Json::object(), [&](Doc& d, MarkupsExchange::Imported imported) {
    answered = true;
    MarkupsExchangeDialog::report(d, imported, written.filename().string());
  });
  ASSERT_TRUE(test::runUntil([&] { return answered && MarkupsExchangeDialog::shownAlert(); }, 30));
  auto* alert = MarkupsExchangeDialog::shownAlert();
  EXPECT_EQ(test::title(alert), "Imported 6 markups from \u201CSite.quova-markups.json\u201D");
  EXPECT_EQ(alert->get_transient_for(), &second->window());
  // Waits separately from the alert, since the document's own list of markups may be updated later
  // than the report.
  ASSERT_TRUE(test::runUntil([&] { return second->markups().size() == 6; }, 20));
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(ScreenshotRun::capture(*alert, (fs::path(captures) / "markups-import-report.png").string()));
  }
  alert->response(Gtk::ResponseType::OK);
  ASSERT_TRUE(test::runUntil([] { return MarkupsExchangeDialog::shownAlert() == nullptr; }, 5));

  // The six markups must form a single undo step; if each were its own, this one call would leave
  // five and the wait would run out.
  second->call("window.quova.undo()");
  EXPECT_TRUE(test::runUntil([&] { return second->markups().empty(); }, 20)) << "one undo takes the whole import away";
}

TEST_F(MarkupsExchangeWindow, AFileThatCannotBeReadIsReportedWithItsName) {
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  test::startGtk();
  ExchangeDrawings drawings;
  ASSERT_TRUE(drawings.make());
  auto doc = test::openWindow(drawings.blank, 1200, 800);
  ASSERT_TRUE(test::drawingRead(*doc, 2));
  // Empty until the callback runs, which tells "not answered yet" apart from an answer that
  // carries an error.
  std::optional<MarkupsExchange::Imported> got;
  MarkupsExchangeDialog::importFile(*doc, drawings.dir / "gone.bax", Json::object(),
                                    [&](Doc&, MarkupsExchange::Imported imported) { got = imported; });
  // Checked without waiting: a file that can't be opened has to be answered before `importFile`
  // returns.
  ASSERT_TRUE(got);
  EXPECT_EQ(got->error, "Couldn't read gone.bax.");
  // A damaged .bax reaches the engine, which says why nothing came in.
  std::ofstream(drawings.dir / "damaged.bax") << "<Document><Page Index=\"0\">";
  // Clears the first answer, otherwise the wait below would be met at once by the result for the
  // missing file.
  got.reset();
  MarkupsExchangeDialog::importFile(*doc, drawings.dir / "damaged.bax", Json::object(),
                                    [&](Doc&, MarkupsExchange::Imported imported) { got = imported; });
  ASSERT_TRUE(test::runUntil([&] { return got.has_value(); }, 20));
  // Here the refusal comes inside the engine's result, with "added" 0 and an "error" text, whereas
  // the missing file was reported through `error`.
  ASSERT_TRUE(got->result);
  EXPECT_EQ(json::integer(*got->result, "added"), 0);
  EXPECT_NE(json::str(*got->result, "error").value_or("").find("isn't a Revu markups file"), std::string::npos);
}

TEST_F(MarkupsExchangeWindow, WithMarkupsSelectedOnlyTheSelectionIsExported) {
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  test::startGtk();
  auto& input = this->input();
  ExchangeDrawings drawings;
  ASSERT_TRUE(drawings.make());
  auto doc = test::openWindow(drawings.marked, 1200, 800);
  ASSERT_TRUE(test::drawingRead(*doc, 2));
  ASSERT_TRUE(test::runUntil([&] { return doc->markups().size() == 6 && doc->isReady(); }, 20));
  const std::string first = json::str(doc->markups()[0], "id").value_or("");
  const std::string second = json::str(doc->markups()[1], "id").value_or("");
  // Dumping the two ids as JSON gives a quoted array that can stand directly as the script call's
  // argument.
  doc->call("window.quova.select(" + Json{first, second}.dump() + ")");
  // The dialog picks its starting choice from the selection, so the selection must have come back
  // from the engine before the export begins.
  ASSERT_TRUE(test::runUntil([&] { return doc->selection().size() == 2; }, 10));

  WindowCommands window(*doc);
  CommandContext context{nullptr, &window, std::nullopt};
  MarkupsExchange::exportMarkups.perform(context);
  auto* dialog = ChoicesSaveDialog::shown();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return dialog->saveButton().get_width() > 0; }, 10));
  EXPECT_EQ(dialog->popup(1).get_selected(), 1u) << "the selection is chosen";
  EXPECT_EQ(exchangeItem(dialog->popup(1), 1), "Selected Markups (2)");
  input.clickCentre(dialog->saveButton());
  // Neither the name nor the format is touched in this test, so the proposed name is the one
  // written.
  const fs::path written = drawings.dir / "Plans markups.bax";
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(written) && fs::file_size(written) > 0; }, 30));
  std::ifstream in(written);
  std::stringstream text;
  text << in.rdbuf();
  std::size_t annotations = 0;
  // Counts opening tags alone, as "</Annotation>" doesn't match. Searching on from `at + 1` moves
  // past the last hit. A count of two together with both ids below shows that none of the other
  // four markups was exported.
  for (auto at = text.str().find("<Annotation>"); at != std::string::npos; at = text.str().find("<Annotation>", at + 1)) ++annotations;
  EXPECT_EQ(annotations, 2u);
  EXPECT_NE(text.str().find("<ID>" + first + "</ID>"), std::string::npos);
  EXPECT_NE(text.str().find("<ID>" + second + "</ID>"), std::string::npos);

  // The engine's report of a markups file dropped on the drawing reaches the window as an alert.
  doc->receive(Json{{"type", "markupsImported"}, {"added", 2}, {"skipped", Json::array()}});
  // Read without waiting, so `receive` has to put the alert up before it returns. The message
  // names no file, which is why the title says "the file".
  auto* alert = MarkupsExchangeDialog::shownAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(test::title(alert), "Imported 2 markups from \u201Cthe file\u201D");
  alert->response(Gtk::ResponseType::OK);
  ASSERT_TRUE(test::runUntil([] { return MarkupsExchangeDialog::shownAlert() == nullptr; }, 5));
}
