// The page tools' dialogs opened for a picture by name: each known name opens its own dialog on the
// document's window, prepared as the capture shows it; an unknown name opens nothing.
#include <gtest/gtest.h>

#include <typeinfo>

#include "app/pagetools/BlankPageSheet.hpp"
#include "app/pagetools/CropSheet.hpp"
#include "app/pagetools/ImagePagesSheet.hpp"
#include "app/pagetools/ImagesSheet.hpp"
#include "app/pagetools/PageToolsCapture.hpp"
#include "app/pagetools/ResizeSheet.hpp"
#include "app/pagetools/SplitSheet.hpp"
#include "app/pagetools/StampAllSheet.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Asks PageToolsCapture::showForCapture for dialogs by name and checks which one turns up on a
// real document window. Each test opens a generated PDF through open(), makes the request, then
// runs the main loop until PageToolSheet::current() is shown with the expected type, as the dialog
// may appear after the call has answered. That current sheet is shared by the whole process, so
// each test closes its dialog at the end.
class PageToolsCaptureWindow : public test::ShellTest {
 protected:
  // Returns the document even when generating or loading failed: the checks here are EXPECT,
  // because ASSERT cannot be used in a function that returns a value. The wait needs both the page
  // count and readiness, for up to 60 seconds.
  std::shared_ptr<Doc> open(int sheets) {
    const fs::path file = folder.path() / "Plans.pdf";
    EXPECT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sheets.mjs' " + std::to_string(sheets) + " '" +
                                    file.string() + "' >/dev/null"));
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, file);
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() == sheets && doc->isReady(); }, 60));
    return doc;
  }
  test::TempFolder folder{"quova-pagetools-capture"};
};

// Compares the exact dynamic type, so a class derived from T would not match. Null is tested first
// because typeid of a dereferenced null pointer throws. Having no captures or arguments, each
// instance fits the plain function pointer in the case table.
template <typename T>
bool pageToolsCaptureShows() {
  PageToolSheet* sheet = PageToolSheet::current();
  return sheet && sheet->shown() && typeid(*sheet) == typeid(T);
}

TEST_F(PageToolsCaptureWindow, EachNameOpensItsDialogOnTheWindow) {
  auto doc = open(3);
  struct Case {
    const char* name;
    bool (*shows)();
  };
  const Case cases[] = {
      {"splitdoc", pageToolsCaptureShows<SplitSheet>},   {"blankpage", pageToolsCaptureShows<BlankPageSheet>},
      {"crop", pageToolsCaptureShows<CropSheet>},        {"resize", pageToolsCaptureShows<ResizeSheet>},
      {"sheetimages", pageToolsCaptureShows<ImagesSheet>}, {"stampall", pageToolsCaptureShows<StampAllSheet>},
      {"croprect", pageToolsCaptureShows<CropSheet>},    {"imagepages", pageToolsCaptureShows<ImagePagesSheet>},
  };
  for (const auto& c : cases) {
    // With the last case's dialog gone, the wait below can only be met by the one this name opens.
    if (PageToolSheet* open = PageToolSheet::current()) open->close();
    // A fatal check, since the lines after it dereference the current sheet.
    ASSERT_TRUE(PageToolsCapture::showForCapture(*doc, c.name)) << c.name;
    ASSERT_TRUE(test::runUntil(c.shows, 30)) << c.name;
    EXPECT_EQ(&*PageToolSheet::current()->window().get_transient_for(), &doc->window()) << c.name;
    // QUOVA_CAPTURE_DIR=<folder> keeps a picture of each dialog for a look.
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
      test::pump(1.0);
      EXPECT_TRUE(ScreenshotRun::capture(PageToolSheet::current()->window(),
                                         (fs::path(captures) / ("pagetools-" + std::string(c.name) + ".png")).string()));
    }
  }
  PageToolSheet::current()->close();
  // The library's first stamp is placed on the current sheet before the stamp dialog opens.
  const auto markups = doc->markups().size();
  ASSERT_TRUE(PageToolsCapture::showForCapture(*doc, "stampallsel"));
  ASSERT_TRUE(test::runUntil(pageToolsCaptureShows<StampAllSheet>, 30));
  EXPECT_TRUE(test::runUntil([&] { return doc->markups().size() == markups + 1; }, 10));
  PageToolSheet::current()->close();
  // An unknown name schedules nothing: no dialog is there after it answers.
  for (const char* unknown : {"stampallx", "", "Crop"}) {
    EXPECT_FALSE(PageToolsCapture::showForCapture(*doc, unknown)) << unknown;
    EXPECT_EQ(PageToolSheet::current(), nullptr) << unknown;
  }
}

TEST_F(PageToolsCaptureWindow, TheCropDetourHandsOverToDrawingAndComesBackOnEscape) {
  auto doc = open(2);
  ASSERT_TRUE(PageToolsCapture::showForCapture(*doc, "cropescape"));
  ASSERT_TRUE(test::runUntil(pageToolsCaptureShows<CropSheet>, 30));
  EXPECT_EQ(dynamic_cast<CropSheet*>(PageToolSheet::current())->units().selectedValue(), "mm");
  // Seeing no sheet in between is what tells the second dialog from the first; without this wait
  // the next one would be met at once by the dialog still open.
  ASSERT_TRUE(test::runUntil([] { return PageToolSheet::current() == nullptr; }, 10)) << "Draw on Sheet closes it";
  ASSERT_TRUE(test::runUntil(pageToolsCaptureShows<CropSheet>, 20)) << "Escape on the sheet brings it back";
  // Fetched again because the sheet checked earlier has closed.
  auto* crop = dynamic_cast<CropSheet*>(PageToolSheet::current());
  EXPECT_EQ(crop->units().selectedValue(), "mm");
  // 36 / 72 inch is 0.5 inch, times 25.4 gives 12.7 mm, shown with two decimals.
  EXPECT_EQ(crop->field(0).get_text().raw(), "12.70") << "36 points in millimetres";
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(1.0);
    EXPECT_TRUE(ScreenshotRun::capture(crop->window(), (fs::path(captures) / "pagetools-cropescape.png").string()));
  }
  crop->close();
}

TEST_F(PageToolsCaptureWindow, TheImagePagesDialogOffersTheTestPicturesTheWorkingDirectoryHolds) {
  auto doc = open(2);
  const fs::path sheets = folder.path() / "test" / "sheets";
  fs::create_directories(sheets);
  auto picture = Gdk::Pixbuf::create(Gdk::Colorspace::RGB, false, 8, 40, 30);
  picture->fill(0x3366ccff);
  picture->save((sheets / "ip_scan.jpg").string(), "jpeg");
  picture->save((sheets / "ip_tiny.png").string(), "png");
  const fs::path before = fs::current_path();
  // The working directory belongs to the whole process, so it is changed for this one call and put
  // back before the ASSERT, which would otherwise leave the test early and strand later tests in
  // the temporary folder.
  fs::current_path(folder.path());
  const bool known = PageToolsCapture::showForCapture(*doc, "imagepages");
  fs::current_path(before);
  ASSERT_TRUE(known);
  ASSERT_TRUE(test::runUntil(pageToolsCaptureShows<ImagePagesSheet>, 30));
  auto* dialog = dynamic_cast<ImagePagesSheet*>(PageToolSheet::current());
  // The pictures that exist, in the table's order; the missing one is left out.
  EXPECT_EQ(dialog->files(), (std::vector<fs::path>{sheets / "ip_scan.jpg", sheets / "ip_tiny.png"}));
  EXPECT_TRUE(dialog->insertButton().get_sensitive());
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(1.0);
    EXPECT_TRUE(ScreenshotRun::capture(dialog->window(), (fs::path(captures) / "pagetools-imagepages-pictures.png").string()));
  }
  dialog->close();
}

}  // namespace
