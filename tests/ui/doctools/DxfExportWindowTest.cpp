// Export Markups to DXF, the menu item's action, in a real document window with the real engine,
// worked with the X server's pointer and keyboard: the save dialog proposes "<file> <sheet>
// markups.dxf"; a name typed by hand stays when the layers choice changes and is replaced when the
// sheets choice changes; Save writes the sheet's DXF beside the drawing, remembers both choices and
// shows no alert; a cancelled dialog remembers nothing. An every-sheet export asks before it replaces
// a sheet's file that is there: No writes nothing, Replace writes every sheet and reports how many.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/commands/WindowCommands.hpp"
#include "app/doctools/ChoicesSaveDialog.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/doctools/DxfExport.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/Commands.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/UiTest.hpp"
#include "tests/ui/doctools/ChoicesDialogInput.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Types `text` into the entry, replacing what it holds.
void dxfTypeName(uitest::XInput& input, Gtk::Entry& entry, const std::string& text) {
  input.clickCentre(entry);
  input.tap(GDK_KEY_a, GDK_KEY_Control_L);
  input.tap(GDK_KEY_BackSpace);
  for (char c : text) input.tap(gdk_unicode_to_keyval(static_cast<guint32>(c)));
}

std::string dxfRead(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DxfExportWindow : public uitest::UiTest {};

// A folder of the test's own holding "Plans.pdf": two sheets labelled "A/101" and "A:101" with four
// markups, opened in a document window.
struct DxfDrawing {
  fs::path dir = fs::path(g_get_tmp_dir()) / ("quova-dxf-window-" + std::to_string(::getpid()));
  fs::path file = dir / "Plans.pdf";
  std::shared_ptr<Doc> doc;
  bool open() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-dxf-drawing.mjs' '" +
                             file.string() + "' 2 4 --labels >/dev/null";
    if (std::system(make.c_str()) != 0) return false;
    doc = test::openWindow(file, 1200, 800);
    return test::drawingRead(*doc, 2) &&
           test::runUntil([&] { return DxfExport::sheetLabel(doc->pages(), 0) == "A/101"; }, 20);
  }
  ~DxfDrawing() { fs::remove_all(dir); }
};

// Opens the export's save dialog on the window as the menu item Export Markups to DXF… does, shown
// and laid out.
ChoicesSaveDialog* dxfOpenDialog(Doc& doc) {
  WindowCommands window(doc);
  CommandContext context{nullptr, &window, std::nullopt};
  if (!Commands::exportDxf.perform) return nullptr;
  Commands::exportDxf.perform(context);
  auto* dialog = ChoicesSaveDialog::shown();
  if (!dialog || !test::runUntil([&] { return dialog->saveButton().get_width() > 0; }, 10)) return nullptr;
  test::pump(0.3);
  return dialog;
}

}  // namespace

TEST_F(DxfExportWindow, TheSheetsChoiceRewritesTheNameTheLayersChoiceDoesNotAndSaveWritesTheSheet) {
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  test::startGtk();
  auto& input = this->input();
  auto& store = Settings::store();
  store.removeObject(DxfExport::everySheetKey);
  store.removeObject(DxfExport::bySubjectKey);
  DxfDrawing drawing;
  ASSERT_TRUE(drawing.open());
  auto& doc = drawing.doc;
  const fs::path& dir = drawing.dir;
  auto* dialog = dxfOpenDialog(*doc);
  ASSERT_NE(dialog, nullptr);
  auto& chooser = dialog->chooser();
  EXPECT_EQ(std::string(chooser.get_current_name()), "Plans A-101 markups.dxf");
  EXPECT_EQ(dialog->popup(0).get_selected(), 0u);
  EXPECT_EQ(dialog->popup(1).get_selected(), 0u);

  std::vector<Gtk::Widget*> entries;
  test::widgetsOfType(chooser, "GtkFileChooserEntry", entries);
  ASSERT_EQ(entries.size(), 1u);
  auto* nameEntry = dynamic_cast<Gtk::Entry*>(entries.front());
  ASSERT_NE(nameEntry, nullptr);
  dxfTypeName(input, *nameEntry, "mine.dxf");
  ASSERT_TRUE(test::runUntil([&] { return chooser.get_current_name() == "mine.dxf"; }, 5)) << chooser.get_current_name();

  // The layers choice leaves the typed name; the sheets choice replaces it, both ways.
  ASSERT_TRUE(test::choosePopupItem(input, dialog->popup(1), 1));
  EXPECT_EQ(std::string(chooser.get_current_name()), "mine.dxf");
  ASSERT_TRUE(test::choosePopupItem(input, dialog->popup(0), 1));
  EXPECT_EQ(std::string(chooser.get_current_name()), "Plans markups.dxf");
  ASSERT_TRUE(test::choosePopupItem(input, dialog->popup(0), 0));
  EXPECT_EQ(std::string(chooser.get_current_name()), "Plans A-101 markups.dxf");
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(ScreenshotRun::capture(dialog->window(), (fs::path(captures) / "dxf-export-dialog.png").string()));
  }

  input.clickCentre(dialog->saveButton());
  const fs::path written = dir / "Plans A-101 markups.dxf";
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(written); }, 30));
  const std::string text = dxfRead(written);
  EXPECT_NE(text.find("$ACADVER\n1\nAC1009\n"), std::string::npos);
  EXPECT_NE(text.find("\n2\nCloud\n"), std::string::npos) << "one layer per subject";
  EXPECT_EQ(store.boolean(DxfExport::everySheetKey), false);
  EXPECT_EQ(store.boolean(DxfExport::bySubjectKey), true);
  EXPECT_EQ(ChoicesSaveDialog::shown(), nullptr);
  test::pump(0.5);
  EXPECT_TRUE(test::dialogs().empty()) << "one sheet without notes: no alert";

  // A cancelled dialog remembers nothing, whatever was chosen in it.
  dialog = dxfOpenDialog(*doc);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->popup(1).get_selected(), 1u) << "the layers choice is remembered";
  ASSERT_TRUE(test::choosePopupItem(input, dialog->popup(0), 1));
  input.clickCentre(dialog->cancelButton());
  ASSERT_TRUE(test::runUntil([&] { return ChoicesSaveDialog::shown() == nullptr; }, 5));
  EXPECT_EQ(store.boolean(DxfExport::everySheetKey), false);
}

TEST_F(DxfExportWindow, EverySheetAsksBeforeItReplacesASheetsFileAndReportsTheFilesWritten) {
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  test::startGtk();
  auto& input = this->input();
  auto& store = Settings::store();
  store.set(DxfExport::everySheetKey, Json(true));
  store.removeObject(DxfExport::bySubjectKey);
  DxfDrawing drawing;
  ASSERT_TRUE(drawing.open());
  const fs::path first = drawing.dir / "Plans markups - A-101.dxf";
  const fs::path second = drawing.dir / "Plans markups - A-101 (2).dxf";
  std::ofstream(first) << "old";

  for (bool replace : {false, true}) {
    auto* dialog = dxfOpenDialog(*drawing.doc);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->popup(0).get_selected(), 1u);
    EXPECT_EQ(std::string(dialog->chooser().get_current_name()), "Plans markups.dxf");
    input.clickCentre(dialog->saveButton());
    auto* question = test::oneDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(test::title(question), "\u201CPlans markups - A-101.dxf\u201D already exists. Do you want to replace it?");
    auto* button = question->get_widget_for_response(replace ? Gtk::ResponseType::OK : Gtk::ResponseType::CANCEL);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(test::runUntil([&] { return button->get_width() > 0; }, 5));
    test::pump(0.3);
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR"); captures && !replace)
      EXPECT_TRUE(ScreenshotRun::capture(*question, (fs::path(captures) / "dxf-replace-question.png").string()));
    input.clickCentre(*button);
    if (!replace) {
      ASSERT_TRUE(test::runUntil([] { return test::dialogs().empty(); }, 5));
      test::pump(0.3);
      EXPECT_EQ(dxfRead(first), "old") << "nothing is replaced without a yes";
      EXPECT_FALSE(fs::exists(second)) << "nor written";
      continue;
    }
    ASSERT_TRUE(test::runUntil([&] { return fs::exists(second); }, 10));
    EXPECT_NE(dxfRead(first).find("AC1009"), std::string::npos);
    auto* report = test::oneDialog();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(test::title(report), "Exported 2 DXF files");
    EXPECT_EQ(test::detail(report), "One per sheet with markups, beside \u201CPlans markups\u201D. ");
    test::closeDialogs();
  }
  EXPECT_FALSE(fs::exists(drawing.dir / "Plans markups.dxf")) << "the chosen name itself is not written";
}
