/*
 * Checks how the snap settings reach open windows, menu items, the button's spoken value and the
 * audit text. A toggle on SnapMenu::shared() changes Settings, sends the resulting setSnap call to
 * the windows that are ready and restyles every window's button. The shared menu and Settings
 * outlive a single test, so tests that change them run on a fixture that resets them. The tests of
 * the button value, the submenu and its validation pass their state in directly.
 */
#include <gtest/gtest.h>

#include "SettingsTestSupport.hpp"
#include "core/shell/SnapMenu.hpp"

namespace quova {
namespace {

using test::SettingsTest;

// A window as snapping sees it, recording what it was sent and how often its button was restyled.
struct SnapMenuFakeWindow {
  bool ready = false;
  std::vector<std::string> calls;
  int restyles = 0;

  SnapMenu::Window window() {
    // The three functions point back at this object, so it must outlive each Window made from it.
    // Readiness is looked up at call time, not copied.
    return {[this] { return ready; }, [this](const std::string& js) { calls.push_back(js); }, [this] { ++restyles; }};
  }
};

class SnapMenuTest : public SettingsTest {
 protected:
  void TearDown() override {
    // The provider a test installs refers to that test's local windows, while the shared menu
    // lives on, so it has to be dropped here.
    SnapMenu::shared().setWindows({});
    SettingsTest::TearDown();
  }
};

TEST_F(SnapMenuTest, AChangeGoesToTheReadyWindowOnlyAndRestylesBothAndTheLoadingOneGetsItOnReady) {
  SnapMenuFakeWindow ready{.ready = true}, loading;
  // The loading window comes first on purpose: skipping it must not keep the change from the ready
  // one behind it.
  SnapMenu::shared().setWindows([&] { return std::vector<SnapMenu::Window>{loading.window(), ready.window()}; });

  SnapMenu::shared().toggleSource("text");
  const std::string textOff =
      R"(window.quova.setSnap({"on":true,"linework":true,"text":false,"images":true,"markups":true,"guides":true,"spacing":true}))";
  EXPECT_EQ(ready.calls, std::vector<std::string>{textOff});
  EXPECT_TRUE(loading.calls.empty());
  EXPECT_EQ(ready.restyles, 1);
  EXPECT_EQ(loading.restyles, 1);
  // What a window sends when its engine reports ready carries the new state.
  EXPECT_EQ(Settings::snapCall(), textOff);

  SnapMenu::shared().toggleSnap();
  EXPECT_FALSE(Settings::snap());
  // Switching snap off changes only "on"; the sources keep their own marks, so text is still
  // false.
  EXPECT_EQ(ready.calls.back(),
            R"(window.quova.setSnap({"on":false,"linework":true,"text":false,"images":true,"markups":true,"guides":true,"spacing":true}))");
  SnapMenu::shared().toggleSource("text");
  EXPECT_EQ(Settings::snapSources().at("text"), true);
  SnapMenu::shared().toggleSource("foo");  // no source: nothing changes, nothing is sent
  // The three calls are text off, snap off and text on again. A source can therefore be toggled
  // while snap is off, and the unknown "foo" added no call.
  EXPECT_EQ(ready.calls.size(), 3u);
  EXPECT_EQ(Settings::snapSources().count("foo"), 0u);
}

TEST_F(SnapMenuTest, SourcesAreDisabledWhileSnapIsOffKeepingTheirMarksAndShowingWhy) {
  // Only images is named. A source missing from the map counts as on, which is what the "text"
  // rows below rely on.
  Settings::setSnapSources({{"images", false}});
  const struct {
    const char* name;
    bool on;
    const char* key;
    SnapMenu::SourceItem expected;
  } cases[] = {
      {"on, a source on", true, "text", {true, true, SnapMenu::tip("text")}},
      {"on, a source off", true, "images", {false, true, "Pictures placed on the sheet: their corners and edges"}},
      {"off, a source on", false, "text",
       {true, false, "Snap is off: turn it on (Ctrl+Alt+N) to choose what it snaps to"}},
      {"off, a source off", false, "images",
       {false, false, "Snap is off: turn it on (Ctrl+Alt+N) to choose what it snaps to"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings::setSnap(c.on);
    // The shortcut is passed in as text because the tip shown while snap is off quotes it.
    auto item = SnapMenu::sourceItem(c.key, "Ctrl+Alt+N");
    EXPECT_EQ(item.checked, c.expected.checked);
    EXPECT_EQ(item.enabled, c.expected.enabled);
    EXPECT_EQ(item.tip, c.expected.tip);
  }
  // Walks the list of sources itself, so a source added there without a tip fails here.
  for (const auto& s : Settings::snapSourceTitles) EXPECT_FALSE(SnapMenu::tip(s.key).empty()) << s.key;
}

TEST(SnapMenuValue, TheButtonSaysOffOnOrWhichSourcesAreOff) {
  // Off hides the source details. An empty map reads as plain "on", since unnamed sources count as
  // on. Sources that are off are named by title in menu order, not in the map's alphabetical
  // order: images and text give "Text, Images".
  const struct {
    bool on;
    std::map<std::string, bool> sources;
    const char* value;
  } cases[] = {
      {false, {{"text", false}, {"images", false}}, "off"},
      {true, {}, "on"},
      {true, {{"linework", true}, {"text", true}}, "on"},
      {true, {{"images", false}, {"text", false}}, "on, not Text, Images"},
      {true, {{"spacing", false}}, "on, not Spacing"},
  };
  for (const auto& c : cases) EXPECT_EQ(SnapMenu::accessibilityValue(c.on, c.sources), c.value);
}

}  // namespace
}  // namespace quova

namespace quova {
namespace {

// A separator is written as "-", so one list comparison checks titles, order and separators
// together.
std::vector<std::string> snapMenuTitles(const MenuNode& menu) {
  std::vector<std::string> out;
  for (const auto& c : menu.children) out.push_back(c.kind == MenuNode::Kind::Separator ? "-" : c.title);
  return out;
}

TEST(SnapMenuSubmenu, SnapToGoesRightAfterSnapToDrawingOrAtTheEnd) {
  MenuNode tools = MenuNode::submenu("Tools", {MenuNode::item("Import", "importToolSet"),
                                               MenuNode::item("Snap to Drawing", "toggleSnap"),
                                               MenuNode::item("Create Stamp", "createStamp")});
  SnapMenu::addSubmenu(tools);
  EXPECT_EQ(snapMenuTitles(tools), (std::vector<std::string>{"Import", "Snap to Drawing", "Snap To", "Create Stamp"}));
  // Import is at 0 and Snap to Drawing at 1, so the inserted submenu is at 2.
  const MenuNode& snapTo = tools.children[2];
  EXPECT_EQ(snapMenuTitles(snapTo), (std::vector<std::string>{"Linework", "Text", "Images", "Markups", "Guides", "Spacing",
                                                               "-", "Hold Ctrl to Draw Free"}));
  // The command is built from the source's key, not from its title.
  EXPECT_EQ(snapTo.children[1].command, "snapSource-text");
  EXPECT_EQ(snapTo.children.back().kind, MenuNode::Kind::Submenu) << "an empty submenu: a disabled line";
  EXPECT_TRUE(snapTo.children.back().children.empty());

  // This menu has no Snap to Drawing item to follow, so the submenu goes to the end.
  MenuNode other = MenuNode::submenu("Other", {MenuNode::item("Zoom In", "zoomIn")});
  SnapMenu::addSubmenu(other);
  EXPECT_EQ(snapMenuTitles(other), (std::vector<std::string>{"Zoom In", "Snap To"}));
}

TEST(SnapMenuSubmenu, SourceItemsAreCheckedByTheirSourceAndEnabledOnlyWhileSnapIsOnWithAWindow) {
  CommandRegistry registry = CommandRegistry::standard();
  MenuState s;
  // A document snapshot stands for an open window; the "no window" row takes it away again.
  s.doc = DocSnapshot{};
  s.snapSources = {{"images", false}};
  const struct {
    const char* name;
    bool snap;
    bool window;
    const char* key;
    Validation expected;
  } cases[] = {
      {"on, a source on", true, true, "text", {.enabled = true, .checked = true, .tip = SnapMenu::tip("text")}},
      {"on, a source off", true, true, "images", {.enabled = true, .checked = false, .tip = SnapMenu::tip("images")}},
      {"off: disabled, keeping its mark, saying how to turn it on", false, true, "images",
       {.enabled = false, .checked = false,
        .tip = "Snap is off: turn it on (Ctrl+Alt+N) to choose what it snaps to"}},
      {"off, a source on", false, true, "linework",
       {.enabled = false, .checked = true, .tip = SnapMenu::offTip("Ctrl+Alt+N")}},
      {"no window", true, false, "text", {.enabled = false, .checked = true, .tip = SnapMenu::tip("text")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row works on its own copy, so removing the document in one row does not reach the next.
    MenuState state = s;
    state.snap = c.snap;
    if (!c.window) state.doc.reset();
    // Compares the enabled state, the mark and the tip at once. With snap on but no window, the
    // item is disabled yet keeps its ordinary tip, because the tip about snap being off would be
    // untrue.
    EXPECT_EQ(registry.validate(SnapMenu::sourceCommandID(c.key), state), c.expected);
  }
}

}  // namespace
}  // namespace quova

namespace quova {
namespace {

TEST_F(SettingsTest, TheSnapAuditListsEveryItemTheButtonAndEndsWithTheDisabledItemsWithoutATip) {
  Settings::setSnap(false);
  Settings::setSnapSources({{"text", false}});
  const auto lines = SnapMenu::auditLines("Ctrl+Alt+N", "Snap", "off", "Snap (Ctrl+Alt+N): what drawing snaps to; hold Ctrl to draw free");
  // Here "on" and "off" after an item mean enabled or disabled, not checked: Linework is "off"
  // although its source is on, and Snap is "on" although snap is off. The button's help is cut at
  // the semicolon. Eight items and the button make the 9 elements.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       R"([dialog-ax] snap item "Snap" on tip)",
                       R"([dialog-ax] snap item "Linework" off tip)",
                       R"([dialog-ax] snap item "Text" off tip)",
                       R"([dialog-ax] snap item "Images" off tip)",
                       R"([dialog-ax] snap item "Markups" off tip)",
                       R"([dialog-ax] snap item "Guides" off tip)",
                       R"([dialog-ax] snap item "Spacing" off tip)",
                       R"([dialog-ax] snap item "Hold Ctrl to Draw Free" off tip)",
                       R"([dialog-ax] snap band button label "Snap" value "off" help "Snap (Ctrl+Alt+N): what drawing snaps to")",
                       "[dialog-ax] snap ax elements 9, unlabeled 0",
                       "[dialog-ax] snap disabled without tip 0",
                   }));
  // Index 9 is the totals line, after eight item lines and the button line. With an empty label
  // the button becomes the one unlabeled element, while the total stays 9.
  EXPECT_EQ(SnapMenu::auditLines("Ctrl+Alt+N", "", "", "")[9], "[dialog-ax] snap ax elements 9, unlabeled 1");
}

}  // namespace
}  // namespace quova
