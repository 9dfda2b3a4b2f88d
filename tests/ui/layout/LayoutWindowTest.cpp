// The layout of a real document window, driven through the View menu's actions, with the real engine.
#include <gtest/gtest.h>

#include <string>

#include "app/layout/LayoutController.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/Tabs.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/XTest.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;

namespace {

class LayoutWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    for (auto key : SettingsKey::all) Settings::store().removeObject(key);
    layout::PinChoices::shared().clear();
    test::ShellTest::SetUp();
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    delegate->buildMenu();
  }
  void TearDown() override {
    test::ShellTest::TearDown();
    for (auto key : SettingsKey::all) Settings::store().removeObject(key);
  }

  std::shared_ptr<Doc> focusedWindow() {
    auto doc = delegate->newDoc();
    doc->window().present();
    EXPECT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->layout().root().get_width() > 0; }));
    test::pump(0.3);
    return doc;
  }

  void choose(const std::string& action, std::optional<std::string> value = std::nullopt) {
    if (value) app->activate_action(action, Glib::Variant<Glib::ustring>::create(*value));
    else app->activate_action(action);
    test::pump(0.3);
  }

  // The stage's width and height as the description gives them.
  static std::pair<int, int> stageOf(const std::string& description) {
    auto at = description.find(" stage ");
    int w = 0, h = 0;
    std::sscanf(description.c_str() + at, " stage %dx%d", &w, &h);
    return {w, h};
  }
};

TEST_F(LayoutWindow, EachPaneToggledFromTheMenuShowsInTheDescription) {
  auto doc = focusedWindow();
  int width = doc->layout().root().get_width();
  const std::string head =
      "mode docked (auto, below 1280, content " + std::to_string(width) + ") floating [] pinned [] sheets bottom ";
  std::string before = doc->layout().description();
  ASSERT_TRUE(before.starts_with(head + "strip 104 search false stage ")) << before;
  EXPECT_TRUE(before.ends_with(" zoom 100%")) << before;
  auto [stageWidth, stageHeight] = stageOf(before);
  EXPECT_EQ(stageWidth, width - 300 - 1);

  struct Step {
    const char* action;
    int strip;
    int rightColumn;  // the width the right column takes from the stage
    bool inspector, list;
  } steps[] = {
      {"toggleSidebar", 0, 301, true, false},   {"toggleList", 0, 301, true, true},
      {"toggleInspector", 0, 301, false, true}, {"toggleList", 0, 0, false, false},
      {"toggleInspector", 0, 301, true, false}, {"toggleSidebar", 104, 301, true, false},
  };
  for (const auto& s : steps) {
    choose(s.action);
    std::string now = doc->layout().description();
    auto [w, h] = stageOf(now);
    EXPECT_TRUE(now.starts_with(head + "strip " + std::to_string(s.strip) + " search false stage ")) << s.action << ": " << now;
    EXPECT_EQ(w, width - s.rightColumn) << s.action << ": " << now;
    EXPECT_EQ(h, stageHeight + 104 - s.strip) << s.action << ": " << now;
    EXPECT_EQ(Settings::inspectorVisible(), s.inspector) << s.action;
    EXPECT_EQ(Settings::listVisible(), s.list) << s.action;
  }
}

TEST_F(LayoutWindow, TheLayoutChoicesOfTheViewMenu) {
  auto doc = focusedWindow();
  MainMenuBar& bar = *delegate->menus().bar();
  EXPECT_EQ(bar.choice("placeSheets"), "bottom");
  EXPECT_EQ(bar.choice("overlay"), "auto");
  EXPECT_EQ(bar.title("placeSheets", "left"), "Sheets at Left");
  EXPECT_TRUE(bar.enabled("toggleSidebar"));

  choose("placeSheets", "left");
  EXPECT_EQ(Settings::sheetsPlacement(), "left");
  EXPECT_EQ(bar.choice("placeSheets"), "left");
  EXPECT_TRUE(doc->layout().leftPanel().get_visible());
  EXPECT_NE(doc->layout().description().find("floating [] pinned [] sheets left strip 0"), std::string::npos);

  choose("overlay", "always");
  EXPECT_EQ(bar.choice("overlay"), "always");
  EXPECT_NE(doc->layout().description().find("mode overlay (always, below 1280"), std::string::npos);
  EXPECT_NE(doc->layout().description().find("floating [left] pinned [] sheets left"), std::string::npos);

  // A pin overrides the setting until the setting is chosen again.
  doc->layout().pinClicked(layout::PanelSide::left);
  EXPECT_NE(doc->layout().description().find("floating [] pinned [\"left=dock\"]"), std::string::npos);
  choose("overlay", "always");
  EXPECT_NE(doc->layout().description().find("floating [left] pinned []"), std::string::npos);

  choose("placeSheets", "bottom");
  EXPECT_FALSE(doc->layout().leftPanel().get_visible());
  // The strip's height is its allocation, which a loaded machine may give it after the pause.
  EXPECT_TRUE(test::runUntil([&] { return doc->layout().description().find("sheets bottom strip 104") != std::string::npos; }, 10))
      << doc->layout().description();
}

TEST_F(LayoutWindow, TheEngineKeepsTheDrawingClearOfTheFloatingPanel) {
  Settings::setSheetsPlacement("left");
  Settings::setOverlayPanels("always");
  auto doc = focusedWindow();
  delegate->openIn(*doc, test::kFixtures / "outline.pdf");
  ASSERT_TRUE(loaded(*doc));
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2; }));
  test::pump(0.5);

  auto calls = test::evaluate(*doc, "window.quova.recordedCalls()");
  ASSERT_TRUE(calls.has_value());
  Json insets;
  for (const auto& c : *calls)
    if (c.value("name", "") == "setStageInsets") insets = c["args"];
  EXPECT_EQ(insets, Json::parse("[268, 0, 0, 0]"));

  // The first sheet, fitted to the width, starts right of the panel and its shade and ends inside the stage.
  std::optional<std::string> box;
  doc->evaluateText(
      "(() => { const r = document.querySelector('.sheet').getBoundingClientRect();"
      " return JSON.stringify([r.left, r.right, document.getElementById('stage').clientWidth]); })()",
      [&](std::optional<std::string> text) { box = text.value_or("null"); });
  ASSERT_TRUE(test::runUntil([&] { return box.has_value(); }));
  Json edges = Json::parse(*box);
  ASSERT_TRUE(edges.is_array()) << *box;
  EXPECT_GE(edges[0].get<double>(), 268);
  EXPECT_LE(edges[1].get<double>(), edges[2].get<double>());

  // Going to the second sheet keeps its left edge out from under the panel too.
  doc->call("window.quova.goTo(1)");
  test::pump(0.5);
  box.reset();
  doc->evaluateText(
      "(() => { const s = document.querySelectorAll('.sheet')[1].getBoundingClientRect();"
      " return JSON.stringify([s.left, s.top]); })()",
      [&](std::optional<std::string> text) { box = text.value_or("null"); });
  ASSERT_TRUE(test::runUntil([&] { return box.has_value(); }));
  Json second = Json::parse(*box);
  EXPECT_GE(second[0].get<double>(), 268);
  EXPECT_GE(second[1].get<double>(), 0);
}

TEST_F(LayoutWindow, TheSampleOpensWithItsWholeSheetInView) {
  // The default window, with the strip under the drawing and the Properties beside it.
  auto doc = focusedWindow();
  delegate->openIn(*doc, std::filesystem::path(QUOVA_SOURCE_DIR) / "resources/Samples/A-101 First Floor Plan.pdf");
  ASSERT_TRUE(loaded(*doc));
  // The sheet and the stage as the page lays them out: top, bottom, left, right.
  auto edges = [&] {
    std::optional<std::string> text;
    doc->evaluateText(
        "(() => { const r = document.querySelector('.sheet').getBoundingClientRect();"
        " const s = document.getElementById('stage').getBoundingClientRect();"
        " return JSON.stringify([[r.top, r.bottom, r.left, r.right], [s.top, s.bottom, s.left, s.right]]); })()",
        [&](std::optional<std::string> answer) { text = answer.value_or("null"); });
    test::runUntil([&] { return text.has_value(); });
    return Json::parse(text.value_or("null"));
  };
  Json box;
  auto whole = [&] {
    box = edges();
    if (!box.is_array()) return false;
    const auto& sheet = box[0];
    const auto& stage = box[1];
    return sheet[0].get<double>() >= stage[0].get<double>() && sheet[1].get<double>() <= stage[1].get<double>() &&
           sheet[2].get<double>() >= stage[2].get<double>() && sheet[3].get<double>() <= stage[3].get<double>();
  };
  EXPECT_TRUE(test::runUntil(whole, 10)) << "sheet, then stage: " << box;
}

// Where a window's content stands on the screen, from the top left.
std::pair<int, int> onScreen(Gtk::Window& window) {
  const auto& x = test::XTest::get();
  return x.onScreen(x.window(window.get_surface()->gobj()), 0, 0);
}

TEST_F(LayoutWindow, NewWindowsStandWhereTheirFramesSayOnX11) {
  // The first window is centred in the 1920 x 1200 area, the next one 24 points right and down; each
  // a window of its own, not a tab of the first.
  Tabs::setOpenInTabs(false, {});
  auto first = focusedWindow();
  auto second = focusedWindow();
  ASSERT_TRUE(test::runUntil([&] { return onScreen(first->window()).first > 0 && onScreen(second->window()).first > 0; }));
  test::pump(0.3);
  struct Case {
    Doc* doc;
    int left, top;
  } cases[] = {{first.get(), 280, 150}, {second.get(), 304, 174}};
  for (const auto& c : cases) {
    auto [x, y] = onScreen(c.doc->window());
    // The window manager's frame may add a border and a title bar around the content.
    EXPECT_GE(x, c.left);
    EXPECT_LE(x, c.left + 10);
    EXPECT_GE(y, c.top);
    EXPECT_LE(y, c.top + 40);
  }
}

}  // namespace
