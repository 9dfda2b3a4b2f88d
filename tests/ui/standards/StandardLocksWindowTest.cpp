// A firm standard in a real document window: a standard from the profile "Office" that locks the pen's
// stroke to red disables the options bar's colour control once the pen is chosen with a click, and a
// width change the bar sends for a selected pen markup reaches the engine without the locked keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/standards/Standards.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"

using namespace quova;
using quova::test::Input;
using quova::test::PointerSheet;
namespace fs = std::filesystem;

namespace {

// The style arguments of the engine's recorded setStyle calls, in order.
std::vector<Json> setStyleCalls(Doc& doc) {
  std::vector<Json> styles;
  for (const auto& call : test::recordedCalls(doc))
    if (json::str(call, "name") == "setStyle")
      if (const Json* args = json::array(call, "args"); args && !args->empty()) styles.push_back((*args)[0]);
  return styles;
}

}  // namespace

TEST(StandardLocksWindow, TheLockedPenStrokeDisablesTheColourControlAndStaysOutOfAWidthChange) {
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
  test::startGtk();
  Settings::store().removeObject(SettingsKey::toolDefaults);
  Settings::setToolPaletteVisible(false);
  Standards::setInstalled(Json{{"toolStyles", {{"pen", {{"locked", true}, {"style", {{"stroke", "#E00000"}}}}}}}});
  Standards::setSourceName("Office");
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-standards");
  const fs::path& dir = folder.path();
  fs::path file = dir / "A-101.pdf";
  fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "resources/Samples/A-101 First Floor Plan.pdf", file);

  auto doc = test::openWindow(file, 1400, 900);
  ASSERT_TRUE(test::drawingRead(*doc));
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  auto& bar = doc->optionsBar();

  // Choosing the pen with a click locks the bar's colour control with the standard's tip.
  test::clickWidget(input, *doc->toolbar().toolButton("pen"));
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "pen"; }, 10)) << "the click chose the pen";
  ASSERT_TRUE(test::runUntil([&] { return !bar.strokeWell().is_sensitive(); }, 10)) << bar.shownDescription();
  EXPECT_EQ(std::string(bar.strokeWell().get_tooltip_text()), "Set by Office");
  EXPECT_TRUE(bar.widthPopup().is_sensitive()) << "the width is not locked";
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(1.0);
    EXPECT_TRUE(ScreenshotRun::capture(doc->window(), (fs::path(captures) / "standards-pen-locked.png").string()));
  }

  // Draw a pen stroke, then select it.
  ASSERT_TRUE(sheet.measure());
  sheet.drag(200, 200, 360, 300);
  ASSERT_TRUE(test::runUntil([&] { return test::markupOfType(doc->markups(), "pen") != nullptr; }, 20));
  const std::string id = json::str(*test::markupOfType(doc->markups(), "pen"), "id").value_or("");
  doc->call("window.quova.setTool('select', {sticky: false})");
  doc->call("window.quova.select(" + Json::array({id}).dump() + ")");
  ASSERT_TRUE(test::runUntil([&] { return doc->selection() == std::vector<std::string>{id}; }, 10));
  ASSERT_TRUE(test::runUntil([&] { return !bar.strokeWell().is_sensitive() && bar.widthPopup().is_sensitive(); }, 10));
  const auto before = setStyleCalls(*doc).size();

  // The hot swatches of the colour group are locked with it.
  ASSERT_FALSE(bar.swatches().empty());
  for (auto* swatch : bar.swatches()) EXPECT_FALSE(swatch->is_sensitive()) << swatch->hex();

  auto styleOf = [&] {
    const Json* m = test::markupOfType(doc->markups(), "pen");
    const Json* style = m ? json::object(*m, "style") : nullptr;
    return style ? *style : Json::object();
  };
  // The width pop-up: open it and choose "3 pt" (again when a loaded machine lost a click on the way).
  bool widthChosen = false;
  for (int attempt = 0; attempt < 3 && !widthChosen; ++attempt) {
    Gtk::Widget* row = nullptr;
    ASSERT_TRUE(test::clickUntil(input, bar.widthPopup(), [&] {
      return (row = test::popUpRow(bar.widthPopup(), "3 pt")) != nullptr && row->get_mapped();
    }, 5));
    test::clickWidget(input, *row);
    widthChosen = test::runUntil([&] { return json::num(styleOf(), "width") == 3.0; }, 10);
  }
  ASSERT_TRUE(widthChosen) << styleOf().dump();
  EXPECT_EQ(json::str(styleOf(), "stroke"), "#E00000") << styleOf().dump();
  const auto calls = setStyleCalls(*doc);
  ASSERT_EQ(calls.size(), before + 1);
  EXPECT_EQ(json::num(calls.back(), "width"), 3.0) << calls.back().dump();
  EXPECT_FALSE(calls.back().contains("stroke")) << calls.back().dump();
  EXPECT_FALSE(calls.back().contains("color")) << calls.back().dump();

  doc->window().destroy();
  doc.reset();
  test::pump(0.1);
  Standards::setInstalled(std::nullopt);
}
