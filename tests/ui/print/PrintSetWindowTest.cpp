// The Print sheet for a whole set in a real document window with its engine, worked with the X server's
// pointer and keyboard: File ▸ Set ▸ Print Set… opens it on a three-file set; sheets of each file that
// name no sheet hold printing; with "One job per file" each file goes
// quietly to GTK's "Print to File" printer as its own job, titled after the file, with no print dialog;
// a set whose folder holds a drawing index starts with the transmittal cover and, saved as one PDF
// beside the set folder, reports "Set printed to PDF" with the transmittal first; a set print to one PDF
// stopped with Cancel part way leaves no file and nothing beside it.
#include <gtest/gtest.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app/foundation/Sheet.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/print/DocPrint.hpp"
#include "app/print/PrintOperation.hpp"
#include "app/print/PrintSheet.hpp"
#include "app/sets/SetProgress.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "core/sets/SetJson.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/WindowSet.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

GtkFileChooser* printSetTestChooser() {
  for (auto* w : Gtk::Window::list_toplevels())
    if (w->get_visible() && GTK_IS_FILE_CHOOSER(w->gobj())) return GTK_FILE_CHOOSER(w->gobj());
  return nullptr;
}

bool printSetTestPrintDialogShown() {
  for (auto* w : Gtk::Window::list_toplevels())
    if (w->get_visible() && GTK_IS_PRINT_UNIX_DIALOG(w->gobj())) return true;
  return false;
}

// The page count pdfinfo reads, 0 when it can't read the file.
// The progress sheet on screen, if any.
SetProgress* printSetTestProgress() {
  for (auto* w : Gtk::Window::list_toplevels())
    if (auto* sheet = dynamic_cast<SetProgress*>(w); sheet && sheet->get_visible()) return sheet;
  return nullptr;
}

int printSetTestPages(const fs::path& pdf) {
  auto out = test::commandOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  std::smatch m;
  if (!out || !std::regex_search(*out, m, std::regex(R"(Pages:\s+(\d+))"))) return 0;
  return std::stoi(m[1]);
}

class PrintSetWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
  }
  void TearDown() override {
    if (auto* dialog = printSetTestChooser()) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    PrintOperation::sharedSettings()->unset(GTK_PRINT_SETTINGS_OUTPUT_URI);
    test::closeDialogs();
    test::ShellTest::TearDown();
  }
  // The set "Tower": A-101 of two sheets, A-102 and A-201 of one; `index` stores a drawing index.
  std::shared_ptr<Doc> openSet(bool index) {
    set = folder.path() / "Tower";
    EXPECT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + set.string() +
                                    "' A-101.pdf=A-101:I,A-101b:I A-102.pdf=A-102:I A-201.pdf=A-201:I"));
    if (index)
      SetOps::updateSetJSON(set, Json{{"index", Json::array({{{"number", "A-101"}, {"title", "Plan"}},
                                                             {{"number", "A-102"}, {"title", "Roof"}}})}});
    delegate->buildMenu();
    auto doc = delegate->newDoc();
    doc->window().present();
    doc->set().open(set);
    EXPECT_TRUE(test::runUntil([&] { return doc->url() && doc->url()->filename() == "A-101.pdf" && doc->isReady(); }, 60));
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() == 2; }, 30));
    EXPECT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
    delegate->menus().refresh();
    return doc;
  }
  // File ▸ Set ▸ Print Set… with the pointer; the sheet once it shows its first preview.
  PrintSheet* chooseFromMenu(test::Input& input, Doc& doc) {
    GtkWidget* fileMenu = test::openBarMenu(input, GTK_WIDGET(doc.window().gobj()), "File");
    GtkWidget* setMenu = fileMenu ? test::openSubmenu(input, fileMenu, "Set") : nullptr;
    GtkWidget* item = setMenu ? test::menuItem(setMenu, "Print Set\u2026") : nullptr;
    if (!item) return nullptr;
    test::clickWidget(input, *Glib::wrap(item));
    if (!test::runUntil([&] { return doc.print().printSheet() && doc.print().printSheet()->window().get_visible(); }, 10))
      return nullptr;
    auto* sheet = doc.print().printSheet();
    if (!test::runUntil([&] { return sheet->previewsComposed() > 0; }, 60)) return nullptr;
    return sheet;
  }
  void capture(Gtk::Widget& widget, const std::string& name) {
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (!captures) return;
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name)) << name;
  }
  test::TempFolder folder{"quova-printset"};
  fs::path set;
};

}  // namespace

TEST_F(PrintSetWindow, OneJobPerFileSendsEachFileToThePrinterTitledAfterIt) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = openSet(false);
  ASSERT_TRUE(doc);
  auto* fromMenu = chooseFromMenu(input, *doc);
  ASSERT_NE(fromMenu, nullptr) << "File ▸ Set ▸ Print Set… opens the sheet";
  EXPECT_TRUE(fromMenu->isSet());
  EXPECT_EQ(fromMenu->allButton().get_label(), "All 3 files");
  // The Set list selects the open file: one selected file leaves all files chosen.
  EXPECT_EQ(fromMenu->selectedButton().get_label(), "Selected in the Set list (1)");
  EXPECT_TRUE(fromMenu->selectedButton().get_sensitive());
  EXPECT_TRUE(fromMenu->allButton().get_active());
  EXPECT_FALSE(fromMenu->coverBox().get_active()) << "no drawing index";
  test::clickWidget(input, fromMenu->cancelButton());
  ASSERT_TRUE(test::runUntil([&] { return doc->print().printSheet() == nullptr; }, 10));

  // The sheet's printer is GTK's own file printer, which the print server does not list.
  doc->print().showPrintSheet(Json{{"printer", "Print to File"}}, true);
  auto* sheet = doc->print().printSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return sheet->window().get_visible() && sheet->previewsComposed() > 0; }, 60));
  ASSERT_TRUE(test::clickUntil(input, sheet->eachBox(), [&] { return sheet->eachBox().get_active(); }, 5));
  EXPECT_FALSE(sheet->coverBox().get_sensitive()) << "no cover with one job per file";
  EXPECT_EQ(sheet->coverBox().get_tooltip_text(),
            "With One job per file each file prints on its own, so there is no cover for the set.");
  EXPECT_NE(sheet->noteText().find("Each file is composed and sent as its own job"), std::string::npos) << sheet->noteText();
  capture(sheet->window(), "print-set-sheet-each.png");

  // Sheets of each file that name no sheet hold both buttons until the text is mended.
  test::clickWidget(input, sheet->eachRange());
  ASSERT_TRUE(test::runUntil([&] {
    auto* focus = sheet->window().get_focus();
    return focus && (focus == &sheet->eachRange() || focus->is_ancestor(sheet->eachRange()));
  }, 5));
  input.type(static_cast<unsigned long>(GDK_KEY_x));
  ASSERT_TRUE(test::runUntil([&] { return !sheet->printButton().get_sensitive(); }, 5)) << sheet->eachRange().get_text();
  EXPECT_FALSE(sheet->pdfButton().get_sensitive());
  EXPECT_EQ(sheet->noteText().rfind("Sheets of each file: use sheet numbers (1, 1-3); leave empty for every sheet.", 0), 0u)
      << sheet->noteText();
  input.type(static_cast<unsigned long>(GDK_KEY_BackSpace));
  ASSERT_TRUE(test::runUntil([&] { return sheet->printButton().get_sensitive() && sheet->pdfButton().get_sensitive(); }, 5));

  // Each job is written where the shared settings say, under its title.
  std::vector<std::string> titles;
  doc->print().onSetJob = [&](const std::string& title) {
    titles.push_back(title);
    const fs::path out = folder.path() / (title + ".pdf");
    GCharPtr uri(g_filename_to_uri(out.c_str(), nullptr, nullptr));
    PrintOperation::sharedSettings()->set(GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
    PrintOperation::sharedSettings()->set(GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  };
  bool dialogSeen = false;
  test::clickWidget(input, sheet->printButton());
  ASSERT_TRUE(test::runUntil([&] { return doc->print().printSheet() == nullptr; }, 10)) << "the sheet closes first";
  const std::pair<const char*, int> expected[] = {{"A-101", 2}, {"A-102", 1}, {"A-201", 1}};
  ASSERT_TRUE(test::runUntil([&] {
    dialogSeen = dialogSeen || printSetTestPrintDialogShown();
    for (const auto& [name, pages] : expected)
      if (printSetTestPages(folder.path() / (std::string(name) + ".pdf")) != pages) return false;
    return true;
  }, 180)) << "three files, one per set file";
  EXPECT_EQ(titles, (std::vector<std::string>{"A-101", "A-102", "A-201"}));
  EXPECT_FALSE(dialogSeen) << "no print dialog";
  EXPECT_TRUE(test::dialogs().empty()) << "nothing was left out";
  doc->print().onSetJob = nullptr;
}

TEST_F(PrintSetWindow, ASetSavedAsOnePdfWithItsIndexReportsTheTransmittalFirst) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = openSet(true);
  ASSERT_TRUE(doc);
  auto* sheet = chooseFromMenu(input, *doc);
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->coverBox().get_active()) << "the folder has a drawing index";
  EXPECT_TRUE(sheet->coverBox().get_sensitive());
  EXPECT_NE(sheet->noteText().find("with a bookmark per file and the transmittal first."), std::string::npos)
      << sheet->noteText();
  EXPECT_NE(sheet->statusText().find("3 files, every sheet of each + cover"), std::string::npos) << sheet->statusText();
  capture(sheet->window(), "print-set-sheet.png");

  test::clickWidget(input, sheet->pdfButton());
  GtkFileChooser* chooser = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (chooser = printSetTestChooser()) != nullptr; }, 20)) << "the save dialog";
  EXPECT_STREQ(gtk_file_chooser_get_current_name(chooser), "Tower print.pdf");
  const fs::path out = folder.path() / "Tower print.pdf";
  ASSERT_TRUE(test::chooseInDialog(chooser, out));
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(test::runUntil([&] { return doc->print().printSheet() == nullptr; }, 10)) << "the sheet closes";

  Gtk::MessageDialog* report = nullptr;
  ASSERT_TRUE(test::runUntil([&] {
    for (auto* d : test::dialogs())
      if (test::title(d) == "Set printed to PDF") report = d;
    return report != nullptr;
  }, 180)) << "the report";
  const std::string detail = test::detail(report);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(detail, m,
                               std::regex("\u201CTower print\\.pdf\u201D: (\\d+) pages from 3 files, a bookmark per file, "
                                          "the transmittal first\\. \\(\\d+ ms\\)")))
      << detail;
  // Four sheets and the cover.
  EXPECT_EQ(std::stoi(m[1]), 5);
  EXPECT_EQ(printSetTestPages(out), 5);
}

// The joined PDF is written file by file as the run goes: Cancel clicked part way stops it after the
// file in hand, and what was written of it goes, leaving no file and nothing beside it.
TEST_F(PrintSetWindow, CancelPartWayThroughASetPrintLeavesNoFile) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = openSet(false);
  ASSERT_TRUE(doc);
  // A drawing whose sheet alone fills a piece of the copy (about a megabyte): scattered strokes that
  // do not compress.
  const fs::path big = set / "B-001.pdf";
  const fs::path script = folder.path() / "big.mjs";
  std::ofstream(script) << "import { createRequire } from 'module';\n"
                           "const lib = createRequire('" QUOVA_SOURCE_DIR "/engine/package.json')('pdf-lib');\n"
                           "const doc = await lib.PDFDocument.create();\n"
                           "const page = doc.addPage([1224, 792]);\n"
                           "let seed = 7; const r = () => ((seed = (seed * 48271) % 2147483647) % 1200);\n"
                           "for (let i = 0; i < 160000; i++) page.pushOperators(lib.moveTo(r(), r() % 780), lib.lineTo(r(), r() % 780));\n"
                           "page.pushOperators(lib.stroke());\n"
                           "(await import('fs')).writeFileSync(process.argv[2], await doc.save());\n";
  ASSERT_TRUE(test::commandOutput("node '" + script.string() + "' '" + big.string() + "'"));
  ASSERT_GT(fs::file_size(big), std::uintmax_t{1} << 20);
  // The set's files many times over, each time after the big one, so that the run is still going when
  // Cancel is clicked.
  std::vector<fs::path> many;
  for (int i = 0; i < 60; ++i) {
    many.push_back(big);
    for (const auto& file : doc->set().files()) many.push_back(file);
  }
  const fs::path outFolder = folder.path() / "Out";
  fs::create_directories(outFolder);
  const fs::path out = outFolder / "Tower print.pdf";
  std::optional<std::vector<Json>> results;
  doc->set().print(Json::object(), many, false, false, out,
                   [&](std::vector<fs::path>, std::vector<Json> r, Json) { results = std::move(r); });
  SetProgress* sheet = nullptr;
  ASSERT_TRUE(test::runUntil(
      [&] { return (sheet = printSetTestProgress()) && sheet->is_active() && sheet->cancelButton().get_mapped(); }, 30));
  // Some files are in the PDF's temporary file by now.
  ASSERT_TRUE(test::runUntil([&] { return !fs::is_empty(outFolder); }, 60)) << "the first piece is written";
  capture(*sheet, "print-set-progress.png");
  auto& jobs = doc->set().jobs();
  for (int i = 0; i < 3 && jobs.running() && !jobs.running()->stopping(); ++i) test::clickWidget(input, sheet->cancelButton());
  ASSERT_TRUE(test::runUntil([&] { return results.has_value(); }, 120));
  EXPECT_TRUE(SetOps::cancelled(*results)) << "Cancel came after the last file";
  const auto done = std::count_if(results->begin(), results->end(), [](const Json& r) { return json::boolean(r, "ok") == true; });
  EXPECT_GT(done, 0) << "files were printed before Cancel";
  EXPECT_LT(static_cast<std::size_t>(done), many.size());
  // The drop reaches the file's writer with the engine's answer; nothing is left of the PDF.
  EXPECT_TRUE(test::runUntil([&] { return fs::is_empty(outFolder); }, 10)) << "the PDF's temporary file was removed";
  EXPECT_FALSE(fs::exists(out));
}
