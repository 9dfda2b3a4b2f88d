// The options bar of a real document window: a rectangle drawn and selected with the pointer takes a new
// line width and colour from the bar's own widgets, clicked through the X server's test extension, and
// keeps them through a save and a fresh opening.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"

using namespace quova;
using quova::test::Input;
using quova::test::PointerSheet;
namespace fs = std::filesystem;

// Takes one rectangle from drawing to a restyled, saved and reopened file, and checks the style
// where it is held at each stage. The engine answers after the pointer has acted, so each step
// waits on state the document reports before the next one starts. Two values taken along the way
// tie the stages together: the rectangle's id identifies the later selection, and the swatch's hex
// is compared first with the open document and then with the file. The selection has to come
// before the bar is used, and the save before the second window opens.
TEST(OptionsBarWindow, ASelectedRectangleTakesWidthAndColourFromTheBarAndKeepsThemThroughASave) {
  // GIO reads this variable when it first picks its default backend, so it is set before GTK
  // starts. Values then live in this process's memory and leave the desktop's settings alone.
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  test::startGtk();
  Settings::store().removeObject(SettingsKey::toolDefaults);
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-options");
  const fs::path& dir = folder.path();
  fs::path file = dir / "A-101.pdf";
  fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "resources/Samples/A-101 First Floor Plan.pdf", file);

  auto doc = test::openWindow(file, 1400, 900);
  ASSERT_TRUE(test::drawingRead(*doc));
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());

  // Draw a rectangle, then pick it with the select tool.
  doc->call("window.quova.setTool('rect', {sticky: false})");
  test::pump(0.3);
  ASSERT_TRUE(sheet.measure());
  sheet.drag(200, 200, 360, 300);
  ASSERT_TRUE(test::runUntil([&] { return test::markupOfType(doc->markups(), "rect") != nullptr; }, 20));
  // Copied into a string, so the later comparison does not depend on the markup list staying as it
  // is now.
  const std::string id = json::str(*test::markupOfType(doc->markups(), "rect"), "id").value_or("");
  doc->call("window.quova.setTool('select', {sticky: false})");
  // Cleared first, so that the selection awaited below can only come from the click and not be
  // left over from drawing.
  doc->call("window.quova.select([])");
  ASSERT_TRUE(test::runUntil([&] { return doc->selection().empty(); }, 10));
  test::pump(0.3);
  ASSERT_TRUE(sheet.measure());
  sheet.click(200, 250);  // on its left side
  ASSERT_TRUE(test::runUntil([&] { return doc->selection() == std::vector<std::string>{id}; }, 10))
      << "the click selected the rectangle";

  auto& bar = doc->optionsBar();
  ASSERT_TRUE(test::runUntil([&] { return bar.shownDescription() == "colour,fill,width,opacity,cloud"; }, 10))
      << bar.shownDescription();
  EXPECT_NE(bar.rowDescription().find("\"RECTANGLE\""), std::string::npos) << bar.rowDescription();

  // The width pop-up: open it and choose "3 pt".
  test::clickWidget(input, bar.widthPopup());
  Gtk::Widget* row = nullptr;
  // Each poll looks the row up again, because the list may not exist yet or may exist without
  // being mapped. The null test must come before get_mapped().
  ASSERT_TRUE(test::runUntil([&] { return (row = test::popUpRow(bar.widthPopup(), "3 pt")) != nullptr && row->get_mapped(); }, 5));
  test::clickWidget(input, *row);
  // A hot colour swatch that is not the rectangle's colour.
  HotSwatch* swatch = nullptr;
  // There is no break, so the last swatch that fits is used. Skipping the selected one makes sure
  // the click changes the colour.
  for (auto* s : bar.swatches())
    if (!s->selected() && s->hex() != "#E00000") swatch = s;
  ASSERT_NE(swatch, nullptr);
  const std::string hex = swatch->hex();
  test::clickWidget(input, *swatch);

  // A missing rectangle or style gives an empty object, so a poll made too early simply fails its
  // comparison. The style is returned as a copy and serves both documents.
  auto styleOf = [&](const std::vector<Json>& markups) {
    const Json* m = test::markupOfType(markups, "rect");
    const Json* style = m ? json::object(*m, "style") : nullptr;
    return style ? *style : Json::object();
  };
  ASSERT_TRUE(test::runUntil([&] {
    auto s = styleOf(doc->markups());
    return json::num(s, "width") == 3.0 && json::str(s, "stroke") == hex;
  }, 10)) << styleOf(doc->markups()).dump();
  EXPECT_EQ(json::str(styleOf(doc->markups()), "color"), hex);
  EXPECT_EQ(bar.widthPopup().title(), "3 pt") << "the bar follows the changed markup";
  EXPECT_TRUE(swatch->selected());

  ASSERT_TRUE(doc->save());
  // A true result from save() is not taken as the end of the save; the file is opened again only
  // after the edited mark has cleared.
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));

  // With QUOVA_CAPTURE_DIR set, the window is captured with the bar of the selection and of two tools.
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    auto shot = [&](const std::string& name) {
      test::pump(1.0);
      EXPECT_TRUE(ScreenshotRun::capture(doc->window(), (fs::path(captures) / (name + ".png")).string()));
      std::fprintf(stderr, "[capture] %s: %s\n", name.c_str(), bar.rowDescription().c_str());
    };
    shot("bar-rect-selected");
    doc->call("window.quova.select([])");
    for (const std::string tool : {"text", "arrow", "dynamicfill"}) {
      doc->call("window.quova.setTool('" + tool + "', {sticky: true})");
      ASSERT_TRUE(test::runUntil([&] { return doc->tool() == tool; }, 10));
      shot("bar-" + tool);
    }
    doc->window().set_default_size(900, 900);
    doc->call("window.quova.setTool('text', {sticky: true})");
    shot("bar-text-900");
    doc->call("window.quova.setTool('select', {sticky: false})");
  }

  // A second Doc reads the same path while the first is still open, so the values checked below
  // come from the file and not from the first window's memory.
  auto again = Doc::create(1400, 900);
  again->window().present();
  again->open(file);
  ASSERT_TRUE(test::runUntil([&] { return test::markupOfType(again->markups(), "rect") != nullptr; }, 60));
  auto saved = styleOf(again->markups());
  EXPECT_EQ(json::num(saved, "width"), 3.0) << saved.dump();
  EXPECT_EQ(json::str(saved, "stroke"), hex) << saved.dump();

  again->window().destroy();
  doc->window().destroy();
  again.reset();
  doc.reset();
  test::pump(0.1);
}
