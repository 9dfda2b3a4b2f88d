// The Print sheet in a real window of the application on a generated Arch D sheet labelled A-101, with
// the real engine composing its previews: Ctrl+P through the X server opens it; Letter and Custom are
// chosen in their lists and 50 typed into the percent field with the X server's pointer and keyboard;
// the status under the preview then names the sheet, its own size, the paper and the scale, and the
// preview shows the sheet on the paper. Quick changes compose one preview; a paper the printer does not
// list cannot be chosen; a range naming no sheet holds both output buttons. With no printer installed,
// every control the sheet turns off says why in its tooltip, the Printer list first.
#include <gtest/gtest.h>
#include <glib.h>
#include <gtk/gtkunixprint.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "app/devtools/AXAudit.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/print/DocPrint.hpp"
#include "app/print/PrintPreviewView.hpp"
#include "app/print/PrintSheet.hpp"
#include "platform/print/CupsPrinters.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

namespace fs = std::filesystem;

namespace quova {
namespace {

class PrintSheetWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    dir = fs::path(g_get_tmp_dir()) / ("quova-print-sheet-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    drawing = dir / "A101.pdf";
    const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/ui/print/make-print-sheets.mjs' archD 1 '" +
                             drawing.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
  }
  void TearDown() override {
    test::ShellTest::TearDown();
    fs::remove_all(dir);
  }

  std::shared_ptr<Doc> openDrawing() {
    start({drawing.string()});
    delegate->launch();
    if (delegate->docs().size() != 1) return nullptr;
    auto doc = delegate->docs()[0];
    if (!test::drawingRead(*doc, 1)) return nullptr;
    if (!test::runUntil([&] { return !doc->pages().empty() && json::str(doc->pages()[0], "label") == "A-101"; }, 20))
      return nullptr;
    doc->window().present();
    if (!test::runUntil([&] { return doc->window().is_active(); }, 10)) return nullptr;
    return doc;
  }

  // The Print sheet once it is shown with its first preview.
  PrintSheet* openWithCtrlP(Doc& doc) {
    gtk_widget_grab_focus(GTK_WIDGET(doc.web()));
    test::pump(0.2);
    test::XTest::get().chord({GDK_KEY_Control_L, GDK_KEY_p});
    if (!test::runUntil([&] { return doc.print().printSheet() && doc.print().printSheet()->window().get_visible(); }, 10))
      return nullptr;
    auto* sheet = doc.print().printSheet();
    if (!test::runUntil([&] { return sheet->previewsComposed() > 0; }, 60)) return nullptr;
    return sheet;
  }

  // The first visible label with this text inside `root`, popovers included.
  static Gtk::Label* labelIn(Gtk::Widget& root, const std::string& text) {
    std::function<Gtk::Label*(Gtk::Widget&)> find = [&](Gtk::Widget& w) -> Gtk::Label* {
      if (auto* label = dynamic_cast<Gtk::Label*>(&w); label && label->get_text().raw() == text && label->is_drawable())
        return label;
      for (auto* child = w.get_first_child(); child; child = child->get_next_sibling())
        if (auto* found = find(*child)) return found;
      return nullptr;
    };
    return find(root);
  }

  // Opens the list with a click and clicks the row titled `title`.
  static bool choose(test::Input& input, Gtk::DropDown& list, const std::string& title) {
    // A loaded machine can lose the click that opens the list: clicked again until its row shows.
    Gtk::Label* row = nullptr;
    if (!test::clickUntil(input, list, [&] { return (row = labelIn(list, title)) != nullptr && row->get_width() > 0; }))
      return false;
    test::pump(0.2);
    test::clickWidget(input, *row);
    return true;
  }

  // How far from white the texture is on average inside the rectangle (0 white to 255 black).
  static double inkIn(const WidgetCapture::Pixels& p, const graphene_rect_t& r) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(r.origin.y) + 2; y < static_cast<int>(r.origin.y + r.size.height) - 2; ++y)
      for (int x = static_cast<int>(r.origin.x) + 2; x < static_cast<int>(r.origin.x + r.size.width) - 2; ++x) {
        if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
        auto c = p.at(x, y);
        sum += 255 - (c.r + c.g + c.b) / 3.0;
        ++n;
      }
    return n ? sum / n : 0;
  }

  fs::path dir;
  fs::path drawing;
};

// The preview is a named picture from the moment the sheet shows, while its first page is still being
// composed, as well as once it holds a page or blank paper.
TEST(PrintPreview, IsNamedBeforeItsFirstPicture) {
  test::startGtk();
  PrintPreviewView view;
  EXPECT_EQ(axLabelOf(view), "Print preview");
  view.set({}, 0, 0);
  EXPECT_EQ(axLabelOf(view), "Print preview");
}

TEST_F(PrintSheetWindow, LetterAtFiftyPercentThroughRealInput) {
  ASSERT_TRUE(test::XTest::get().usable());
  // Remembered: Tabloid, fit, 80 %; the user changes all three.
  stored["printChoices"] = Json{{"", Json{{"paper", "tabloid"}, {"scale", "fit"}, {"percent", 80}}}};
  auto doc = openDrawing();
  ASSERT_TRUE(doc);
  auto* sheet = openWithCtrlP(*doc);
  ASSERT_NE(sheet, nullptr) << "Ctrl+P opens the Print sheet with a preview";
  EXPECT_EQ(sheet->window().get_transient_for(), &doc->window());
  EXPECT_EQ(sheet->currentButton().get_label(), "This sheet (A-101)");
  EXPECT_EQ(sheet->allButton().get_label(), "The 1 sheet");
  EXPECT_FALSE(sheet->percentField().get_sensitive()) << "fit leaves no percentage to type";
  EXPECT_FALSE(sheet->tileBox().get_sensitive());
  EXPECT_EQ(sheet->tileBox().get_tooltip_text(), "Tiling prints at Actual size or a Custom %.");

  test::Input input;
  ASSERT_TRUE(choose(input, sheet->paperChoice(), "Letter (8\u00BD \u00D7 11 in)"));
  ASSERT_TRUE(test::runUntil([&] { return sheet->choices().paper == "letter"; }, 5));
  ASSERT_TRUE(choose(input, sheet->scaleChoice(), "Custom"));
  ASSERT_TRUE(test::runUntil([&] { return sheet->choices().scale == PrintChoices::Scale::custom; }, 5));
  EXPECT_TRUE(sheet->percentField().get_sensitive());
  EXPECT_TRUE(sheet->tileBox().get_sensitive());
  // The remembered percentage first.
  ASSERT_TRUE(test::runUntil([&] { return sheet->statusText() == "A-101 \u00B7 36 \u00D7 24 in on Letter \u00B7 80%\n1 sheet"; }, 60))
      << sheet->statusText();

  const int before = sheet->previewsComposed();
  test::clickWidget(input, sheet->percentField());
  ASSERT_TRUE(test::runUntil([&] {
    auto* focus = sheet->window().get_focus();
    return focus && (focus == &sheet->percentField() || focus->is_ancestor(sheet->percentField()));
  }, 5));
  test::XTest::get().chord({GDK_KEY_Control_L, GDK_KEY_a});
  test::pump(0.05);
  for (auto key : {GDK_KEY_5, GDK_KEY_0}) input.type(static_cast<unsigned long>(key));
  ASSERT_TRUE(test::runUntil([&] { return sheet->choices().percent == 50; }, 5)) << sheet->percentField().get_text();

  const std::string want = "A-101 \u00B7 36 \u00D7 24 in on Letter \u00B7 50%\n1 sheet";
  ASSERT_TRUE(test::runUntil([&] { return sheet->statusText() == want; }, 60)) << sheet->statusText();
  test::pump(0.6);
  EXPECT_EQ(sheet->previewsComposed(), before + 1) << "the two keys typed compose one preview";

  // The preview shows the sheet: landscape Letter, the page at its own size cut off by the paper, and
  // the drawing's ink on the paper.
  auto& preview = sheet->preview();
  EXPECT_EQ(preview.paperWidth, 792);
  EXPECT_EQ(preview.paperHeight, 612);
  EXPECT_FALSE(preview.fit);
  ASSERT_TRUE(preview.picture());
  EXPECT_NEAR(preview.pageWidth(), 1296, 1) << "the copy's page at 50 %";
  auto texture = WidgetCapture::texture(preview);
  ASSERT_TRUE(texture);
  auto pixels = WidgetCapture::pixels(texture);
  ASSERT_TRUE(pixels);
  EXPECT_GT(inkIn(*pixels, preview.paperRect()), 8) << "the drawing shows on the paper";
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR"))
    WidgetCapture::savePng(sheet->window(), fs::path(captures) / "print-sheet-letter-50.png");

  // Its click now (a button's own activation clicks a moment later, after the copy may be in).
  g_signal_emit_by_name(sheet->cancelButton().gobj(), "clicked");
  EXPECT_TRUE(test::runUntil([&] { return doc->print().printSheet() == nullptr; }, 5)) << "Cancel closes the sheet";
}

TEST_F(PrintSheetWindow, QuickChangesComposeOnePreviewAndARangeOfNothingHoldsPrinting) {
  auto doc = openDrawing();
  ASSERT_TRUE(doc);
  ASSERT_TRUE(test::XTest::get().usable());
  auto* sheet = openWithCtrlP(*doc);
  ASSERT_NE(sheet, nullptr);

  // Three changes within a moment: one preview, of the last state.
  const int before = sheet->previewsComposed();
  sheet->scaleChoice().set_selected(1);
  sheet->rotateBox().set_active(!sheet->rotateBox().get_active());
  sheet->scaleChoice().set_selected(0);
  ASSERT_TRUE(test::runUntil([&] { return sheet->previewsComposed() > before; }, 60));
  test::pump(1.0);
  EXPECT_EQ(sheet->previewsComposed(), before + 1);

  // A paper row the printer does not list is disabled and is never chosen.
  const auto& papers = sheet->papers();
  ASSERT_EQ(papers.size(), 6u);
  EXPECT_EQ(papers[0].title, "Choose in the print dialog");
  for (std::size_t i = 0; i < papers.size(); ++i) {
    if (papers[i].enabled) continue;
    const auto chosen = sheet->paperChoice().get_selected();
    sheet->paperChoice().set_selected(static_cast<guint>(i));
    EXPECT_EQ(sheet->paperChoice().get_selected(), chosen) << papers[i].title;
  }

  // A range that names no sheet: both buttons held, with the note and the tooltip saying why.
  sheet->rangeButton().set_active(true);
  EXPECT_TRUE(sheet->rangeField().get_sensitive());
  sheet->rangeField().set_text("Z-999");
  EXPECT_FALSE(sheet->printButton().get_sensitive());
  EXPECT_FALSE(sheet->pdfButton().get_sensitive());
  EXPECT_EQ(sheet->printButton().get_tooltip_text(), "Nothing to print: choose sheets or fix the range.");
  EXPECT_EQ(sheet->noteText(), "The range names no sheet: use sheet numbers (1-3, 7) or sheet names (A-101).");
  ASSERT_TRUE(test::runUntil([&] { return sheet->statusText() == "No sheets"; }, 10));
  EXPECT_FALSE(sheet->preview().picture()) << "blank paper";
  sheet->rangeField().set_text("a-101");
  EXPECT_TRUE(sheet->printButton().get_sensitive());
  EXPECT_TRUE(sheet->pdfButton().get_sensitive());
  EXPECT_EQ(sheet->noteText(), "");

  // Copies show in the status; the field keeps to 1…999.
  sheet->copiesField().set_value(3);
  ASSERT_TRUE(test::runUntil([&] { return sheet->statusText().ends_with("\n1 sheet \u00B7 3 copies"); }, 60)) << sheet->statusText();
  sheet->copiesField().set_value(5000);
  EXPECT_EQ(sheet->copiesField().get_value_as_int(), 999);

  // Ctrl+P again while the sheet is open opens no second one.
  auto* same = doc->print().printSheet();
  doc->print().showPrintSheet();
  EXPECT_EQ(doc->print().printSheet(), same);
  sheet->close();
  EXPECT_TRUE(test::runUntil([&] { return doc->print().printSheet() == nullptr; }, 5));
}

TEST_F(PrintSheetWindow, WithNoPrinterInstalledEveryDisabledControlSaysWhy) {
  if (!CupsPrinters::list().names.empty()) GTEST_SKIP() << "a printer is installed on this machine";
  auto doc = openDrawing();
  ASSERT_TRUE(doc);
  ASSERT_TRUE(test::XTest::get().usable());
  auto* sheet = openWithCtrlP(*doc);
  ASSERT_NE(sheet, nullptr);

  auto& printer = sheet->printerChoice();
  EXPECT_FALSE(printer.get_sensitive());
  EXPECT_EQ(printer.get_tooltip_text().raw(), std::string(PrintSheetForm::noPrinterTooltip));
  auto* shown = dynamic_cast<Gtk::StringObject*>(printer.get_selected_item().get());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->get_string(), "No printer installed (Save as PDF in the next dialog)");

  // The audit of the whole sheet in states that turn different controls off.
  struct State {
    const char* name;
    std::function<void()> apply;
    std::vector<Gtk::Widget*> off;  // among those the state turns off
  };
  const std::vector<State> states = {
      {"as opened (fit, no image)", [] {},
       {&printer, &sheet->rangeField(), &sheet->percentField(), &sheet->tileBox(), &sheet->resolutionChoice(),
        &sheet->formsBox()}},
      {"a range that names no sheet", [&] {
         sheet->rangeButton().set_active(true);
         sheet->rangeField().set_text("Z-999");
       },
       {&printer, &sheet->printButton(), &sheet->pdfButton()}},
      {"custom scale, print as image", [&] {
         sheet->rangeField().set_text("A-101");
         sheet->scaleChoice().set_selected(2);
         sheet->rasterBox().set_active(true);
       },
       {&printer}},
  };
  for (const auto& state : states) {
    state.apply();
    for (auto* control : state.off) EXPECT_FALSE(control->get_sensitive()) << state.name;
    testing::internal::CaptureStderr();
    const auto lines = AXAudit::dialog("print", sheet->window());
    testing::internal::GetCapturedStderr();
    std::string withoutTip;
    for (const auto& line : lines)
      if (line.starts_with("[dialog-ax] print disabled without tip")) withoutTip += line + "\n";
    EXPECT_EQ(withoutTip, "[dialog-ax] print disabled without tip 0\n") << state.name;
  }
  EXPECT_TRUE(sheet->percentField().get_sensitive());
  EXPECT_TRUE(sheet->resolutionChoice().get_sensitive());
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR"))
    // Once the sheet has been laid out again after the changes above.
    test::capturePng(sheet->window(), fs::path(captures) / "print-sheet-no-printer.png");
  sheet->close();
  EXPECT_TRUE(test::runUntil([&] { return doc->print().printSheet() == nullptr; }, 5));
}

TEST_F(PrintSheetWindow, PrintComposesTheCopyAndHandsItToThePrintDialog) {
  // No print server here: GTK looks among its file printer only.
  g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
  auto doc = openDrawing();
  ASSERT_TRUE(doc);
  ASSERT_TRUE(test::XTest::get().usable());
  auto* sheet = openWithCtrlP(*doc);
  ASSERT_NE(sheet, nullptr);
  test::Input input;
  // The sheet tells what it composes while it does (unless it is already done and closed).
  std::weak_ptr<PrintSheet> shown = sheet->weak_from_this();
  test::clickWidget(input, sheet->printButton());
  if (auto still = shown.lock(); still && doc->print().composer().busy())
    EXPECT_TRUE(still->statusText().starts_with("Composing 1 sheet\u2026")) << still->statusText();
  GtkWidget* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] {
    for (auto* w : Gtk::Window::list_toplevels())
      if (GTK_IS_PRINT_UNIX_DIALOG(w->gobj()) && w->get_visible()) dialog = GTK_WIDGET(w->gobj());
    return dialog != nullptr;
  }, 60)) << "the print dialog shows the composed copy";
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(doc->window().gobj()));
  EXPECT_EQ(doc->print().printSheet(), nullptr) << "the Print sheet has closed";
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  test::pump(0.5);
  EXPECT_TRUE(stored.contains("printChoices")) << "the choices are remembered for the printer";
}

// The save dialog shown for Print as PDF…, once it is up.
GtkFileChooser* printSheetTestChooser() {
  for (auto* w : Gtk::Window::list_toplevels())
    if (GTK_IS_FILE_CHOOSER(w->gobj()) && w->get_visible()) return GTK_FILE_CHOOSER(w->gobj());
  return nullptr;
}

TEST_F(PrintSheetWindow, PrintAsPdfWritesTheCopyAndNeverOverTheDocument) {
  g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
  auto doc = openDrawing();
  ASSERT_TRUE(doc);
  ASSERT_TRUE(test::XTest::get().usable());
  auto* sheet = openWithCtrlP(*doc);
  ASSERT_NE(sheet, nullptr);
  test::Input input;
  auto answer = [&](const fs::path& file) {
    GtkFileChooser* chooser = nullptr;
    if (!test::clickUntil(input, sheet->pdfButton(), [&] { return (chooser = printSheetTestChooser()) != nullptr; }))
      return false;
    if (!test::chooseInDialog(chooser, file)) return false;
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    return true;
  };

  // The open document itself is refused, and stays as it was.
  const auto before = fs::file_size(drawing);
  ASSERT_TRUE(answer(drawing));
  // The save dialog's own question first: the user says Replace.
  ASSERT_TRUE(test::runUntil([] { return test::oneDialog() != nullptr; }, 10));
  ASSERT_NE(test::title(test::oneDialog()).find("already exists"), std::string::npos) << test::title(test::oneDialog());
  test::oneDialog()->response(Gtk::ResponseType::ACCEPT);
  ASSERT_TRUE(test::runUntil([] {
    auto* d = test::oneDialog();
    return d && test::title(d) == "Couldn't print as PDF";
  }, 10)) << "the refusal is shown";
  EXPECT_EQ(test::title(test::oneDialog()), "Couldn't print as PDF");
  test::closeDialogs();
  EXPECT_EQ(fs::file_size(drawing), before);
  ASSERT_NE(doc->print().printSheet(), nullptr) << "the sheet stays to choose again";

  const fs::path out = dir / "A101 print.pdf";
  ASSERT_TRUE(answer(out));
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(out) && doc->print().printSheet() == nullptr; }, 60));
  ASSERT_TRUE(test::runUntil([&] {
    auto info = test::commandOutput("pdfinfo '" + out.string() + "' 2>/dev/null");
    return info && info->find("Pages:           1") != std::string::npos;
  }, 30)) << "one page: the one sheet";
}

TEST_F(PrintSheetWindow, CancelWhilePrintingAsPdfLeavesTheFileAsItWasAndAPrintReplacesItWhole) {
  g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
  auto doc = openDrawing();
  ASSERT_TRUE(doc);
  ASSERT_TRUE(test::XTest::get().usable());
  test::Input input;
  const fs::path out = dir / "A101 print.pdf";
  {
    std::ofstream old(out, std::ios::binary);
    old << "the earlier copy";
  }
  // Chooses `out` in the save dialog and answers its question whether to replace it.
  auto chooseOut = [&](PrintSheet& sheet) {
    if (!test::runUntil([&] { return sheet.pdfButton().get_mapped() && sheet.pdfButton().is_sensitive(); }, 20)) return false;
    test::pump(0.3);
    GtkFileChooser* chooser = nullptr;
    if (!test::clickUntil(input, sheet.pdfButton(), [&] { return (chooser = printSheetTestChooser()) != nullptr; }))
      return false;
    auto target = Gio::File::create_for_path(out.string());
    gtk_file_chooser_set_file(chooser, target->gobj(), nullptr);
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    if (!test::runUntil([] { return test::oneDialog() != nullptr; }, 20)) return false;
    test::oneDialog()->response(Gtk::ResponseType::ACCEPT);
    return true;
  };
  auto partsLeft = [&] {
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().filename().string().ends_with(".part")) return true;
    return false;
  };

  auto* sheet = openWithCtrlP(*doc);
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(chooseOut(*sheet));
  // Cancel while the copy is composed.
  ASSERT_TRUE(test::runUntil([&] { return doc->print().composer().busy(); }, 10)) << "the copy is being composed";
  // Its click now (a button's own activation clicks a moment later, after the copy may be in).
  g_signal_emit_by_name(sheet->cancelButton().gobj(), "clicked");
  ASSERT_TRUE(test::runUntil([&] { return !doc->print().composer().busy() && doc->print().printSheet() == nullptr; }, 60));
  test::pump(0.5);
  std::ifstream in(out, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the earlier copy") << "nothing was written";
  EXPECT_FALSE(partsLeft());

  // The sheet again (from the menu's command this time), and the copy printed over the file.
  doc->print().showPrintSheet(std::nullopt);
  ASSERT_TRUE(test::runUntil([&] { return (sheet = doc->print().printSheet()) && sheet->previewsComposed() > 0; }, 60));
  ASSERT_TRUE(chooseOut(*sheet));
  ASSERT_TRUE(test::runUntil([&] {
    auto info = test::commandOutput("pdfinfo '" + out.string() + "' 2>/dev/null");
    return info && info->find("Pages:           1") != std::string::npos;
  }, 60)) << "the copy replaced the file";
  EXPECT_FALSE(partsLeft()) << "the copy was written beside the file and renamed over it";
}

}  // namespace
}  // namespace quova
