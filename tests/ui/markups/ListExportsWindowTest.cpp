// The Markups List's exports and custom columns in a real document window with the engine: the File
// menu's "Export Markups as CSV…" opens the list's save dialog and writes the list; the Custom Columns
// editor, opened from the list's actions, adds a formula column with the pointer and the keyboard, and
// "Save Columns" gives it to the engine, the list and every markup.
#include <gtest/gtest.h>
#include <glib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/markups/ColumnsEditor.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/markups/TakeoffExportDialog.hpp"
#include "tests/support/Capture.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/Commands.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/markups/MarkupsWindow.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// The file dialog shown now, if any.
GtkFileChooser* shownFileDialog() {
  // list_toplevels also returns hidden windows, so the visibility test keeps a dialog that was
  // closed but still exists from being found. The first match wins, which suits tests that have
  // one dialog open at a time.
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

// Reads the bytes unchanged, which the check for "\r\n" relies on. A file that cannot be opened
// gives an empty string and no error, so the function can be polled before the file exists.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ListExportsWindowTest : public test::MarkupsWindow {
 protected:
  ListExportsWindowTest() : MarkupsWindow("quova-list-exports") {}
};

TEST_F(ListExportsWindowTest, TheFileMenuExportsTheListAsCSVThroughItsSaveDialog) {
  // The menu state is filled in by hand from the document, so the command's own rule for being
  // enabled is tested without a menu.
  MenuState state;
  state.doc = DocSnapshot{};
  state.doc->hasFile = doc->url().has_value();
  state.doc->ready = doc->isReady();
  ASSERT_TRUE(Commands::exportCSV.validate(state).enabled) << "a document that is open and ready";

  WindowCommands window(*doc);
  CommandContext context{nullptr, &window, std::nullopt};
  Commands::exportCSV.perform(context);
  GtkFileChooser* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = shownFileDialog()) != nullptr; }, 10)) << "the save dialog opens";
  EXPECT_STREQ(gtk_file_chooser_get_current_name(dialog), "A-101 markups.csv");
  const fs::path written = dir / "exported.csv";
  // The whole path typed into the name field, as a user may type it.
  gtk_file_chooser_set_current_name(dialog, written.c_str());
  test::pump(0.3);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

  // A file can exist while it is still empty, so the wait asks for content as well as for the
  // name.
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(written) && !fileText(written).empty(); }, 20)) << "the CSV is written";
  const std::string csv = fileText(written);
  // The first record names eleven columns and ends in CRLF.
  EXPECT_TRUE(csv.starts_with("Subject,Sheet,Author,Date,Status,Comments,Replies,Measurement,Space,Label,Layer\r\n"))
      << csv.substr(0, 200);
  std::size_t records = 0;
  // Counts the Sheet cell together with the commas around it. The heading has ",Sheet,Author" and
  // so is not counted; searching on from `at + 1` moves past the hit just found.
  for (std::size_t at = csv.find(",Sheet 1,"); at != std::string::npos; at = csv.find(",Sheet 1,", at + 1)) ++records;
  EXPECT_EQ(records, 40u) << "one record per markup the list shows";
  EXPECT_NE(csv.find("Room 9,Sheet 1,Ana Ortiz,"), std::string::npos) << csv.substr(0, 400);
}

// Chooses the dialog's file filter named `name`, as the user does in its filter pop-up.
bool chooseFilter(GtkFileChooser* dialog, const std::string& name) {
  // The list model and each item taken from it come with a reference that the caller owns. The
  // item is released after the test in the same pass, so the pass that finds the filter and ends
  // the loop releases its item too.
  GListModel* filters = gtk_file_chooser_get_filters(dialog);
  bool found = false;
  for (guint i = 0; i < g_list_model_get_n_items(filters) && !found; ++i) {
    auto* filter = GTK_FILE_FILTER(g_list_model_get_item(filters, i));
    if (name == gtk_file_filter_get_name(filter)) {
      gtk_file_chooser_set_filter(dialog, filter);
      found = true;
    }
    g_object_unref(filter);
  }
  g_object_unref(filters);
  return found;
}

TEST_F(ListExportsWindowTest, ATakeoffAsCSVBesideACSVOfTheSameNameAsksBeforeReplacingIt) {
  // Fixes the stored format first, because the dialog is expected to open with the Excel filter
  // and an .xlsx name whatever an earlier export left in the settings.
  Settings::store().set("takeoffFormat", Json("xlsx"));
  const fs::path existing = dir / "A-101 take-off.csv";
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the export starts.
  std::ofstream(existing) << "kept";
  WindowCommands window(*doc);
  CommandContext context{nullptr, &window, std::nullopt};

  // Confirms the workbook's name with the CSV filter chosen; answers the question with `answer`.
  auto exportAsCsv = [&](int answer) {
    // An ASSERT in here leaves only the lambda, not the test, so after a failed step the test body
    // still goes on to its own checks.
    Commands::exportTakeoff.perform(context);
    GtkFileChooser* dialog = nullptr;
    ASSERT_TRUE(test::runUntil([&] { return (dialog = shownFileDialog()) != nullptr; }, 10)) << "the save dialog opens";
    EXPECT_STREQ(gtk_file_chooser_get_current_name(dialog), "A-101 take-off.xlsx");
    EXPECT_STREQ(gtk_file_filter_get_name(gtk_file_chooser_get_filter(dialog)), "Excel Workbook (.xlsx)");
    ASSERT_TRUE(chooseFilter(dialog, "CSV (.csv)"));
    // The lambda runs twice: the dialog is pictured on the Cancel run and the question on the
    // Replace run, so each picture is taken once.
    if (answer != ListAlert::first) {
      test::pump(0.3);
      EXPECT_TRUE(test::capturePng(*Glib::wrap(GTK_WIDGET(dialog)), captures() / "takeoff-save-dialog.png"));
    }
    // The dialog keeps the name it shows: it confirms the workbook's name.
    gtk_file_chooser_set_current_name(dialog, (dir / "A-101 take-off.xlsx").c_str());
    test::pump(0.3);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // The confirmed name ends in .xlsx, but with the CSV filter the file to be written is "A-101
    // take-off.csv". The dialog was never asked about that name, so the export has to put the
    // question itself.
    ASSERT_TRUE(test::runUntil([] { return TakeoffExportDialog::replaceQuestion() != nullptr; }, 10))
        << "the name written is not the one the dialog asked about";
    auto* question = TakeoffExportDialog::replaceQuestion();
    EXPECT_EQ(question->title(), "A file named \u201CA-101 take-off.csv\u201D already exists. Do you want to replace it?");
    test::pump(0.2);
    if (answer == ListAlert::first) {
      EXPECT_TRUE(test::capturePng(question->window(), captures() / "takeoff-replace-question.png"));
    }
    question->answer(answer);
  };

  // Cancel has to come first: it needs the file still holding "kept", and it must leave the stored
  // format at "xlsx", which the second run expects when its dialog opens.
  exportAsCsv(ListAlert::first + 1);  // Cancel
  // That nothing happens cannot be waited for, so a fixed second gives an unwanted write the time
  // to appear.
  test::pump(1.0);
  EXPECT_EQ(fileText(existing), "kept");
  EXPECT_FALSE(fs::exists(dir / "A-101 take-off.xlsx")) << "nothing is written instead";
  EXPECT_EQ(Settings::store().string("takeoffFormat"), "xlsx") << "a cancelled export stores no choice";

  exportAsCsv(ListAlert::first);  // Replace
  ASSERT_TRUE(test::runUntil([&] { return fileText(existing) != "kept"; }, 20)) << "the take-off replaces the file";
  EXPECT_TRUE(fileText(existing).starts_with("Quantity")) << "the take-off's CSV text: " << fileText(existing).substr(0, 200);
  EXPECT_FALSE(fs::exists(dir / "A-101 take-off.xlsx"));
  EXPECT_EQ(Settings::store().string("takeoffFormat"), "csv");
}

TEST_F(ListExportsWindowTest, TheCustomColumnsEditorAddsAFormulaColumnForEveryMarkup) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  auto& list = doc->list();
  ASSERT_TRUE(list.model().customColumns().empty());
  list.view().activate_action("list.manageColumns");
  // Waits for the window to be active and not merely present, because the keys typed below go to
  // whichever window has the focus.
  ASSERT_TRUE(test::runUntil([&] { return list.columnsSheet() && list.columnsSheet()->window().is_active(); }, 10));
  ColumnsEditor& editor = *list.columnsEditor();
  test::pump(0.5);

  test::clickWidget(input, editor.addButton());
  // result() is the set of columns as edited so far; the list's own model is looked at only after
  // Save Columns.
  ASSERT_TRUE(test::runUntil([&] { return editor.result().size() == 1; }, 5)) << "\"+\" adds a column";
  editor.nameField().set_text("Doors Due");
  editor.typeChoice().set_selected(3);  // Formula
  // The type is chosen before the focus moves here, and nothing may take the focus away until the
  // three keys are typed.
  editor.formulaField().grab_focus();
  // The keys spell "6*7", the text expected back from both models below; its value gives the "42"
  // looked for in each row.
  for (guint key : {GDK_KEY_6, GDK_KEY_KP_Multiply, GDK_KEY_7}) input.type(key);
  ASSERT_TRUE(test::runUntil([&] { return editor.checkText() == "\u2713 The formula reads"; }, 10)) << editor.checkText();

  test::clickWidget(input, list.columnsSheet()->button(0));  // Save Columns
  // Comparing the whole vector checks the column's key and also that it is the only custom column.
  ASSERT_TRUE(test::runUntil([&] { return list.model().customColumns() == std::vector<std::string>{"col0"}; }, 20))
      << "the list takes the engine's new column";
  const Json& def = list.model().columnDefs().at("col0");
  EXPECT_EQ(json::str(def, "name"), "Doors Due");
  EXPECT_EQ(json::str(def, "type"), "formula");
  EXPECT_EQ(json::str(def, "formula"), "6*7");
  // The size is asserted because the next line indexes the first entry.
  ASSERT_EQ(doc->mirror().columnDefs().size(), 1u) << "the engine's model holds the column";
  EXPECT_EQ(json::str(doc->mirror().columnDefs()[0], "formula"), "6*7");
  // The engine works the formula out for every markup, and the list shows it.
  const auto& rows = list.model().all();
  ASSERT_EQ(rows.size(), 40u);
  std::size_t shown = 0;
  // A row counts only if both the engine's text in "columnText" and the list's own cell, asked for
  // as "col:" plus the column's key, are "42". A row without "columnText" falls back to an empty
  // object and is simply not counted.
  for (const auto& row : rows)
    if (json::str(row.value("columnText", Json::object()), "col0") == "42" && list.model().value(row, "col:col0") == "42") ++shown;
  EXPECT_EQ(shown, rows.size()) << rows.front().dump();
}

}  // namespace
