// The sheet strip in a real document window with the engine: a generated drawing of 12 sheets, the
// sheets at the bottom.
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/navigation/ThumbnailPicture.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/navigation/FilmstripLayout.hpp"
#include "core/navigation/ThumbnailSizes.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/UiTestSupport.hpp"
// Last: it brings in the X11 headers, whose macros the headers above must not see.
#include "tests/support/UiTest.hpp"

namespace quova::test {
namespace {

class FilmstripWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    test::startGtk();
    dir = std::filesystem::path(g_get_tmp_dir()) / ("quova-strip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    drawing = dir / "twelve.pdf";
    ASSERT_TRUE(test::makeSheets(drawing, 12));
    Settings::setSheetsPlacement("bottom");
    Settings::setSidebarVisible(true);
    doc = Doc::create(1280, 900);
    watch = doc->messages().watch([this](const std::string& type) { types.push_back(type); });
    doc->window().present();
    doc->open(drawing);
    ASSERT_TRUE(test::runUntil([&] { return doc->filmstrip().strip().tiles().size() == 12; }, 60));
  }
  void TearDown() override {
    watch.reset();
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.05);
    std::filesystem::remove_all(dir);
  }
  // Every visible tile has its thumbnail.
  bool visibleThumbnails() {
    auto& strip = doc->filmstrip();
    const auto visible = strip.visibleSheets();
    if (visible.size() < 3) return false;
    for (long long i : visible)
      if (!strip.strip().thumbs().entry(i)) return false;
    return true;
  }

  std::filesystem::path dir;
  std::filesystem::path drawing;
  std::shared_ptr<Doc> doc;
  Subscription watch;
  std::vector<std::string> types;
};

// The share of a picture's pixels that are not white.
double inked(const ThumbPictureRef& ref) {
  auto* picture = dynamic_cast<const ThumbnailPicture*>(ref.get());
  if (!picture) return 0;
  cairo_surface_t* s = picture->surface();
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  long long ink = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      if ((px & 0xFFFFFF) != 0xFFFFFF) ++ink;
    }
  return static_cast<double>(ink) / (static_cast<double>(w) * h);
}

TEST_F(FilmstripWindow, ShowsRenderedThumbnailsAndClickingTheThirdGoesToSheet3) {
  ASSERT_TRUE(test::runUntil([&] { return visibleThumbnails(); }, 60));
  auto& strip = doc->filmstrip().strip();

  // Real renders of the sheets, resampled to their tiles' pixels.
  const auto* first = strip.thumbs().entry(0);
  ASSERT_NE(first, nullptr);
  const double ink = inked(first->picture);
  EXPECT_GT(ink, 0.01);
  EXPECT_LT(ink, 0.9);
  const auto px = strip.tilePixels(0, first->shape);
  ASSERT_TRUE(px);
  EXPECT_EQ(first->picture->pixelWidth(), static_cast<int>(std::lround(px->width)));
  EXPECT_EQ(first->picture->pixelHeight(), static_cast<int>(std::lround(px->height)));
  EXPECT_LE(strip.thumbs().bytes(), strip.thumbs().budget);

  // The first sheet was drawn on the stage before any thumbnail came.
  const auto drawn = std::find(types.begin(), types.end(), "sheetDrawn");
  const auto thumb = std::find(types.begin(), types.end(), "thumbnail");
  ASSERT_NE(drawn, types.end());
  ASSERT_NE(thumb, types.end());
  EXPECT_LT(drawn - types.begin(), thumb - types.begin());

  test::pump(0.3);
  const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(captures);
  // The strip's picture, for checking by eye (a busy display may refuse a capture now and then).
  WidgetCapture::savePng(doc->filmstrip().view(), captures / "filmstrip-12-sheets.png");

  // A click in the middle of the third tile.
  const auto& third = strip.tiles()[2];
  strip.clickAt(third.x + third.width / 2);
  EXPECT_EQ(strip.current(), 2);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 2; }, 20));
  std::optional<std::string> engineIndex;
  bool answered = false;
  doc->evaluateText("String(window.quova.state.pageIndex)", [&](std::optional<std::string> text) {
    engineIndex = text;
    answered = true;
  });
  ASSERT_TRUE(test::runUntil([&] { return answered; }, 10));
  EXPECT_EQ(engineIndex, "2");
  EXPECT_EQ(strip.current(), 2);

  // A click in the gap after the last tile changes nothing.
  strip.clickAt(strip.contentWidth() - 4);
  EXPECT_EQ(strip.current(), 2);
}

TEST_F(FilmstripWindow, ASizeStepRelaysTheStripAndAsksForEverySheetAgain) {
  ASSERT_TRUE(test::runUntil([&] { return visibleThumbnails(); }, 60));
  auto& strip = doc->filmstrip().strip();
  const int before = static_cast<int>(std::count(types.begin(), types.end(), "thumbnail"));
  ASSERT_TRUE(SheetThumbnailSize::step(1));
  EXPECT_EQ(strip.paperHeight(), 96);
  // Twelve more thumbnails at the new size.
  ASSERT_TRUE(test::runUntil([&] { return std::count(types.begin(), types.end(), "thumbnail") >= before + 12; }, 60));
  test::pump(0.2);
  const auto* first = strip.thumbs().entry(0);
  ASSERT_NE(first, nullptr);
  const auto px = strip.tilePixels(0, first->shape);
  ASSERT_TRUE(px);
  EXPECT_EQ(first->picture->pixelHeight(), static_cast<int>(std::lround(px->height)));
  EXPECT_GE(first->picture->pixelHeight(), 90);
  Settings::store().removeObject(SettingsKey::filmstripHeight);
}

}  // namespace
// Every tile is an accessible button named for its sheet, the current one selected; a click puts the
// keyboard on the current tile, the arrows, Home and End move it with the sheet, and pressing a tile's
// button (as an assistive technology does) chooses its sheet.
TEST_F(FilmstripWindow, EveryTileIsANamedButtonAndTheKeyboardStandsOnTheCurrentOne) {
  auto& input = uitest::XInput::get();
  if (!input.available()) GTEST_SKIP() << "no XTest";
  auto& strip = doc->filmstrip().strip();
  ASSERT_TRUE(test::runUntil([&] { return strip.get_width() > 0 && strip.tileButton(0); }, 20));
  test::pump(0.3);
  EXPECT_EQ(strip.get_accessible_role(), Gtk::Accessible::Role::LIST);
  auto named = [&](long long index) {
    const auto& row = strip.rows()[static_cast<std::size_t>(index)];
    return FilmstripLayout::accessibleName(row, index == strip.current());
  };
  for (long long i = 0; i < 12; ++i) {
    Gtk::Button* button = strip.tileButton(i);
    ASSERT_NE(button, nullptr) << i;
    EXPECT_EQ(button->get_accessible_role(), Gtk::Accessible::Role::BUTTON);
    EXPECT_EQ(axLabelOf(*button), named(i)) << i;
    EXPECT_TRUE(axLabelOf(*button)->starts_with("Sheet ")) << *axLabelOf(*button);
    EXPECT_EQ(axHelpOf(*button), std::to_string(i + 1) + " of 12") << i;
  }
  EXPECT_TRUE(axLabelOf(*strip.tileButton(0))->ends_with(", current"));

  // A real click on the second tile: that sheet is current and the keyboard is on its button.
  const auto& second = strip.tiles()[1];
  input.click(strip, second.x + second.width / 2, strip.get_height() / 2.0);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 1; }, 20));
  EXPECT_EQ(doc->window().get_focus(), strip.tileButton(1));
  EXPECT_TRUE(axLabelOf(*strip.tileButton(1))->ends_with(", current"));
  EXPECT_FALSE(axLabelOf(*strip.tileButton(0))->ends_with(", current"));

  struct Step {
    guint key;
    long long sheet;
  } steps[] = {{GDK_KEY_Right, 2}, {GDK_KEY_End, 11}, {GDK_KEY_Left, 10}, {GDK_KEY_Home, 0}};
  for (const auto& step : steps) {
    input.tap(step.key);
    ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == step.sheet; }, 20)) << step.sheet;
    EXPECT_EQ(strip.current(), step.sheet);
    EXPECT_EQ(doc->window().get_focus(), strip.tileButton(step.sheet)) << step.sheet;
    EXPECT_EQ(axLabelOf(*strip.tileButton(step.sheet)), named(step.sheet));
  }

  // The press an assistive technology sends to a tile's button.
  strip.tileButton(6)->activate();
  ASSERT_TRUE(test::runUntil([&] { return doc->pageIndex() == 6; }, 20));
  EXPECT_EQ(strip.current(), 6);
  EXPECT_EQ(doc->window().get_focus(), strip.tileButton(6));

  test::pump(0.2);
  const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(captures);
  // The ring around the current tile while the keyboard is on the strip, for checking by eye.
  WidgetCapture::savePng(doc->filmstrip().view(), captures / "filmstrip-keyboard.png");
}

}  // namespace quova::test
