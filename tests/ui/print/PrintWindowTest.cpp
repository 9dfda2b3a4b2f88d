// Printing from a document window with the real engine: the composer has the engine compose two sheets
// of a generated drawing, in the order asked, cut into tiles of Letter, with a markup drawn in; the
// copy then goes through GTK's print operation into a PDF file, and quietly to GTK's "Print to File"
// printer. Both print the copy's pages at their size, and each printed page looks as the copy's does.
// A copy that is not a PDF says so instead of printing nothing.
#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>
#include <gtk/gtkunixprint.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "app/document/Doc.hpp"
#include "app/print/DocPrint.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/print/PrintJob.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/UiTest.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class PrintWindow : public uitest::UiTest {};

// Owns the temporary folder and the window of one test. The folder name carries the process id, so
// two test processes running at once never share it, and the members are initialised in this order
// because `file` is built from `dir`.
struct PrintTestDrawing {
  fs::path dir = fs::path(g_get_tmp_dir()) / ("quova-print-window-" + std::to_string(::getpid()));
  fs::path file = dir / "Plans.pdf";
  std::shared_ptr<Doc> doc;
  bool open() {
    // Clears what an earlier process with the same id may have left behind, since printTestRender
    // picks up pictures by name and would count stale ones.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!test::makeSheets(file, 3)) return false;
    doc = test::openWindow(file, 1100, 760);
    return test::drawingRead(*doc, 3);
  }
  ~PrintTestDrawing() {
    // This also runs when an ASSERT leaves the test early, and `doc` is still null if the sheets
    // could not be made. The window is closed first and the main loop gets a moment to handle that
    // before the files go.
    if (doc) doc->close();
    test::pump(0.2);
    fs::remove_all(dir);
  }
};

struct PrintTestPage {
  double width = 0;
  double height = 0;
};

// The pages pdfinfo lists, with their sizes in points.
std::vector<PrintTestPage> printTestPages(const fs::path& pdf) {
  std::vector<PrintTestPage> pages;
  // pdfinfo lists a size for each page only when it is given a range, hence the wide one. Without
  // it the single line reads "Page size:", which the pattern below does not match because it wants
  // a page number.
  auto out = test::commandOutput("pdfinfo -f 1 -l 9999 '" + pdf.string() + "' 2>/dev/null");
  // An empty list stands for "nothing to read yet" as well, so a caller can poll a file that is
  // still being written.
  if (!out) return pages;
  // A line such as "Page    1 size: 612 x 792 pts (letter)" yields 612 and 792.
  std::regex size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
  for (std::sregex_iterator it(out->begin(), out->end(), size), end; it != end; ++it)
    pages.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  return pages;
}

// Each page of the PDF rendered by pdftocairo, grey, at 20 dots per inch.
std::vector<Glib::RefPtr<Gdk::Pixbuf>> printTestRender(const fs::path& pdf, const fs::path& prefix) {
  std::vector<Glib::RefPtr<Gdk::Pixbuf>> out;
  // pdftocairo writes one file per page, named after the prefix with a dash and the page number.
  // At this resolution a Letter page of 612 × 792 points becomes 170 × 220 pixels, since 612 × 20
  // / 72 = 170.
  const std::string cmd = "pdftocairo -png -gray -r 20 '" + pdf.string() + "' '" + prefix.string() + "'";
  if (std::system(cmd.c_str()) != 0) return out;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(prefix.parent_path()))
    if (e.path().filename().string().starts_with(prefix.filename().string() + "-")) files.push_back(e.path());
  // A directory is listed in no particular order, and callers compare pictures by index. The
  // number after the last dash is compared as a number, so "copy-10" comes after "copy-9" whether
  // or not the names are padded with zeros.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    auto n = [](const fs::path& p) { return std::stoi(p.stem().string().substr(p.stem().string().rfind('-') + 1)); };
    return n(a) < n(b);
  });
  for (const auto& f : files) out.push_back(Gdk::Pixbuf::create_from_file(f.string()));
  return out;
}

// The mean difference of two pictures of one size, 0 (alike) to 255; 255 when their sizes differ.
double printTestDifference(const Glib::RefPtr<Gdk::Pixbuf>& a, const Glib::RefPtr<Gdk::Pixbuf>& b) {
  // The largest possible difference, so a page of the wrong size fails any threshold instead of
  // being read out of bounds.
  if (a->get_width() != b->get_width() || a->get_height() != b->get_height()) return 255;
  // Each picture is stepped by its own channel count and row stride, because rows may be padded.
  // The pages are rendered grey, so the first channel alone carries the brightness.
  const int ca = a->get_n_channels(), cb = b->get_n_channels();
  double sum = 0;
  for (int y = 0; y < a->get_height(); ++y)
    for (int x = 0; x < a->get_width(); ++x)
      sum += std::abs(int(a->get_pixels()[y * a->get_rowstride() + x * ca]) - int(b->get_pixels()[y * b->get_rowstride() + x * cb]));
  return sum / (a->get_width() * a->get_height());
}

// How dark a picture is on average (0 white to 255 black).
double printTestInk(const Glib::RefPtr<Gdk::Pixbuf>& a) {
  double sum = 0;
  for (int y = 0; y < a->get_height(); ++y)
    for (int x = 0; x < a->get_width(); ++x) sum += 255 - a->get_pixels()[y * a->get_rowstride() + x * a->get_n_channels()];
  return sum / (a->get_width() * a->get_height());
}

bool printTestQpdfChecks(const fs::path& pdf) {
  // qpdf exits with 0 only when it finds neither errors nor warnings, so a file that merely draws
  // warnings fails here too.
  return std::system(("qpdf --check '" + pdf.string() + "' >/dev/null 2>&1").c_str()) == 0;
}

// Composes the options' copy through the window's composer: the file, or the failure's text.
std::pair<std::optional<fs::path>, std::optional<std::string>> printTestCompose(Doc& doc, const Json& options) {
  bool done = false;
  std::pair<std::optional<fs::path>, std::optional<std::string>> result;
  doc.print().composer().compose(options, false, [&](std::optional<fs::path> file, std::optional<std::string> error) {
    result = {std::move(file), std::move(error)};
    done = true;
  });
  // The answer arrives through the main loop, which this wait keeps running. If none comes in
  // time, both halves stay empty and the tests report "no answer".
  test::runUntil([&] { return done; }, 90);
  return result;
}

}  // namespace

TEST_F(PrintWindow, TwoSheetsComposedInTilesPrintToAFileAndToThePrintToFilePrinter) {
  test::startGtk();
  // There is no print server here: GTK looks for the printer among its file printer only, instead of
  // waiting on a server that never answers.
  g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
  PrintTestDrawing drawing;
  ASSERT_TRUE(drawing.open());
  Doc& doc = *drawing.doc;
  doc.call("window.quova.applyEdits([{ op: 'put', markup: { id: 'print-note', type: 'text', page: 0, "
           "contents: 'Door 7 check', geometry: { rect: [80, 600, 400, 700] } } }])");
  // The edit is made inside the web view and reaches the document later. Composing before it is
  // known there could give a copy without the note.
  ASSERT_TRUE(test::runUntil([&] { return test::markupWithId(doc, "print-note") != nullptr; }, 20));

  PrintChoices choices(Json{{"scale", "actual"}, {"tile", true}, {"paper", "letter"}, {"autoRotate", false}});
  auto sheets = PrintJob::parseSheetRange("3, 1", doc.pageCount(), PrintJob::labels(doc.pages()));
  // The range keeps the order typed and becomes indexes from zero: "3, 1" gives 2, then 0.
  ASSERT_EQ(sheets, (std::vector<long long>{2, 0}));
  const Json options = doc.print().pageOptions(choices, *sheets, "", false);
  ASSERT_EQ(options["pages"], Json({2, 0}));
  ASSERT_TRUE(options.contains("tile")) << options;
  // Read from the options rather than fixed here, so the expected number of tiles follows the
  // margin really used.
  const double margin = options["tile"]["margin"];

  auto [copy, error] = printTestCompose(doc, options);
  ASSERT_TRUE(copy) << error.value_or("no answer");
  EXPECT_TRUE(printTestQpdfChecks(*copy));
  // Each 1224 × 792 sheet on Letter: columns of the area's width, rows of its height, overlapping ½ in.
  auto tiles = [](double length, double area) { return length <= area ? 1 : int(std::ceil((length - 36) / (area - 36))); };
  // The first tile covers the whole area and each further one adds the area less the 36 points of
  // overlap. With a margin of 18, for example, the area is 576 × 756: 1188 / 540 = 2.2 gives 3
  // columns and 756 / 720 = 1.05 gives 2 rows, so 6 pages a sheet and 12 in all.
  const int perSheet = tiles(1224, 612 - 2 * margin) * tiles(792, 792 - 2 * margin);
  const auto copyPages = printTestPages(*copy);
  ASSERT_EQ(int(copyPages.size()), 2 * perSheet);
  for (const auto& p : copyPages) EXPECT_TRUE(p.width == 612 && p.height == 792) << p.width << " x " << p.height;
  const auto copyText = test::commandOutput("pdftotext '" + copy->string() + "' -");
  ASSERT_TRUE(copyText);
  EXPECT_LT(copyText->find("A-103"), copyText->find("A-101")) << "the third sheet comes first";
  EXPECT_NE(copyText->find("Door 7 check"), std::string::npos) << "the markup is drawn into the sheet";
  // The print operation deletes the copy it is given, so the pictures to compare with are made
  // from a duplicate of it.
  const fs::path kept = drawing.dir / "copy.pdf";
  fs::copy_file(*copy, kept);
  const auto copyPictures = printTestRender(kept, drawing.dir / "copy");
  ASSERT_EQ(int(copyPictures.size()), 2 * perSheet);

  // Saved to a PDF file: the same pages, and the copy is gone afterwards.
  const fs::path saved = drawing.dir / "Printed.pdf";
  std::optional<PrintOperation::Outcome> outcome;
  doc.print().runPrintOperation(*copy, choices, "", saved, std::string("Plans tiles"), false,
                                [&](const PrintOperation::Outcome& o) { outcome = o; });
  ASSERT_TRUE(test::runUntil([&] { return outcome.has_value(); }, 60));
  EXPECT_TRUE(outcome->ok) << outcome->error;
  EXPECT_EQ(outcome->pages, 2 * perSheet);
  EXPECT_FALSE(fs::exists(*copy)) << "the print copy is deleted once printed";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_TRUE(printTestQpdfChecks(saved));
  const auto savedPages = printTestPages(saved);
  ASSERT_EQ(savedPages.size(), copyPages.size());
  for (std::size_t i = 0; i < savedPages.size(); ++i) {
    EXPECT_NEAR(savedPages[i].width, 612, 1) << i;
    EXPECT_NEAR(savedPages[i].height, 792, 1) << i;
  }
  const auto savedPictures = printTestRender(saved, drawing.dir / "saved");
  ASSERT_EQ(savedPictures.size(), copyPictures.size());
  for (std::size_t i = 0; i < savedPictures.size(); ++i) {
    // Checked along with the difference because two blank pages would also look alike.
    EXPECT_GT(printTestInk(copyPictures[i]), 0.5) << "tile " << i << " shows some of the drawing";
    EXPECT_LT(printTestDifference(savedPictures[i], copyPictures[i]), 3.0) << "page " << i + 1;
  }

  // Quietly to GTK's "Print to File" printer, which writes where the shared settings say.
  auto [again, againError] = printTestCompose(doc, options);
  // Printing used up the first copy, so the same options are composed again; the pictures kept
  // from the first still serve for comparison.
  ASSERT_TRUE(again) << againError.value_or("no answer");
  const fs::path filed = drawing.dir / "Filed.pdf";
  GCharPtr uri(g_filename_to_uri(filed.c_str(), nullptr, nullptr));
  PrintOperation::sharedSettings()->set(GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  PrintOperation::sharedSettings()->set(GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  // Without this the wait below would end at once on the outcome of the first print.
  outcome.reset();
  doc.print().runPrintOperation(*again, choices, "Print to File", std::nullopt, std::nullopt, true,
                                [&](const PrintOperation::Outcome& o) { outcome = o; });
  ASSERT_TRUE(test::runUntil([&] { return outcome.has_value(); }, 60));
  // The settings are shared beyond this print, so a later one would otherwise inherit this output
  // file.
  PrintOperation::sharedSettings()->unset(GTK_PRINT_SETTINGS_OUTPUT_URI);
  EXPECT_TRUE(outcome->ok) << outcome->error;
  EXPECT_FALSE(fs::exists(*again));
  // The outcome may be reported before the file is complete, so it is read again until it lists
  // every page.
  ASSERT_TRUE(test::runUntil([&] { return printTestPages(filed).size() == copyPages.size(); }, 30));
  const auto filedPictures = printTestRender(filed, drawing.dir / "filed");
  ASSERT_EQ(filedPictures.size(), copyPictures.size());
  for (std::size_t i = 0; i < filedPictures.size(); ++i)
    EXPECT_LT(printTestDifference(filedPictures[i], copyPictures[i]), 3.0) << "page " << i + 1;
}

TEST_F(PrintWindow, ACopyThatIsNoPdfIsReportedAndDeleted) {
  test::startGtk();
  PrintTestDrawing drawing;
  ASSERT_TRUE(drawing.open());
  const fs::path broken = drawing.dir / "Quova print broken.pdf";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the operation opens it.
  std::ofstream(broken) << "not a PDF at all";
  std::optional<PrintOperation::Outcome> outcome;
  drawing.doc->print().runPrintOperation(broken, PrintChoices(), "", drawing.dir / "never.pdf", std::nullopt, false,
                                         [&](const PrintOperation::Outcome& o) { outcome = o; });
  ASSERT_TRUE(test::runUntil([&] { return outcome.has_value(); }, 10));
  EXPECT_FALSE(outcome->ok);
  EXPECT_EQ(outcome->error, "The print copy isn't a readable PDF.");
  EXPECT_FALSE(fs::exists(broken));
  EXPECT_FALSE(fs::exists(drawing.dir / "never.pdf"));
  auto* alert = test::oneDialog();
  ASSERT_NE(alert, nullptr) << "the failure is shown, not swallowed";
  EXPECT_EQ(test::title(alert), "Couldn't print");
  EXPECT_EQ(test::detail(alert), "The print copy isn't a readable PDF.");
  test::closeDialogs();
}

TEST_F(PrintWindow, ThePrintDialogKeepsTheCopyUntilItIsAnswered) {
  test::startGtk();
  // Set here as well, so the test does not depend on another having run before it.
  g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
  PrintTestDrawing drawing;
  ASSERT_TRUE(drawing.open());
  Doc& doc = *drawing.doc;
  PrintChoices choices;
  auto [copy, error] = printTestCompose(doc, doc.print().pageOptions(choices, {1}, "", false));
  ASSERT_TRUE(copy) << error.value_or("no answer");
  std::optional<PrintOperation::Outcome> outcome;
  // With no printer named, no file given and quiet off, the operation has to ask through the print
  // dialog.
  doc.print().runPrintOperation(*copy, choices, "", std::nullopt, std::nullopt, false,
                                [&](const PrintOperation::Outcome& o) { outcome = o; });
  GtkWidget* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] {
    for (auto* w : Gtk::Window::list_toplevels())
      if (GTK_IS_PRINT_UNIX_DIALOG(w->gobj()) && w->get_visible()) dialog = GTK_WIDGET(w->gobj());
    return dialog != nullptr;
  }, 20)) << "the print dialog is shown";
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(doc.window().gobj()));
  // Fails only if the dialog is modal and the window is insensitive as well; a modal dialog alone
  // passes.
  EXPECT_FALSE(gtk_window_get_modal(GTK_WINDOW(dialog)) && !doc.window().get_sensitive()) << "the window is not frozen";
  // Leaves time for a premature outcome or deletion to happen, so that the two checks below would
  // catch it.
  test::pump(1.5);
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    auto* window = Glib::wrap(GTK_WINDOW(dialog));
    EXPECT_TRUE(ScreenshotRun::capture(*window, (fs::path(captures) / "print-dialog.png").string()));
  }
  EXPECT_FALSE(outcome) << "nothing is over while the dialog is open";
  EXPECT_TRUE(fs::exists(*copy)) << "the copy stays while the dialog may still read it";
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(test::runUntil([&] { return outcome.has_value(); }, 20));
  // Cancelling still delivers an outcome, marked as cancelled, so a caller waiting for the end of
  // the print is answered.
  EXPECT_TRUE(outcome->cancelled);
  EXPECT_FALSE(fs::exists(*copy)) << "the copy goes once the dialog is answered";
}
