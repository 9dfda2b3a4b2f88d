// Create Stamp used as a user uses it: the sheet filled in and Create clicked with the X server's
// pointer, the new stamp armed and placed with a click on the drawing, the file saved, poppler listing
// the stamp annotation and pdftoppm drawing its frame and text; and a blank title making nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/signatures/CreateStampSheet.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

using namespace quova;
using quova::test::Input;
using quova::test::PointerSheet;
namespace fs = std::filesystem;

namespace {

std::string createStampToday() {
  std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
  return text;
}

class CreateStampWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::startGtk(); }
  void SetUp() override {
    ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
    dir = fs::path(g_get_tmp_dir()) / ("quova-stamp-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "S-201.pdf";
    ASSERT_TRUE(test::makeSheets(file, 1));
    Settings::setToolChest({});
    doc = test::openWindow(file, 1200, 860);
    ASSERT_TRUE(test::drawingRead(*doc));
  }
  void TearDown() override {
    if (auto* open = CreateStampSheet::shown()) open->alert().answer(ListAlert::first + 1);
    test::pump(0.1);
    Settings::setToolChest({});
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.05);
    fs::remove_all(dir);
  }

  Input input;
  fs::path dir, file;
  std::shared_ptr<Doc> doc;
};

TEST_F(CreateStampWindow, ApprovedWithDateAndAuthorIsArmedPlacedAndSavedAsAStampThatDrawsItself) {
  CreateStampSheet::show(*doc);
  auto* sheet = CreateStampSheet::shown();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(test::runUntil([&] { return sheet->alert().window().is_active(); }, 10));
  EXPECT_EQ(sheet->shape().selectedTitle(), "Rounded");
  EXPECT_EQ(sheet->colour().selectedTitle(), "Red");
  for (const auto& item : sheet->colour().items()) EXPECT_NE(item.title, "Yellow");
  sheet->title().set_text("  approved ");
  test::pump(0.5);  // the sheet laid out where it shows
  // Apart by more than the double-click time, so that each is a click of its own.
  test::clickWidget(input, sheet->field(0));  // Date
  test::pump(0.6);
  test::clickWidget(input, sheet->field(2));  // Author
  test::pump(0.6);
  ASSERT_TRUE(sheet->field(0).get_active()) << "Date";
  ASSERT_TRUE(sheet->field(2).get_active()) << "Author";
  // The filled-in sheet, kept for review beside the copy's picture when QUOVA_STAMP_CAPTURE names a file.
  if (const char* keep = std::getenv("QUOVA_STAMP_CAPTURE"))
    if (auto texture = WidgetCapture::texture(sheet->alert().window())) {
      std::string path = keep;
      texture->save_to_png(path.substr(0, path.size() - 4) + "-sheet.png");
    }
  test::clickWidget(input, sheet->alert().button(0));
  ASSERT_TRUE(test::runUntil([&] { return CreateStampSheet::shown() == nullptr; }, 10));

  auto chest = Settings::toolChest();
  ASSERT_EQ(chest.size(), 1u);
  EXPECT_EQ(chest.back()["name"], "APPROVED \u00B7 Date, Author");
  EXPECT_EQ(chest.back()["set"], "Stamps");
  EXPECT_EQ(chest.back()["preset"]["subject"], "Approved");
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "stamp"; }, 10)) << "the new stamp is armed";

  doc->call("window.quova.fit('page')");
  test::pump(0.8);
  PointerSheet drawing(*doc, input);
  ASSERT_TRUE(drawing.calibrate());
  drawing.click(300, 300);
  ASSERT_TRUE(test::runUntil([&] { return test::markupOfType(doc->markups(), "stamp") != nullptr; }, 20));
  const Json placed = *test::markupOfType(doc->markups(), "stamp");
  const std::string today = createStampToday();
  EXPECT_EQ(json::str(placed, "contents").value_or("").rfind("APPROVED\nDate: " + today + "   Author: ", 0), 0u)
      << placed.dump().substr(0, 300);

  fs::copy_file(file, dir / "before.pdf");
  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  auto listed = test::commandOutput(
      "/usr/bin/python3 -c \"import gi, sys; gi.require_version('Poppler', '0.18'); from gi.repository import Poppler; "
      "d = Poppler.Document.new_from_file('file://' + sys.argv[1], None); "
      "print(' '.join(m.annot.get_annot_type().value_nick + ':' + (m.annot.get_contents() or '').split(chr(10))[0] for m in "
      "d.get_page(0).get_annot_mapping()))\" '" + file.string() + "'");
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed, "stamp:APPROVED\n");
  // The appearance draws the stamp in red around the click: the rendered copy has more red there than the
  // drawing had before.
  ASSERT_TRUE(test::commandOutput("pdftoppm -png -r 72 -singlefile '" + (dir / "before.pdf").string() + "' '" + (dir / "before").string() + "'"));
  ASSERT_TRUE(test::commandOutput("pdftoppm -png -r 72 -singlefile '" + file.string() + "' '" + (dir / "copy").string() + "'"));
  auto red = [&](const char* name) {
    auto count = test::commandOutput(
        "/usr/bin/python3 -c \"import gi, sys; gi.require_version('GdkPixbuf', '2.0'); from gi.repository import GdkPixbuf; "
        "p = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1]); h, px, n, s = p.get_height(), p.get_pixels(), p.get_n_channels(), "
        "p.get_rowstride(); print(sum(1 for y in range(h - 330, h - 270) for x in range(220, 380) "
        "if px[y*s+x*n] > 180 and px[y*s+x*n+1] < 90 and px[y*s+x*n+2] < 90))\" '" + (dir / name).string() + "'");
    return count ? std::stoi(*count) : -1;
  };
  EXPECT_GT(red("copy.png") - red("before.png"), 80) << "red pixels of the stamp around the click";
  if (const char* keep = std::getenv("QUOVA_STAMP_CAPTURE")) fs::copy_file(dir / "copy.png", keep, fs::copy_options::overwrite_existing);
}

TEST_F(CreateStampWindow, ABlankTitleMakesNoStamp) {
  CreateStampSheet::show(*doc);
  auto* sheet = CreateStampSheet::shown();
  ASSERT_TRUE(sheet);
  sheet->title().set_text("   ");
  sheet->alert().answer(ListAlert::first);
  ASSERT_TRUE(test::runUntil([&] { return CreateStampSheet::shown() == nullptr; }, 10));
  test::pump(0.2);
  EXPECT_TRUE(Settings::toolChest().empty());
  EXPECT_NE(doc->tool(), "stamp");
}

}  // namespace
