// Drawing snaps with real pointer input: with only the sheet's line work to snap to, a rectangle pressed
// a few pixels from a line's end starts exactly on that end, and with Ctrl held starts where pressed.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/shell/SnapMenu.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// The rectangles of the engine's markups, in the order drawn.
std::vector<Json> snapDrawingRects(Doc& doc) {
  auto rects = test::evaluate(doc, "JSON.stringify(JSON.parse(window.quova.getModel()).markups"
                                   ".filter((m) => m.type === 'rect').map((m) => JSON.parse(m.geometryText).rect))");
  if (!rects || !rects->is_array()) return {};
  return std::vector<Json>(rects->begin(), rects->end());
}

// The choices the engine was sent, in order, from its record of calls.
std::vector<Json> snapDrawingSent(Doc& doc) {
  std::vector<Json> out;
  for (const auto& call : test::recordedCalls(doc))
    if (call["name"] == "setSnap") out.push_back(call["args"][0]);
  return out;
}

}  // namespace

TEST(SnapDrawing, ARectanglePressedNearALinesEndStartsOnItAndWithCtrlWhereItWasPressed) {
  test::startGtk();
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-snap");
  const fs::path& dir = folder.path();
  fs::path file = dir / "S-101.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-snap-sheet.mjs' '" + file.string() + "'"));

  Settings::setSnap(true);
  Settings::setSnapSources({{"linework", true}, {"text", false}, {"images", false}, {"markups", false},
                            {"guides", false}, {"spacing", false}});
  auto doc = test::openWindow(file, 1200, 800);
  ASSERT_TRUE(test::drawingRead(*doc));
  // The window told its engine the whole choice when the engine was ready.
  auto kept = test::evaluate(*doc, "window.quova.preferences()");
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ((*kept)["snap"], (Json{{"on", true}, {"linework", true}, {"text", false}, {"images", false},
                                   {"markups", false}, {"guides", false}, {"spacing", false}}));
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  doc->commands().chooseTool("rect", true);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "rect"; }, 10));
  test::pump(0.2);
  ASSERT_TRUE(sheet.measure());
  // Screen pixels per point, and the sheet's lines read for snapping.
  auto scale = test::evaluate(*doc, "JSON.stringify([Number(document.querySelector('.sheet svg.overlay g')"
                                    ".getAttribute('transform').slice(7, -1).split(' ')[0])])");
  ASSERT_TRUE(scale && (*scale)[0].is_number());
  const double perPoint = (*scale)[0].get<double>();
  ASSERT_GT(perPoint, 0.5);
  doc->call("window.quova.snapping.prepare(0)");
  ASSERT_TRUE(test::runUntil(
      [&] {
        auto hit = test::evaluate(*doc, "window.quova.snapping.at(0, 203, 297, 1)");
        return hit && hit->is_object();
      },
      20));

  // 4 pixels from the line's end at (200, 300), up and to the left on the screen.
  const double off = 4 / std::sqrt(2.0) / perPoint;
  const double pressX = 200 - off, pressY = 300 + off;
  // On a loaded machine a drag can reach the page before it is ready for it; one that made no
  // rectangle is made again.
  auto dragMaking = [&](size_t count, const std::function<void()>& around) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      around();
      if (test::runUntil([&] { return snapDrawingRects(*doc).size() >= count; }, 10)) return true;
      doc->commands().chooseTool("rect", true);
      test::runUntil([&] { return doc->tool() == "rect"; }, 10);
      test::pump(0.3);
      sheet.measure();
    }
    return false;
  };
  ASSERT_TRUE(dragMaking(1, [&] { sheet.drag(pressX, pressY, 330, 220); }));
  ASSERT_EQ(snapDrawingRects(*doc).size(), 1u);
  Json first = snapDrawingRects(*doc)[0];
  EXPECT_EQ(first[0].get<double>(), 200) << first.dump();
  EXPECT_EQ(first[3].get<double>(), 300) << first.dump();
  // The capture shows the rectangle's corner on the horizontal line's left end.
  const fs::path captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(doc->window(), captures / "snap-drawing.png"));

  // With Ctrl held the same press starts where it was made (the pointer lands on whole pixels).
  doc->commands().chooseTool("rect", true);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "rect"; }, 10));
  test::pump(0.2);
  // The sheet is measured again: the view may have moved a pixel while the first rectangle settled.
  ASSERT_TRUE(sheet.measure());
  const auto& x = test::XTest::get();
  ASSERT_TRUE(dragMaking(2, [&] {
    x.key(XK_Control_L, true);
    x.flush();
    test::pump(0.1);
    sheet.drag(pressX, pressY, 330, 220);
    x.key(XK_Control_L, false);
    x.flush();
  }));
  ASSERT_EQ(snapDrawingRects(*doc).size(), 2u);
  Json free = snapDrawingRects(*doc)[1];
  EXPECT_NE(free[0].get<double>(), 200) << free.dump();
  EXPECT_NEAR(free[0].get<double>(), pressX, 1 / perPoint) << free.dump();
  EXPECT_NEAR(free[3].get<double>(), pressY, 1 / perPoint) << free.dump();

  Settings::store().removeObject(SettingsKey::snapSources);
  test::pump(0.3);
}

// A source flipped while two windows are open, one of them still loading: the ready one is sent the
// change at once, the loading one nothing until its engine is ready, and then the whole new choice.
TEST(SnapDrawing, AChangeReachesTheReadyWindowAtOnceAndTheLoadingOneWhenItIsReady) {
  test::startGtk();
  g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
  Settings::setSnap(true);
  Settings::store().removeObject(SettingsKey::snapSources);
  auto ready = Doc::create(900, 600);
  ready->window().present();
  ASSERT_TRUE(test::runUntil([&] { return ready->isReady(); }, 60));
  const Json allOn{{"on", true},     {"linework", true}, {"text", true},   {"images", true},
                   {"markups", true}, {"guides", true},   {"spacing", true}};
  ASSERT_EQ(snapDrawingSent(*ready), std::vector<Json>{allOn}) << "the choice sent when the engine was ready";

  auto loading = Doc::create(900, 600);
  loading->window().present();
  ASSERT_FALSE(loading->isReady());
  SnapMenu::shared().setWindows([&] {
    return std::vector<SnapMenu::Window>{{[&] { return ready->isReady(); }, [&](const std::string& js) { ready->call(js); }, {}},
                                         {[&] { return loading->isReady(); }, [&](const std::string& js) { loading->call(js); }, {}}};
  });
  SnapMenu::shared().toggleSource("text");
  Json textOff = allOn;
  textOff["text"] = false;
  EXPECT_EQ(snapDrawingSent(*ready), (std::vector<Json>{allOn, textOff}));
  ASSERT_TRUE(test::runUntil([&] { return loading->isReady(); }, 60));
  EXPECT_EQ(snapDrawingSent(*loading), std::vector<Json>{textOff}) << "only the whole new choice, on ready";

  SnapMenu::shared().setWindows({});
  Settings::store().removeObject(SettingsKey::snapSources);
  g_unsetenv("QUOVA_ENGINE_RECORD");
}
