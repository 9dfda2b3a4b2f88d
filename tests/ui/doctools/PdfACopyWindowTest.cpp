// File ▸ Export PDF/A-2b Copy… in a real document window with the real engine, worked with the X
// server's pointer and keyboard: on a drawing with Helvetica and Arial text that is not embedded, a
// markup, a script run on opening, a link that starts a program and an attached file, the check
// reports what the copy changes and Save As… writes it under a name typed in the save panel, a copy
// that passes the archive's structural checks and whose text still reads; keeping attachments makes
// a part 3 copy that keeps the file; the drawing's own file is refused as the target; a font with no
// substitute refuses the copy and names the font.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>

#include "app/doctools/ChoicesSaveDialog.hpp"
#include "app/doctools/PdfASheet.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Every widget under `root` (itself included) whose GType is named `type`, in tree order.
void pdfaWidgetsOfType(Gtk::Widget& root, const char* type, std::vector<Gtk::Widget*>& out) {
  if (std::string(G_OBJECT_TYPE_NAME(root.gobj())) == type) out.push_back(&root);
  for (auto* c = root.get_first_child(); c; c = c->get_next_sibling()) pdfaWidgetsOfType(*c, type, out);
}

std::string pdfaRun(const std::string& command) { return test::commandOutput(command).value_or("<failed>"); }

// The visible window (other than `except`) that shows a label of this text, if any.
Gtk::Window* pdfaWindowShowing(const std::string& text, Gtk::Window* except) {
  for (auto* w : Gtk::Window::list_toplevels())
    if (w != except && w->get_visible() && test::labelOf(GTK_WIDGET(w->gobj()), text)) return w;
  return nullptr;
}

class PdfACopyWindow : public test::ShellTest {
 protected:
  void TearDown() override {
    if (auto* shown = PageToolSheet::current()) shown->close();
    test::pump(0.1);
    test::ShellTest::TearDown();
  }
  std::shared_ptr<Doc> open(const std::string& fixture) {
    fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "tests/fixtures" / fixture, drawing());
    original = fs::file_size(drawing());
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, drawing());
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() == 1 && doc->isReady(); }, 60));
    doc->window().present();
    return doc;
  }
  PdfASheet* shown() { return dynamic_cast<PdfASheet*>(PageToolSheet::current()); }
  // The check's report, once the check has ended and the dialog is active again.
  void waitForReport(PdfASheet& sheet) {
    ASSERT_TRUE(test::runUntil([&] { return !sheet.checking() && sheet.checkButton().is_sensitive(); }, 60)) << sheet.result().get_text();
    ASSERT_TRUE(test::runUntil([&] { return sheet.window().is_active(); }, 10));
    test::pump(0.5);
  }
  // Save As…, the name typed over the proposed one with the keyboard, then Save.
  void saveAs(test::Input& input, PdfASheet& sheet, const std::string& name) {
    test::clickWidget(input, sheet.saveAsButton());
    ChoicesSaveDialog* save = nullptr;
    ASSERT_TRUE(test::runUntil([&] { return (save = ChoicesSaveDialog::shown()) && save->saveButton().get_width() > 0 && save->window().is_active(); }, 10));
    test::pump(0.3);
    EXPECT_EQ(std::string(save->chooser().get_current_name()), "Plans PDF-A.pdf");
    std::vector<Gtk::Widget*> texts;
    pdfaWidgetsOfType(save->window(), "GtkText", texts);
    std::erase_if(texts, [](Gtk::Widget* w) { return !w->get_mapped() || !w->is_sensitive(); });
    ASSERT_FALSE(texts.empty()) << "the save panel's name field";
    test::clickWidget(input, *texts.front());
    input.type(XK_End);
    for (int i = 0; i < 20; ++i) input.type(XK_BackSpace);
    for (char c : name) {
      input.type(c == ' ' ? XK_space : static_cast<unsigned long>(c));
      test::pump(0.02);
    }
    ASSERT_TRUE(test::runUntil([&] { return std::string(save->chooser().get_current_name()) == name; }, 5)) << save->chooser().get_current_name();
    test::clickWidget(input, save->saveButton());
  }
  void capture(Gtk::Widget& widget, const std::string& name) {
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (!captures) return;
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name)) << name;
  }
  // The problems the structural checks find in the copy (none when it passes), and its text.
  std::string problems(const fs::path& file, int part) {
    return pdfaRun("node '" QUOVA_SOURCE_DIR "/engine/test/pdfaChecks.mjs' '" + file.string() + "' " + std::to_string(part) + " 2>&1");
  }
  fs::path drawing() const { return folder.path() / "Plans.pdf"; }
  test::TempFolder folder{"quova-pdfa"};
  std::uintmax_t original = 0;
};

TEST_F(PdfACopyWindow, TheMenuItemOpensTheDialogWhoseCheckReportsAndSaveAsWritesASoundArchiveCopyUnderATypedName) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  auto doc = open("pdfa-mixed.pdf");
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  ASSERT_TRUE(test::runUntil([&] {
    delegate->menus().refresh();
    return delegate->menus().bar()->enabled("exportPdfA");
  }, 20));
  GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "File");
  ASSERT_NE(menu, nullptr);
  GtkWidget* item = test::menuItem(menu, "Export PDF/A-2b Copy\u2026");
  ASSERT_NE(item, nullptr);
  test::clickWidget(input, *Glib::wrap(item));
  ASSERT_TRUE(test::runUntil([&] { return shown() != nullptr; }, 10)) << "the dialog opens";
  auto* sheet = shown();
  EXPECT_FALSE(sheet->keep().get_active()) << "attachments are dropped unless asked";
  waitForReport(*sheet);

  EXPECT_TRUE(sheet->ready());
  EXPECT_TRUE(std::string(sheet->result().get_text()).starts_with("Ready: PDF/A-2b, ")) << sheet->result().get_text();
  EXPECT_EQ(std::string(sheet->detail().get_text()),
            "Fonts embedded: Helvetica (as LiberationSans-Regular), Arial (as LiberationSans-Regular)\n"
            "Markups flattened into the sheets: 1\n"
            "Notes given an icon: 1\n"
            "Links dropped: 1 \u2014 a link that starts a program on sheet 1\n"
            "Attachments dropped: door schedule.txt\n"
            "Scripts and actions removed: 2\n"
            "Hidden annotations dropped: 1");
  EXPECT_TRUE(sheet->saveAsButton().is_sensitive());
  EXPECT_TRUE(sheet->saveAsButton().has_css_class("suggested-action")) << "Return saves once the check is ready";
  capture(sheet->window(), "pdfa-checked.png");

  saveAs(input, *sheet, "archive copy.pdf");
  const fs::path written = folder.path() / "archive copy.pdf";
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(written) && PageToolSheet::current() == nullptr; }, 30));
  EXPECT_EQ(problems(written, 2), "");
  const std::string text = pdfaRun("pdftotext '" + written.string() + "' -");
  EXPECT_NE(text.find("Sheet A-101 First Floor Plan"), std::string::npos) << text;
  EXPECT_NE(text.find("General notes in Arial"), std::string::npos) << text;
  EXPECT_EQ(fs::file_size(drawing()), original) << "the open document is not changed";
}

TEST_F(PdfACopyWindow, KeepingAttachmentsAsksForANewCheckAndMakesAPart3CopyWhileTheDrawingsOwnFileIsRefused) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = open("pdfa-mixed.pdf");
  auto opened = PdfASheet::open(*doc);
  ASSERT_TRUE(test::runUntil([&] { return opened->window().is_active() && opened->checkButton().get_width() > 0; }, 10));
  waitForReport(*opened);
  ASSERT_TRUE(opened->ready());

  ASSERT_TRUE(test::clickUntil(input, opened->keep(), [&] { return opened->keep().get_active(); }));
  EXPECT_FALSE(opened->ready());
  EXPECT_FALSE(opened->saveAsButton().is_sensitive());
  EXPECT_EQ(std::string(opened->result().get_text()), "Not checked yet");
  EXPECT_EQ(std::string(opened->detail().get_text()), "");
  test::clickWidget(input, opened->checkButton());
  waitForReport(*opened);
  EXPECT_TRUE(std::string(opened->result().get_text()).starts_with("Ready: PDF/A-3b, ")) << opened->result().get_text();
  EXPECT_NE(std::string(opened->detail().get_text()).find("Attachments kept (PDF/A-3): door schedule.txt"), std::string::npos)
      << opened->detail().get_text();

  // The drawing's own file: "Choose another name", and the dialog stays.
  test::clickWidget(input, opened->saveAsButton());
  ChoicesSaveDialog* save = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (save = ChoicesSaveDialog::shown()) && save->saveButton().get_width() > 0 && save->window().is_active(); }, 10));
  save->chooser().set_current_name("Plans.pdf");
  test::pump(0.3);
  test::clickWidget(input, save->saveButton());
  Gtk::Window* alert = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (alert = pdfaWindowShowing("Choose another name", &opened->window())) != nullptr; }, 10));
  EXPECT_NE(test::labelOf(GTK_WIDGET(alert->gobj()), "The PDF/A copy can't replace the open document."), nullptr);
  alert->close();
  EXPECT_EQ(fs::file_size(drawing()), original);
  EXPECT_EQ(PageToolSheet::current(), opened.get()) << "the dialog stays";
  ASSERT_TRUE(test::runUntil([&] { return opened->window().is_active(); }, 10));
  test::pump(0.3);

  saveAs(input, *opened, "record set.pdf");
  const fs::path written = folder.path() / "record set.pdf";
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(written) && PageToolSheet::current() == nullptr; }, 30));
  EXPECT_EQ(problems(written, 3), "");
  EXPECT_NE(pdfaRun("qpdf --list-attachments '" + written.string() + "'").find("door schedule.txt"), std::string::npos);
}

TEST_F(PdfACopyWindow, AFontWithNoSubstituteRefusesTheCopyNamingItAndSaveAsStaysDisabled) {
  auto doc = open("pdfa-futura.pdf");
  auto opened = PdfASheet::open(*doc);
  waitForReport(*opened);
  EXPECT_EQ(std::string(opened->result().get_text()), "Can't make a PDF/A copy");
  EXPECT_NE(std::string(opened->detail().get_text()).find("Futura-Medium"), std::string::npos) << opened->detail().get_text();
  EXPECT_FALSE(opened->ready());
  EXPECT_FALSE(opened->saveAsButton().is_sensitive());
  EXPECT_TRUE(opened->checkButton().has_css_class("suggested-action"));
  capture(opened->window(), "pdfa-refused.png");
}

}  // namespace
