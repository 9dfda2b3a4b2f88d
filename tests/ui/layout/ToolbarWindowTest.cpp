// The toolbar band in real windows: a rectangle drawn after clicking the band's Rectangle button with the
// X server's pointer, a zoom chosen from the zoom pill's menu and read back from the engine; tools giving
// way into the More menu on a narrow band and coming back; the band's palette mode; the tool palette.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "app/document/Doc.hpp"
#include "app/foundation/Symbols.hpp"
#include "app/layout/ToolPalette.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/foundation/Tool.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

using namespace quova;
using quova::test::Input;
using quova::test::PointerSheet;
namespace fs = std::filesystem;

namespace {

// A band alone in a window of its own, at a width.
struct BandWindow {
  Gtk::Window window;
  ToolbarView band;
  // Choices reported by the band, oldest first, each with its sticky flag.
  std::vector<std::pair<std::string, bool>> chosen;
  // The callback captures this, so the object must stay where it was built for as long as the band
  // can report a choice. The constructor returns after the band has been given a width, or after
  // five seconds without one.
  explicit BandWindow(int width) {
    ToolbarView::Host host;
    host.chooseTool = [this](const std::string& tool, bool sticky) { chosen.emplace_back(tool, sticky); };
    band.setHost(std::move(host));
    window.set_child(band);
    window.set_default_size(width, ToolbarView::height);
    window.present();
    test::runUntil([&] { return band.get_width() > 0; }, 5);
    test::pump(0.3);
  }
  // The natural width without a height constraint, whatever width the band has now. The tests
  // count from it instead of fixing a total in pixels.
  int fullWidth() {
    int min = 0, nat = 0, a = 0, b = 0;
    band.measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, a, b);
    return nat;
  }
  // The outcome of the wait is not returned, so a width the window never reaches shows up only in
  // the caller's next check.
  void resize(int width) {
    window.set_default_size(width, ToolbarView::height);
    band.queue_resize();
    test::runUntil([&] { return band.get_width() == width; }, 5);
    test::pump(0.3);
  }
};

}  // namespace

TEST(ToolbarWindow, TheRectangleButtonDrawsARectangleAndTheZoomPillZoomsTo200) {
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  test::startGtk();
  Settings::store().removeObject(SettingsKey::toolDefaults);
  // With the palette out, the markup and measuring tools leave the band, so it is put away before
  // the window is made.
  Settings::setToolPaletteVisible(false);
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-toolbar");
  const fs::path& dir = folder.path();
  fs::path file = dir / "A-101.pdf";
  fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "resources/Samples/A-101 First Floor Plan.pdf", file);

  auto doc = test::openWindow(file, 1600, 900);
  ASSERT_TRUE(test::drawingRead(*doc));
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  auto& band = doc->toolbar();

  // Every tool of the three groups has its button, with its image and its key in the tip; none left.
  for (const auto* group : {&Tool::markupGroup(), &Tool::measureGroup()}) {
    for (const auto& id : *group) {
      auto* button = band.toolButton(id);
      ASSERT_NE(button, nullptr) << id;
      EXPECT_TRUE(Symbols::has(Tool::by(id)->symbol)) << id << " is drawn from its own symbol";
      EXPECT_TRUE(button->get_child_visible()) << id << " stays in a band 1600 wide";
    }
  }
  EXPECT_FALSE(band.moreShown());
  // value_or turns a missing tip into a failed comparison that prints the expected text.
  EXPECT_EQ("Rectangle  (R)", band.toolButton("rect")->toolTip().value_or(""));
  EXPECT_EQ("Length  (Shift+Alt+L)", band.toolButton("measureLength")->toolTip().value_or(""));
  EXPECT_EQ("Rectangle tool, R", band.toolButton("rect")->accessibleLabel());
  // The Stamp tool places stamps: its button is enabled like any other tool's.
  EXPECT_TRUE(band.toolButton("stamp")->is_sensitive());
  EXPECT_EQ("Stamp  (S)", band.toolButton("stamp")->toolTip().value_or(""));
  EXPECT_TRUE(band.toolButton("select")->isOn());

  PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  test::clickWidget(input, *band.toolButton("rect"));
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "rect"; }, 10)) << "the click chose the tool in the engine";
  EXPECT_TRUE(band.toolButton("rect")->isOn());
  EXPECT_FALSE(band.toolButton("select")->isOn());
  ASSERT_TRUE(sheet.measure());
  sheet.drag(200, 200, 360, 300);
  ASSERT_TRUE(test::runUntil([&] { return test::markupOfType(doc->markups(), "rect") != nullptr; }, 20));
  // Drawn from (200, 200) to (360, 300) of the sheet.
  const Json& drawn = *test::markupOfType(doc->markups(), "rect");
  // The geometry is JSON held inside a string. With exceptions turned off, text that does not
  // parse gives a discarded value, and the test then stops at the box check with the markup
  // printed.
  const Json geometry = Json::parse(json::str(drawn, "geometryText").value_or("{}"), nullptr, false);
  const Json* box = json::array(geometry, "rect");
  ASSERT_TRUE(box && box->size() == 4) << drawn.dump();
  // The box holds two corners, so the width is 360 − 200 = 160 and the height 300 − 200 = 100. The
  // tolerance of 4 leaves room for pointer positions rounded to pixels. Only the size is compared,
  // not the place.
  EXPECT_NEAR(160, (*box)[2].get<double>() - (*box)[0].get<double>(), 4) << drawn.dump();
  EXPECT_NEAR(100, (*box)[3].get<double>() - (*box)[1].get<double>(), 4) << drawn.dump();

  // The zoom pill's menu: 200%.
  test::clickWidget(input, band.zoomPill());
  ASSERT_TRUE(test::runUntil([&] { return band.zoomMenu().open(); }, 5));
  // The row is found by its index, and the title check below fails if another entry takes that
  // place.
  auto* row200 = band.zoomMenu().rowWidget(5);
  ASSERT_NE(row200, nullptr);
  EXPECT_EQ("200%", band.zoomMenu().rows()[5].title);
  ASSERT_TRUE(test::runUntil([&] { return row200->get_mapped(); }, 5));
  test::clickWidget(input, *row200);
  // The zoom is checked in three places: the document's copy here, then the engine's own state,
  // then the pill's title, which may follow a little later.
  ASSERT_TRUE(test::runUntil([&] { return doc->zoom() == 2.0; }, 10)) << doc->zoom();
  auto engine = test::evaluate(*doc, "JSON.stringify({zoom: window.quova.state.zoom})");
  ASSERT_TRUE(engine);
  EXPECT_EQ(2.0, json::num(*engine, "zoom")) << engine->dump();
  ASSERT_TRUE(test::runUntil([&] { return band.zoomPill().title() == "200%"; }, 5));

  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    doc->call("window.quova.fit('page')");
    test::pump(1.5);
    EXPECT_TRUE(ScreenshotRun::capture(doc->window(), (fs::path(captures) / "band-1600.png").string()));
  }

  doc->window().destroy();
  doc.reset();
  test::pump(0.1);
}

TEST(ToolbarWindow, ToolsGiveWayIntoTheMoreMenuAndComeBack) {
  test::startGtk();
  BandWindow w(2000);
  // Taken while everything fits, as the reference for the narrow and wide widths below.
  const int full = w.fullWidth();
  EXPECT_FALSE(w.band.moreShown());
  EXPECT_TRUE(w.band.overflowIds().empty());

  // Three tools' room less, and the More button's in: viewport, calibrate and measureRadius leave.
  const int step = 28 + 3;
  // With a step of 31 this asks for full − 93 + 31 + 4 = full − 58, which is the room left once
  // three tools are out and 35 goes to the More button. With two tools out the band would need
  // full − 62 + 35 = full − 27, which is too wide, so a third has to leave.
  w.resize(full - 3 * step + (28 + 3) + (1 + 3));
  ASSERT_TRUE(test::runUntil([&] { return w.band.overflowIds().size() == 3; }, 5)) << w.band.detachedDescription();
  // The ids come in the order of the menu's rows: measureRadius is row 0, titled Radius, and
  // viewport is row 2, titled Scale Region.
  EXPECT_EQ((std::vector<std::string>{"measureRadius", "calibrate", "viewport"}), w.band.overflowIds());
  EXPECT_TRUE(w.band.moreShown());
  EXPECT_TRUE(w.band.moreButton().get_child_visible());
  EXPECT_EQ("measureRadius, calibrate, viewport", w.band.detachedDescription());
  ASSERT_EQ(3u, w.band.moreMenu().rows().size());
  EXPECT_EQ("Radius", w.band.moreMenu().rows()[0].title);
  EXPECT_EQ("Scale Region", w.band.moreMenu().rows()[2].title);
  EXPECT_EQ("Shift+Alt+R", w.band.moreMenu().rows()[2].keys);

  // The check follows the band's tool each time the menu opens; a row chooses its tool, not sticky.
  w.band.setTool("calibrate");
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::clickWidget(input, w.band.moreButton());
  ASSERT_TRUE(test::runUntil([&] { return w.band.moreMenu().open(); }, 5));
  // Row 1 is calibrate, the tool set just before the menu was opened.
  EXPECT_TRUE(w.band.moreMenu().rows()[1].checked);
  EXPECT_FALSE(w.band.moreMenu().rows()[0].checked);
  {
    auto* radius = w.band.moreMenu().rowWidget(0);
    ASSERT_TRUE(test::runUntil([&] { return radius->get_mapped(); }, 5));
    test::clickWidget(input, *radius);
    ASSERT_TRUE(test::runUntil([&] { return !w.chosen.empty(); }, 5));
    EXPECT_EQ((std::pair<std::string, bool>{"measureRadius", false}), w.chosen.back());
  }
  w.band.moreMenu().popdown();

  // The palette out: the markup and measuring tools leave and the More button goes; back in, they return.
  w.band.setPaletteMode(true);
  ASSERT_TRUE(test::runUntil([&] { return !w.band.moreShown(); }, 5));
  // Tools that moved to the palette do not count as overflow, so the list is empty although the
  // band is still narrow.
  EXPECT_TRUE(w.band.overflowIds().empty());
  EXPECT_FALSE(w.band.toolButton("rect")->get_child_visible());
  EXPECT_TRUE(w.band.toolButton("select")->get_child_visible());
  EXPECT_TRUE(w.band.popOutButton().isOn());
  w.band.setPaletteMode(true);  // a second call keeps the stored priorities
  w.band.setPaletteMode(false);
  // The width has not changed since the resize, so the same number of tools must give way again.
  // If the second setPaletteMode(true) had stored the priorities of the emptied band, the tools
  // would not come back as they were.
  ASSERT_TRUE(test::runUntil([&] { return w.band.overflowIds().size() == 3; }, 5)) << w.band.detachedDescription();

  // Wide again: every tool is back and the More button leaves.
  w.resize(full + 40);
  ASSERT_TRUE(test::runUntil([&] { return !w.band.moreShown(); }, 5)) << w.band.detachedDescription();
  EXPECT_TRUE(w.band.overflowIds().empty());
  EXPECT_TRUE(w.band.toolButton("viewport")->get_child_visible());
  w.window.destroy();
  test::pump(0.1);
}

TEST(ToolbarWindow, AZoomThatIsNotANumberLeavesThePillAsItWas) {
  test::startGtk();
  BandWindow w(1200);
  // 0.995 is 99.5 percent, which the pill rounds up to a whole 100.
  w.band.setZoom(0.995);
  EXPECT_EQ("100%", w.band.zoomPill().title());
  w.band.setZoom(std::nan(""));
  w.band.setZoom(std::numeric_limits<double>::infinity());
  w.band.setZoom(0);
  // Not-a-number, infinity and zero have each been passed by now, and the title still comes from
  // 0.995.
  EXPECT_EQ("100%", w.band.zoomPill().title());
  // A valid zoom is still accepted after the refused ones. 12.5 percent becomes 13, so a half
  // rounds up and not to the even 12.
  w.band.setZoom(0.125);
  EXPECT_EQ("13%", w.band.zoomPill().title());
  w.window.destroy();
  test::pump(0.1);
}

TEST(ToolbarWindow, ThePaletteChoosesToolsForItsDocumentAndKeepsTheDocumentsHighlight) {
  test::startGtk();
  // The palette is one shared object that outlives this test, so whatever is set on it here has to
  // be taken back at the end.
  auto& palette = ToolPalette::shared();
  std::vector<std::pair<std::string, bool>> chosen;
  ToolPalette::Target target;
  target.chooseTool = [&chosen](const std::string& tool, bool sticky) { chosen.emplace_back(tool, sticky); };
  // This answers "select" for the whole test, even after the ellipse is chosen, so the highlight
  // checks below depend on what update is given.
  target.currentTool = [] { return std::string("select"); };
  const Json style = {{"stroke", "#E00000"}, {"width", 1.5}, {"opacity", 1}};
  palette.show(std::nullopt);
  palette.update(target, "select", Json::array(), style);
  // A button has no width until the palette has been laid out, and the click further down needs
  // its place on the screen.
  ASSERT_TRUE(test::runUntil([&] { return palette.button("ellipse")->get_width() > 0; }, 5));
  EXPECT_EQ("Ellipse  (E)", palette.button("ellipse")->toolTip().value_or(""));
  EXPECT_TRUE(palette.button("stamp")->is_sensitive());
  EXPECT_EQ(52, palette.button("rect")->get_width());

  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::clickWidget(input, *palette.button("ellipse"));
  ASSERT_TRUE(test::runUntil([&] { return !chosen.empty(); }, 5));
  EXPECT_EQ((std::pair<std::string, bool>{"ellipse", false}), chosen.back());
  EXPECT_TRUE(palette.button("select")->isOn()) << "the highlight waits for the engine's answer";
  EXPECT_FALSE(palette.button("ellipse")->isOn());
  // This call plays the part of the engine's answer: the highlight moves to the tool named here,
  // although currentTool still says "select".
  palette.update(target, "ellipse", Json::array(), style);
  EXPECT_TRUE(palette.button("ellipse")->isOn());

  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(ScreenshotRun::capture(palette.window(), (fs::path(captures) / "palette.png").string()));
  }
  // The target's callback holds a reference to the local list of choices. An empty target replaces
  // it before that list goes out of scope, so the shared palette keeps no callback into a finished
  // test.
  palette.update({}, "select", Json::array(), style);
  palette.hide();
  test::pump(0.1);
}
