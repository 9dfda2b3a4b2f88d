// Text recognition in a document window with the real engine on a scanned sheet: the controller run as
// the developer harness runs it (a line per sheet, the sidecar in .quova/text-index, the words handed
// back at the next load, a file that no longer shows the engine's sheets refused), and Document ▸
// Recognize Text (OCR)… worked with the pointer: the dialog, the text layer ticked, the progress panel,
// "Text recognized", the saved file's text read back by pdftotext, and Ctrl+F finding a word; View ▸ Show
// Recognized Text drawing the words' boxes, a word corrected with a double-click and kept in the sidecar,
// and the words selectable as the sheet's text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "app/foundation/WidgetCapture.hpp"
#include "app/ocr/Ocr.hpp"
#include "app/ocr/OcrDialog.hpp"
#include "app/ocr/OcrProgress.hpp"
#include "app/search/DocSearch.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/navigation/SidebarController.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/XTest.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

std::string ocrFileText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path ocrCaptures() {
  const char* dir = g_getenv("QUOVA_CAPTURE_DIR");
  fs::path out = dir ? fs::path(dir) : fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(out);
  return out;
}

// Standard error written to a file while it lives.
class OcrStderr {
 public:
  explicit OcrStderr(fs::path file) : file_(std::move(file)) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~OcrStderr() { restore(); }
  std::string text() {
    std::fflush(stderr);
    return ocrFileText(file_);
  }
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  fs::path file_;
  int saved_ = -1;
};

class OcrWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    dir = fs::path(g_get_tmp_dir()) / ("quova-ocr-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    scan = dir / "scan.pdf";
    fs::copy_file(fs::path(QUOVA_BINARY_DIR) / "ocr-scans" / "scan.pdf", scan);
  }
  void TearDown() override {
    Ocr::devRun = false;
    Settings::setOcrAutomatic(false);
    test::closeDialogs();
    test::ShellTest::TearDown();
    fs::remove_all(dir);
  }

  std::shared_ptr<Doc> openScan() {
    delegate->buildMenu();
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, scan);
    if (!test::drawingRead(*doc, 1) || !test::runUntil([&] { return doc->isReady(); }, 30)) return nullptr;
    doc->window().present();
    if (!test::runUntil([&] { return delegate->focusedDoc() == doc; }, 10)) return nullptr;
    return doc;
  }

  // An engine answer, or its error text.
  static Json ask(Doc& doc, const std::string& body, const Json& args = Json::object()) {
    std::optional<Json> out;
    doc.pageAsync(body, args, [&](std::optional<Json> value, std::optional<std::string> error) {
      out = error ? Json{{"error", *error}} : value.value_or(Json());
    });
    test::runUntil([&] { return out.has_value(); }, 30);
    return out.value_or(Json());
  }

  fs::path dir;
  fs::path scan;
};

}  // namespace

TEST_F(OcrWindow, TheDeveloperRunReadsTheScanKeepsTheSidecarAndHandsItBackAtTheNextLoad) {
  auto doc = openScan();
  ASSERT_TRUE(doc);
  auto pages = OcrRun::sheetRecords(ask(*doc, OcrRun::kCandidatesUntexted));
  ASSERT_EQ(pages.size(), 1u) << "the scan has no text of its own";

  Ocr::devRun = true;
  std::optional<OcrRun::Report> report;
  OcrStderr err(dir / "stderr.txt");
  Ocr::run(*doc, pages, {}, [&](const OcrRun::Report& r) { report = r; });
  EXPECT_TRUE(Ocr::running(*doc));
  ASSERT_TRUE(test::runUntil([&] { return report.has_value(); }, 120));
  const std::string lines = err.text();
  err.restore();
  EXPECT_FALSE(Ocr::running(*doc));
  EXPECT_EQ(report->pages, std::vector<long long>{0});
  EXPECT_GE(report->words, 5) << lines;
  EXPECT_EQ(report->tiles, 1);
  EXPECT_FALSE(report->cancelled);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(lines, m, std::regex(R"(\[ocr\] sheet 1: (\d+) words in \d+ ms \(1 tile, 2550x3300 px at 300 dpi\))")))
      << lines;
  EXPECT_EQ(std::stoll(m[1]), report->words);
  const long long read = report->words;

  const fs::path sidecar = dir / ".quova" / "text-index" / "scan.pdf.ocr.json";
  EXPECT_EQ(Ocr::sidecarPath(scan), sidecar);
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(sidecar); }, 5));
  const std::string stored = ocrFileText(sidecar);
  EXPECT_NE(stored.find("KITCHEN"), std::string::npos) << stored;

  // A sheet record whose box is 1.5 pt off the file's: the file no longer shows the engine's sheets.
  Json off = pages[0];
  off["view"][2] = off["view"][2].get<double>() + 1.5;
  report.reset();
  Ocr::run(*doc, {off}, {}, [&](const OcrRun::Report& r) { report = r; });
  ASSERT_TRUE(report);
  EXPECT_EQ(report->failed, std::optional<std::string>(OcrRun::kUnsavedChanges));
  EXPECT_TRUE(report->pages.empty());
  EXPECT_FALSE(Ocr::running(*doc));

  // A sheet turned in the window but not saved: the user is asked to save first, and no run starts.
  doc->call("window.quova.rotatePages([0], 90)");
  std::vector<Json> turned;
  ASSERT_TRUE(test::runUntil([&] {
    turned = OcrRun::sheetRecords(ask(*doc, OcrRun::kCandidatesScoped, Json{{"s", "all"}}));
    return turned.size() == 1 && json::integer(turned[0], "rotate") == 90;
  }, 20));
  report.reset();
  OcrStderr refusal(dir / "stderr-turned.txt");
  Ocr::run(*doc, turned, {}, [&](const OcrRun::Report& r) { report = r; });
  const std::string refused = refusal.text();
  refusal.restore();
  ASSERT_TRUE(report);
  EXPECT_EQ(report->failed, std::optional<std::string>(OcrRun::kUnsavedChanges));
  EXPECT_FALSE(Ocr::running(*doc));
  EXPECT_NE(refused.find("[ocr] Save the document first: The sheets were changed (moved, turned, cropped or replaced)"),
            std::string::npos)
      << refused;

  // An empty sidecar answer leaves the stored one as it is.
  Ocr::writeSidecar(scan, "");
  EXPECT_EQ(ocrFileText(sidecar), stored);

  // Opened again, the engine holds the stored words before the sheets are read.
  test::closeDialogs();
  doc->close();
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().empty(); }, 10));
  doc.reset();
  auto again = openScan();
  ASSERT_TRUE(again);
  Json words = ask(*again, "return window.quova.ocr.words('0').map((w) => w.text)");
  ASSERT_TRUE(words.is_array()) << words.dump();
  EXPECT_EQ(static_cast<long long>(words.size()), read) << words.dump();
  EXPECT_NE(words.dump().find("KITCHEN"), std::string::npos) << words.dump();
}

TEST_F(OcrWindow, TheMenuDialogWritesTheTextLayerSavesTheFileAndFindFindsAWord) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  auto doc = openScan();
  ASSERT_TRUE(doc);
  delegate->menus().refresh();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));

  // Document ▸ Recognize Text (OCR)…, with the pointer.
  OcrDialog* dialog = nullptr;
  for (int attempt = 0; attempt < 3 && !dialog; attempt++) {
    GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "Document");
    ASSERT_NE(menu, nullptr);
    GtkWidget* item = test::menuItem(menu, "Recognize Text (OCR)\u2026");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(test::runUntil([&] { return gtk_widget_get_sensitive(item); }, 10));
    gtk_widget_grab_focus(item);
    test::pump(0.5);
    if (attempt == 0) WidgetCapture::savePng(*Glib::wrap(menu), ocrCaptures() / "ocr-document-menu.png");
    test::clickWidget(input, *Glib::wrap(item));
    test::runUntil([&] { return (dialog = OcrDialog::shownOn(*doc)) != nullptr; }, 10);
  }
  ASSERT_NE(dialog, nullptr) << "the menu item opened the dialog";
  ASSERT_TRUE(test::runUntil([&] { return dialog->window().is_active(); }, 10));
  EXPECT_EQ(dialog->untextedButton().get_label(), "Sheets without text (1)");
  EXPECT_TRUE(dialog->untextedButton().get_active());
  EXPECT_EQ(dialog->thisSheetButton().get_label(), "This sheet (Sheet 1)");
  EXPECT_EQ(dialog->allButton().get_label(), "All 1 sheets");
  EXPECT_FALSE(dialog->embedBox().get_active());
  EXPECT_TRUE(dialog->keepBox().get_active());

  // "Also write an invisible text layer", ticked with the pointer (again when a loaded machine lost the press).
  test::pump(0.5);
  for (int attempt = 0; attempt < 3 && !dialog->embedBox().get_active(); attempt++) {
    test::clickWidget(input, dialog->embedBox());
    test::runUntil([&] { return dialog->embedBox().get_active(); }, 3);
  }
  ASSERT_TRUE(dialog->embedBox().get_active());
  test::pump(0.3);
  WidgetCapture::savePng(dialog->window(), ocrCaptures() / "ocr-dialog.png");

  test::pump(0.7);  // past the double-click time of the last click
  bool panelSeen = false;
  for (int attempt = 0; attempt < 3 && OcrDialog::shownOn(*doc); attempt++) {
    test::clickWidget(input, dialog->recognizeButton());
    test::runUntil([&] { return !OcrDialog::shownOn(*doc); }, 3);
  }
  ASSERT_EQ(OcrDialog::shownOn(*doc), nullptr) << "Recognize Text was pressed";
  if (OcrProgress* panel = Ocr::progressOf(*doc)) {
    panelSeen = true;
    test::runUntil([&] { return panel->window().get_width() > 0; }, 3);
    test::pump(0.3);
    if (Ocr::progressOf(*doc) == panel) WidgetCapture::savePng(panel->window(), ocrCaptures() / "ocr-progress.png");
  }
  EXPECT_TRUE(panelSeen || !Ocr::running(*doc));

  // "Text recognized", after the save.
  Gtk::MessageDialog* closing = nullptr;
  ASSERT_TRUE(test::runUntil([&] {
    for (auto* d : test::dialogs())
      if (test::title(d) == "Text recognized") closing = d;
    return closing != nullptr;
  }, 120));
  EXPECT_EQ(Ocr::progressOf(*doc), nullptr) << "the panel closes before the message";
  const std::string text = test::detail(closing);
  EXPECT_TRUE(text.starts_with("Found ")) << text;
  EXPECT_NE(text.find(" on 1 sheet. Search and text selection use them now. The words were written into the file as "
                      "invisible text, and it was saved."),
            std::string::npos)
      << text;
  test::pump(0.3);
  WidgetCapture::savePng(*closing, ocrCaptures() / "ocr-recognized.png");
  EXPECT_FALSE(doc->isDirty());
  test::closeDialogs();

  auto pdftotext = test::commandOutput("pdftotext '" + scan.string() + "' -");
  ASSERT_TRUE(pdftotext);
  for (const char* word : {"KITCHEN", "DOOR", "STAIR"}) EXPECT_NE(pdftotext->find(word), std::string::npos) << *pdftotext;

  // Ctrl+F, STAIR and Return: one hit on the scanned sheet.
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  test::pump(0.2);
  auto& sidebar = doc->sidebar();
  auto chord = [](std::initializer_list<unsigned long> keys) {
    test::XTest::get().chord(keys);
    test::pump(0.05);
  };
  for (int attempt = 0; attempt < 3; attempt++) {
    chord({GDK_KEY_Control_L, GDK_KEY_f});
    if (test::runUntil([&] {
          auto* focus = doc->window().get_focus();
          return focus && (focus == &sidebar.filter() || focus->is_ancestor(sidebar.filter()));
        }, 5))
      break;
  }
  for (auto key : {GDK_KEY_s, GDK_KEY_t, GDK_KEY_a, GDK_KEY_i, GDK_KEY_r}) chord({GDK_KEY_Shift_L, static_cast<unsigned long>(key)});
  ASSERT_TRUE(test::runUntil([&] { return sidebar.filter().get_text() == "STAIR"; }, 10)) << sidebar.filter().get_text();
  chord({GDK_KEY_Return});
  EXPECT_TRUE(test::runUntil([&] { return doc->search().counter().get_text() == "1"; }, 30)) << doc->search().counter().get_text();
}

TEST_F(OcrWindow, CancelStopsTheRunAfterThePartBeingReadAndWritesNoTextLayer) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  auto doc = openScan();
  ASSERT_TRUE(doc);
  auto pages = OcrRun::sheetRecords(ask(*doc, OcrRun::kCandidatesUntexted));
  ASSERT_EQ(pages.size(), 1u);
  const auto before = fs::last_write_time(scan);

  // The one sheet many times over: Cancel, pressed while one is read, leaves the others unread. A warm
  // recognizer reads a sheet quickly, so there are enough of them for Cancel to land; the panel goes with
  // the run, so it is looked up again rather than held.
  constexpr std::size_t kOcrCancelSheets = 40;
  std::optional<OcrRun::Report> report;
  Ocr::run(*doc, std::vector<Json>(kOcrCancelSheets, pages[0]), {.embed = true},
           [&](const OcrRun::Report& r) { report = r; });
  OcrProgress* panel = Ocr::progressOf(*doc);
  ASSERT_NE(panel, nullptr) << "the panel shows at once";
  auto panelLive = [&] { return !report && Ocr::progressOf(*doc) == panel; };
  ASSERT_TRUE(test::runUntil([&] {
    return !panelLive() || (panel->window().is_active() && panel->cancelButton().get_width() > 0);
  }, 10));
  ASSERT_TRUE(panelLive()) << "the machine read every sheet before Cancel could be pressed";
  EXPECT_TRUE(panel->label().get_text().raw().starts_with("Reading Sheet 1 (")) << panel->label().get_text();
  EXPECT_TRUE(panel->label().get_text().raw().ends_with(" of " + std::to_string(kOcrCancelSheets) + ")\u2026"))
      << panel->label().get_text();
  for (int attempt = 0; attempt < 3 && panelLive() && panel->cancelButton().get_sensitive(); attempt++) {
    test::clickWidget(input, panel->cancelButton());
    test::runUntil([&] { return !panelLive() || !panel->cancelButton().get_sensitive(); }, 3);
  }
  // The run may already have ended with the part being read; while it goes, the panel says it stops.
  if (panelLive()) {
    EXPECT_EQ(panel->label().get_text(), "Stopping after this part of the sheet\u2026");
  }

  Gtk::MessageDialog* closing = nullptr;
  ASSERT_TRUE(test::runUntil([&] {
    for (auto* d : test::dialogs())
      if (test::title(d) == "Text recognition stopped") closing = d;
    return closing != nullptr;
  }, 120));
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->cancelled);
  EXPECT_LT(report->pages.size(), kOcrCancelSheets) << "no sheet is started after Cancel";
  EXPECT_NE(test::detail(closing).find("\n\nStopped before the last sheets; run it again for those."), std::string::npos)
      << test::detail(closing);
  EXPECT_EQ(test::detail(closing).find("invisible text"), std::string::npos);
  EXPECT_EQ(Ocr::progressOf(*doc), nullptr);
  EXPECT_FALSE(Ocr::running(*doc));
  EXPECT_EQ(fs::last_write_time(scan), before) << "no text layer and no save";
  EXPECT_FALSE(doc->isDirty());
  // The sidecar holds the words of a sheet that finished; none is written for no words.
  EXPECT_EQ(fs::exists(Ocr::sidecarPath(scan)), !report->pages.empty());
}

TEST_F(OcrWindow, ShowRecognizedTextDrawsTheWordBoxesADoubleClickCorrectsAWordAndTheWordsAreTheSheetsText) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  auto doc = openScan();
  ASSERT_TRUE(doc);
  delegate->menus().refresh();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));

  // The scan's words where they are inked, as a run hands them over, with DOOR misread as DOR.
  Json read = Json::parse(ocrFileText(fs::path(QUOVA_BINARY_DIR) / "ocr-scans" / "words.json"), nullptr, false);
  ASSERT_TRUE(read.is_object() && read["scan.pdf"].is_array());
  Json words = read["scan.pdf"];
  Json texts = Json::array();
  for (auto& w : words) {
    if (w["text"] == "DOOR") w["text"] = "DOR";
    texts.push_back(w["text"]);
  }
  ASSERT_EQ(texts, Json::array({"A-101  FLOOR PLAN", "DOR", "KITCHEN", "STAIR", "NORTH"}));
  ASSERT_EQ(ask(*doc, OcrRun::kSetWords, Json{{"s", "0"}, {"w", words}, {"o", Json::object()}}), Json(5));

  // The sheet's selectable text is its words.
  const std::string spans =
      "JSON.stringify([...document.querySelectorAll('.sheet')[0].querySelectorAll('.text-layer span')].map((s) => s.textContent))";
  EXPECT_TRUE(test::runUntil([&] { return test::evaluate(*doc, spans) == texts; }, 20))
      << test::evaluate(*doc, spans).value_or(Json()).dump();

  // View ▸ Show Recognized Text, with the pointer: a box on each word, and the item checked.
  const std::string boxes = "JSON.stringify([document.querySelectorAll('.sheet svg .ocr-word').length])";
  auto chooseShowRecognized = [&] {
    for (int attempt = 0; attempt < 3; attempt++) {
      const bool before = Ocr::reviewing(*doc);
      GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "View");
      ASSERT_NE(menu, nullptr);
      GtkWidget* item = test::menuItem(menu, "Show Recognized Text");
      ASSERT_NE(item, nullptr);
      ASSERT_TRUE(test::runUntil([&] { return gtk_widget_get_sensitive(item); }, 10));
      if (!before && attempt == 0) {
        gtk_widget_grab_focus(item);
        test::pump(0.5);
        WidgetCapture::savePng(*Glib::wrap(menu), ocrCaptures() / "ocr-view-menu.png");
      }
      test::clickWidget(input, *Glib::wrap(item));
      if (test::runUntil([&] { return Ocr::reviewing(*doc) != before; }, 5)) return;
      test::closeDialogs();
    }
  };
  auto checked = [&] {
    delegate->menus().refresh();
    auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(app->lookup_action("toggleRecognizedText"));
    bool on = false;
    if (action) action->get_state(on);
    return on;
  };
  chooseShowRecognized();
  ASSERT_TRUE(Ocr::reviewing(*doc));
  EXPECT_TRUE(test::runUntil([&] { return test::evaluate(*doc, boxes) == Json::array({5}); }, 20));
  EXPECT_EQ(ask(*doc, "return window.quova.ocr.overlayShown()"), Json(true));
  EXPECT_TRUE(checked());
  test::pump(0.5);
  // A picture for a look; a window the compositor has not drawn yet gives none, which the test does not judge.
  (void)ScreenshotRun::capture(doc->window(), (ocrCaptures() / "ocr-overlay.png").string());

  // A double-click in the box of DOR opens the word's editor; what is typed there corrects it, and the
  // correction is kept beside the file.
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  const std::string editor = "JSON.stringify([!!document.querySelector('#mk-edittext input')])";
  for (int attempt = 0; attempt < 3 && test::evaluate(*doc, editor) != Json::array({true}); attempt++) {
    sheet.doubleClickEnd(156, 438);
    test::runUntil([&] { return test::evaluate(*doc, editor) == Json::array({true}); }, 5);
  }
  ASSERT_EQ(test::evaluate(*doc, editor), Json::array({true})) << "the double-click opened the word's editor";
  for (auto key : {GDK_KEY_d, GDK_KEY_o, GDK_KEY_o, GDK_KEY_r}) test::XTest::get().chord({GDK_KEY_Shift_L, static_cast<unsigned long>(key)});
  test::XTest::get().chord({GDK_KEY_Return});
  ASSERT_TRUE(test::runUntil([&] {
    return ask(*doc, "return window.quova.ocr.words('0').map((w) => w.text)") ==
           Json::array({"A-101  FLOOR PLAN", "DOOR", "KITCHEN", "STAIR", "NORTH"});
  }, 20)) << ask(*doc, "return window.quova.ocr.words('0').map((w) => w.text)").dump();
  const fs::path sidecar = Ocr::sidecarPath(scan);
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(sidecar) && ocrFileText(sidecar).find("\"DOOR\"") != std::string::npos; }, 20))
      << "the correction was stored on ocrEdited";
  EXPECT_NE(ocrFileText(sidecar).find("\"corrections\":[{"), std::string::npos) << ocrFileText(sidecar);

  // Chosen again: the boxes go and the check mark with them.
  chooseShowRecognized();
  EXPECT_FALSE(Ocr::reviewing(*doc));
  EXPECT_TRUE(test::runUntil([&] { return test::evaluate(*doc, boxes) == Json::array({0}); }, 20));
  EXPECT_EQ(ask(*doc, "return window.quova.ocr.overlayShown()"), Json(false));
  EXPECT_FALSE(checked());
}

TEST_F(OcrWindow, AutomaticReadingReadsTheTitleBlockOfASheetWithoutTextQuietly) {
  Settings::setOcrAutomatic(true);
  OcrStderr err(dir / "stderr-auto.txt");
  auto doc = openScan();
  ASSERT_TRUE(doc);
  // The engine asks for the title block when the sheets open; the quiet run reads it and ends.
  const bool asked = test::runUntil([&] { return err.text().find("[ocr] reading") != std::string::npos; }, 60);
  const bool ended = asked && test::runUntil([&] { return !Ocr::running(*doc); }, 120);
  const std::string lines = err.text();
  err.restore();
  Settings::setOcrAutomatic(false);
  ASSERT_TRUE(ended) << lines;
  EXPECT_NE(lines.find("[ocr] reading 1 title block for sheet numbers"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("[ocr] sheet"), std::string::npos) << "a quiet run has no line per sheet: " << lines;
  EXPECT_TRUE(test::dialogs().empty()) << "a quiet run shows nothing";
  EXPECT_EQ(Ocr::progressOf(*doc), nullptr);
  EXPECT_EQ(ask(*doc, "return window.quova.ocr.auto()"), Json(true));

  // Switched off, a window opened afterwards tells its engine so.
  doc->close();
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().empty(); }, 10));
  doc.reset();
  auto off = openScan();
  ASSERT_TRUE(off);
  EXPECT_EQ(ask(*off, "return window.quova.ocr.auto()"), Json(false));
}
