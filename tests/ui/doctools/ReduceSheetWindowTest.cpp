// Reduce File Size in a real document window with the real engine, worked with the X server's pointer:
// on a drawing with a photo drawn at 600 dpi, a black-and-white scan and an unsaved markup, Check Size
// reports what the check would do; a changed option asks for a new check; Save As… writes the smaller
// file beside the drawing (the photo at 150 ppi as JPEG, the markup there, sound for qpdf) and leaves
// the drawing as it was; Replace writes the smaller file over the drawing, keeps the original in
// ".quova" and opens the drawing again; choosing the drawing's own file in the save panel asks that question too.
// Replace answered after the engine let the file's bytes go writes all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/commands/PopUpChoice.hpp"
#include "app/doctools/ChoicesSaveDialog.hpp"
#include "app/doctools/ReduceSheet.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "core/foundation/Json.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

std::string reduceRun(const std::string& command) { return test::commandOutput(command).value_or("<failed>"); }

// The visible window (other than `except`) that shows a label of this text, if any.
Gtk::Window* reduceWindowShowing(const std::string& text, Gtk::Window* except) {
  for (auto* w : Gtk::Window::list_toplevels())
    if (w != except && w->get_visible() && test::labelOf(GTK_WIDGET(w->gobj()), text)) return w;
  return nullptr;
}

const std::string replaceQuestion = "Replace \u201cPlans.pdf\u201d with the smaller file?";

// The text of every label below `root`, a line each.
std::string reduceLabelsOf(GtkWidget* root) {
  std::string text;
  for (GtkWidget* c = gtk_widget_get_first_child(root); c; c = gtk_widget_get_next_sibling(c)) {
    if (GTK_IS_LABEL(c)) text += std::string(gtk_label_get_label(GTK_LABEL(c))) + "\n";
    text += reduceLabelsOf(c);
  }
  return text;
}

class ReduceSheetWindow : public test::ShellTest {
 protected:
  std::shared_ptr<Doc> open(std::shared_ptr<Doc> doc = nullptr) {
    EXPECT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-photos.mjs' '" + drawing().string() + "' >/dev/null"));
    original = fs::file_size(drawing());
    if (!doc) doc = delegate->newDoc();
    delegate->openIn(*doc, drawing());
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() == 1 && doc->isReady(); }, 60));
    doc->window().present();
    return doc;
  }
  std::shared_ptr<ReduceSheet> show(Doc& doc) {
    auto sheet = ReduceSheet::make(doc);
    sheet->show();
    EXPECT_TRUE(test::runUntil([&] { return sheet->window().is_active() && sheet->checkButton().get_width() > 0; }, 10));
    return sheet;
  }
  // Check Size with a click, until the report is there.
  void check(test::Input& input, ReduceSheet& sheet) {
    test::clickWidget(input, sheet.checkButton());
    ASSERT_TRUE(test::runUntil([&] { return sheet.ready(); }, 60)) << sheet.result().get_text() << " " << sheet.detail().get_text();
    // The report's lines grow the dialog, and the progress panel may have held the keyboard: the buttons
    // are pressed once the dialog is laid out again and active.
    ASSERT_TRUE(test::runUntil([&] { return sheet.window().is_active(); }, 10));
    test::pump(0.5);
  }
  // The alert's button of this title, once the alert is active and laid out and so takes the pointer.
  GtkWidget* alertButton(ReduceSheet& sheet, Gtk::Window*& alert, const std::string& title) {
    if (!test::runUntil([&] { return (alert = reduceWindowShowing(replaceQuestion, &sheet.window())) != nullptr; }, 10)) return nullptr;
    GtkWidget* button = gtk_widget_get_parent(test::labelOf(GTK_WIDGET(alert->gobj()), title));
    if (!button || !test::runUntil([&] { return alert->is_active() && gtk_widget_get_width(button) > 0; }, 10)) return nullptr;
    test::pump(0.3);
    return button;
  }
  // Replace, answered in its question: the smaller file is the drawing, sound, opened again, and the
  // original is the backup in ".quova".
  void replaceAndExpectReplaced(test::Input& input, Doc& doc, ReduceSheet& sheet, const std::string& captureName) {
    test::clickWidget(input, sheet.replaceButton());
    Gtk::Window* alert = nullptr;
    GtkWidget* replace = alertButton(sheet, alert, "Replace");
    ASSERT_NE(replace, nullptr) << "the question of Replace";
    capture(*alert, captureName);
    // A loaded machine can lose the click: the question is answered once it is gone.
    ASSERT_TRUE(test::clickUntil(input, *Glib::wrap(replace), [&] { return !reduceWindowShowing(replaceQuestion, &sheet.window()); }))
        << "the question of Replace answered";
    ASSERT_TRUE(test::runUntil([&] { return fs::file_size(drawing()) < original && PageToolSheet::current() == nullptr; }, 30))
        << [&] {
          Gtk::Window* failed = reduceWindowShowing("Couldn't replace the file", nullptr);
          return failed ? "the replace failed: " + reduceLabelsOf(GTK_WIDGET(failed->gobj())) : std::string("the replace did not finish");
        }();
    ASSERT_TRUE(test::runUntil([&] { return doc.isReady() && doc.pageCount() == 1 && !doc.isDirty(); }, 30));
    EXPECT_EQ(reduceRun("qpdf --check '" + drawing().string() + "' >/dev/null 2>&1 && echo sound"), "sound\n");
    bool kept = false;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path() / ".quova", ec))
      if (entry.is_regular_file() && entry.path().filename().string().find("Plans") != std::string::npos && entry.file_size() == original)
        kept = true;
    EXPECT_TRUE(kept) << "the original is the backup in .quova";
  }
  void capture(Gtk::Widget& widget, const std::string& name) {
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (name.empty() || !captures) return;
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(widget, fs::path(captures) / name)) << name;
  }
  fs::path drawing() const { return folder.path() / "Plans.pdf"; }
  test::TempFolder folder{"quova-reduce"};
  std::uintmax_t original = 0;
};

TEST_F(ReduceSheetWindow, CheckSizeThenSaveAsWritesASmallerSoundCopyWithThePhotoAt150PpiAndTheMarkup) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = open();
  doc->call(R"(window.quova.applyEdits([{ op: 'put', markup: { id: 'c1', type: 'rect', page: 0, geometry: { rect: [100, 100, 300, 200] } } }]))");
  ASSERT_TRUE(test::runUntil([&] { return doc->mirror().markups().size() == 1; }, 10));
  auto sheet = show(*doc);

  // Nothing remembered: sharing, the custom pop-ups disabled on its values, nothing to save yet.
  EXPECT_EQ(sheet->pictures().selectedTitle(), "Good for sharing (150 dpi, JPEG 80)");
  EXPECT_EQ(sheet->customDpi().selectedTitle(), "150 dpi");
  EXPECT_EQ(sheet->customQuality().selectedTitle(), "JPEG 80");
  EXPECT_FALSE(sheet->customDpi().is_sensitive());
  EXPECT_TRUE(sheet->dedupe().get_active());
  EXPECT_FALSE(sheet->flatten().get_active());
  EXPECT_FALSE(sheet->saveAsButton().is_sensitive());
  EXPECT_FALSE(sheet->replaceButton().is_sensitive());
  EXPECT_TRUE(std::string(sheet->result().get_text()).starts_with("Before ")) << sheet->result().get_text();

  check(input, *sheet);
  const std::string detail = sheet->detail().get_text();
  EXPECT_NE(detail.find("% smaller"), std::string::npos) << detail;
  EXPECT_NE(detail.find("1 picture recompressed: "), std::string::npos) << detail;
  EXPECT_NE(detail.find("1 black-and-white scan recompressed: "), std::string::npos) << detail;
  EXPECT_NE(detail.find("1 image resampled"), std::string::npos) << detail;
  EXPECT_TRUE(detail.ends_with("1 markups checked")) << detail;
  EXPECT_NE(std::string(sheet->result().get_text()).find(" \u2192 After "), std::string::npos);
  EXPECT_TRUE(sheet->saveAsButton().is_sensitive());
  EXPECT_TRUE(sheet->replaceButton().is_sensitive());
  EXPECT_TRUE(sheet->saveAsButton().has_css_class("suggested-action")) << "Return saves once the check is ready";
  EXPECT_FALSE(sheet->checkButton().has_css_class("suggested-action"));
  EXPECT_EQ(stored["reduceOptions"], ReduceChoices::options({})) << "remembered when Check Size is pressed";
  capture(sheet->window(), "reduce-file-size-checked.png");

  // A changed option asks for a new check.
  test::clickWidget(input, sheet->thumbnails());
  ASSERT_TRUE(test::runUntil([&] { return !sheet->thumbnails().get_active(); }, 5));
  EXPECT_FALSE(sheet->ready());
  EXPECT_FALSE(sheet->saveAsButton().is_sensitive());
  EXPECT_EQ(std::string(sheet->detail().get_text()), "");
  EXPECT_TRUE(std::string(sheet->result().get_text()).starts_with("Before ")) << sheet->result().get_text();
  check(input, *sheet);

  test::clickWidget(input, sheet->saveAsButton());
  ChoicesSaveDialog* save = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (save = ChoicesSaveDialog::shown()) && save->saveButton().get_width() > 0 && save->window().is_active(); }, 10));
  test::pump(0.3);
  EXPECT_EQ(std::string(save->chooser().get_current_name()), "Plans reduced.pdf");
  test::clickWidget(input, save->saveButton());
  const fs::path written = folder.path() / "Plans reduced.pdf";
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(written) && PageToolSheet::current() == nullptr; }, 30));

  EXPECT_LT(fs::file_size(written), original);
  EXPECT_EQ(reduceRun("qpdf --check '" + written.string() + "' >/dev/null 2>&1 && echo sound"), "sound\n");
  // pdfimages -list: page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio.
  const std::string images = reduceRun("pdfimages -list '" + written.string() + "' | awk 'NR>2 {print $4, $9, $13, $14}'");
  EXPECT_NE(images.find("300 jpeg 150 150\n"), std::string::npos) << images;
  EXPECT_NE(images.find("2400 ccitt 300 300\n"), std::string::npos) << images;
  EXPECT_EQ(reduceRun("qpdf --qdf --object-streams=disable '" + written.string() + "' - | grep -ac '/Subtype /Square'"), "1\n")
      << "the unsaved markup is in the smaller file";
  EXPECT_EQ(fs::file_size(drawing()), original) << "Save As leaves the drawing as it was";
  EXPECT_TRUE(doc->isDirty()) << "the markup is still unsaved in the drawing";
}

TEST_F(ReduceSheetWindow, ReplaceAskedByTheButtonOrTheOwnFileWritesOverTheDrawingKeepsTheOriginalAndOpensItAgain) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto doc = open();
  auto sheet = show(*doc);
  check(input, *sheet);

  // The drawing's own file chosen in the save panel asks the same question; Cancel leaves all as it was.
  test::clickWidget(input, sheet->saveAsButton());
  ChoicesSaveDialog* save = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (save = ChoicesSaveDialog::shown()) && save->saveButton().get_width() > 0 && save->window().is_active(); }, 10));
  save->chooser().set_current_name("Plans.pdf");
  test::pump(0.3);
  test::clickWidget(input, save->saveButton());
  Gtk::Window* alert = nullptr;
  GtkWidget* cancel = alertButton(*sheet, alert, "Cancel");
  ASSERT_NE(cancel, nullptr) << "the question of Replace";
  test::clickWidget(input, *Glib::wrap(cancel));
  ASSERT_TRUE(test::runUntil([&] { return !reduceWindowShowing(replaceQuestion, &sheet->window()); }, 10));
  EXPECT_EQ(fs::file_size(drawing()), original);
  EXPECT_EQ(PageToolSheet::current(), sheet.get()) << "the dialog stays";
  ASSERT_TRUE(test::runUntil([&] { return sheet->window().is_active(); }, 10));
  test::pump(0.3);

  replaceAndExpectReplaced(input, *doc, *sheet, "reduce-file-size-replace.png");
}

// The engine lets the file's bytes go a few seconds after their last use; the check kept what it made,
// and Replace writes it whatever became of them meanwhile.
TEST_F(ReduceSheetWindow, ReplaceAnsweredAfterTheFileBytesWereLetGoWritesOverTheDrawing) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  auto letGo = std::make_shared<bool>(false);
  std::shared_ptr<Doc> doc = delegate->newDoc();
  auto watch = doc->messages().add({"log"}, [letGo](const Json& body, const std::string&) {
    if (json::str(body, "text").value_or("").find("bytes were let go") != std::string::npos) *letGo = true;
  });
  open(doc);
  // The bytes go after the load; the check reads them again, and they go again after it.
  ASSERT_TRUE(test::runUntil([&] { return *letGo; }, 60)) << "the engine let the file's bytes go after the load";
  *letGo = false;
  auto sheet = show(*doc);
  check(input, *sheet);
  ASSERT_TRUE(test::runUntil([&] { return *letGo; }, 60)) << "the engine let the file's bytes go after the check";
  ASSERT_TRUE(test::runUntil([&] { return sheet->window().is_active(); }, 10));
  test::pump(0.3);

  replaceAndExpectReplaced(input, *doc, *sheet, "");
}

}  // namespace
