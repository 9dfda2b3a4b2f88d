// A window's panes placed by the layout, with plain boxes for the panes and a host that records what
// the engine is told. Slides are immediate (the desktop asks for no animations).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/layout/LayoutController.hpp"
#include "app/navigation/FilmstripController.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "tests/support/UiTest.hpp"

namespace quova {
namespace {

using layout::Pane;
using layout::PanelSide;

// One document window's panes and its layout.
struct TestWindow {
  // Declaration order matters here. Members are destroyed in reverse, so the window goes first,
  // then the layout, and last the panes and the strip that the layout was handed.
  Gtk::Box toolbar, optionsBar, web, band, sidebar, inspector, list;
  FilmstripController strip;
  // Holds the scripts the layout sends through host.call, oldest first. Tests clear it to count
  // from a chosen moment.
  std::vector<std::string> calls;
  // Read through host.ready on each call, so a test can change it while the window is open and the
  // layout sees the new answer.
  bool ready = true;
  std::unique_ptr<LayoutController> layout;
  std::unique_ptr<Gtk::Window> window;

  // The list behind every is read when the layout asks for it, not copied here, so a test may fill
  // it after the windows exist. It must outlive the window. A null pointer stands for an empty
  // list.
  TestWindow(int width, int height, std::vector<LayoutController*>* every = nullptr) {
    toolbar.set_size_request(-1, 40);
    optionsBar.set_size_request(-1, 32);
    band.set_size_request(-1, 32);
    LayoutController::Parts parts{toolbar, optionsBar, web, strip, band, sidebar, inspector, list};
    LayoutController::Host host;
    // The callbacks capture this, so a TestWindow has to stay at its address for as long as the
    // layout can call them.
    host.call = [this](const std::string& js) { calls.push_back(js); };
    host.ready = [this] { return ready; };
    host.zoom = [] { return 1.0; };
    host.everyWindow = [every] { return every ? *every : std::vector<LayoutController*>{}; };
    layout = std::make_unique<LayoutController>(parts, std::move(host));
    window = std::make_unique<Gtk::Window>();
    window->set_default_size(width, height);
    window->set_child(layout->root());
    // The layout gets the intended width before the window is presented, when its root has no
    // allocated width to go by yet.
    layout->install(width);
    window->present();
    settle(width);
  }
  ~TestWindow() { window->destroy(); }

  // Waits until the content has the width and the layout has answered it.
  void settle(int width) {
    uitest::runUntil([&] { return layout->root().get_width() == width; });
    uitest::pump(0.15);
  }
  void resize(int width, int height) {
    window->set_default_size(width, height);
    settle(width);
  }
  // Keeps the order of calls, so back() is the inset the engine was told last, and the size shows
  // whether a repeated resolve pushed again.
  std::vector<std::string> insetCalls() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.starts_with("window.quova.setStageInsets(")) out.push_back(c);
    return out;
  }
  // The widget's frame in the stage's coordinates.
  graphene_rect_t inStage(Gtk::Widget& w) {
    // Starts as a zero rectangle. The expectation fails if GTK finds no transform between the two
    // widgets, for instance when they don't share a window.
    graphene_rect_t r{};
    EXPECT_TRUE(gtk_widget_compute_bounds(w.gobj(), GTK_WIDGET(layout->stage().gobj()), &r));
    return r;
  }
};

class LayoutControllerTest : public uitest::UiTest {
 protected:
  static void SetUpTestSuite() {
    uitest::UiTest::SetUpTestSuite();
    // This is a GTK setting for the whole process, made once for the suite. A test that turns
    // animations on has to turn them off again for the tests after it.
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
  }
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  // Settings and pin choices are shared by the whole process. They are emptied on both sides of a
  // test, so each one starts from the defaults (sheets at the bottom, overlay "auto") and leaves
  // nothing behind.
  static void clear() {
    for (auto key : SettingsKey::all) Settings::store().removeObject(key);
    layout::PinChoices::shared().clear();
  }
};

TEST_F(LayoutControllerTest, ResolvingTwicePushesOnceAndTheFloatingPanelLiesOverTheStage) {
  Settings::setSheetsPlacement("left");
  TestWindow w(1200, 800);
  // 268 is the panel's 260 plus 8 for the shade beside it. Comparing the whole list also proves
  // that installing, presenting and settling together pushed just one inset.
  EXPECT_EQ(w.insetCalls(), (std::vector<std::string>{"window.quova.setStageInsets(268, 0, 0, 0)"}));
  EXPECT_EQ(w.layout->state().mode, layout::LayoutMode::overlay);
  w.layout->resolve();
  // The width may be passed or left out. Both forms arrive at the same insets, and unchanged
  // insets are not sent again.
  w.layout->resolve(1200);
  EXPECT_EQ(w.insetCalls().size(), 1u);

  // The panel lies at the stage's left edge, the shade beside it, over the whole drawing.
  auto panel = w.inStage(w.layout->leftPanel());
  EXPECT_EQ(panel.origin.x, 0);
  EXPECT_EQ(panel.size.width, 260);
  auto drawing = w.inStage(w.web);
  EXPECT_EQ(drawing.origin.x, 0);
  // 1200 less the right column's 300 and its 1-pixel divider is 899. The floating panel takes
  // nothing from the drawing's width; only the inset tells the engine about it.
  EXPECT_EQ(drawing.size.width, 1200 - 300 - 1);
  EXPECT_NE(w.layout->description().find("mode overlay (auto, below 1280, content 1200) floating [left] pinned [] "
                                         "sheets left strip 0 search false stage 899x"),
            std::string::npos)
      << w.layout->description();

  // Widened past the threshold it docks beside the drawing and covers nothing.
  w.resize(1280, 800);
  // The threshold is exclusive: "below 1280" floats, so a content width of exactly 1280 already
  // docks.
  EXPECT_EQ(w.layout->state().mode, layout::LayoutMode::docked);
  EXPECT_EQ(w.insetCalls().back(), "window.quova.setStageInsets(0, 0, 0, 0)");
  // Docked, the panel is the outer split's start child, so it takes real width instead of lying
  // over the stage.
  EXPECT_EQ(&*w.layout->outerSplit().get_start_child(), &w.layout->leftPanel());
  EXPECT_EQ(w.layout->leftPanel().get_width(), 260);
  // Both side panes now take room, each with a 1-pixel divider: 1280 - 260 - 300 - 2 = 718.
  EXPECT_EQ(w.web.get_width(), 1280 - 260 - 300 - 2);
}

TEST_F(LayoutControllerTest, AHiddenFloatingPanelCoversNothingUntilASearchOpensIt) {
  TestWindow w(1200, 800);  // the sheets at the bottom: the left panel floats, closed
  EXPECT_EQ(w.insetCalls(), (std::vector<std::string>{"window.quova.setStageInsets(0, 0, 0, 0)"}));
  EXPECT_FALSE(w.layout->leftPanel().get_visible());
  // The floating list says how a panel would be shown, not whether it is open: the left one is
  // listed here although it is hidden.
  EXPECT_NE(w.layout->description().find("floating [left] pinned [] sheets bottom strip 104 search false"),
            std::string::npos)
      << w.layout->description();
  // get_visible() reads the widget's own flag and ignores its parents, so it can be true for
  // something that is not on screen.
  EXPECT_TRUE(w.layout->closeSearchButton().get_visible());

  w.layout->revealSheetSearch();
  // The second call finds the panel already open. The full list of insets below shows that it
  // pushed nothing more.
  w.layout->revealSheetSearch();
  uitest::pump(0.1);
  EXPECT_TRUE(w.layout->leftPanel().get_visible());
  EXPECT_EQ(w.insetCalls(), (std::vector<std::string>{"window.quova.setStageInsets(0, 0, 0, 0)",
                                                      "window.quova.setStageInsets(268, 0, 0, 0)"}));
  // The panel was opened by the search alone, so closing the search hides it again and gives the
  // 268 back.
  w.layout->closeSearch();
  uitest::pump(0.1);
  EXPECT_FALSE(w.layout->leftPanel().get_visible());
  EXPECT_EQ(w.insetCalls().back(), "window.quova.setStageInsets(0, 0, 0, 0)");
}

TEST_F(LayoutControllerTest, APinHoldsInEveryWindowUntilTheOverlaySettingIsChosen) {
  Settings::setSheetsPlacement("left");
  // Declared before the windows because their hosts keep its address, and filled only once both
  // layouts exist.
  std::vector<LayoutController*> all;
  TestWindow first(1000, 700, &all);
  TestWindow second(1100, 700, &all);
  all = {first.layout.get(), second.layout.get()};
  EXPECT_EQ(first.layout->pin().toolTip(), "Dock beside the drawing (until you quit)");
  EXPECT_EQ(first.layout->pin().accessibilityName(), "Dock the Sheets panel");

  // Emits the button's own signal in place of a pointer click. Only the first window's pin is
  // pressed; the second has to follow through the shared list.
  first.layout->pin().signalAction().emit(first.layout->pin());
  uitest::pump(0.1);
  for (auto* w : {&first, &second}) {
    EXPECT_TRUE(w->layout->state().floating.empty());
    EXPECT_NE(w->layout->description().find("floating [] pinned [\"left=dock\"]"), std::string::npos);
    // The tip names what the next press would do, so it turns from docking to floating once the
    // panel is docked.
    EXPECT_EQ(w->layout->pin().toolTip(), "Float over the drawing (until you quit)");
    EXPECT_EQ(w->insetCalls().back(), "window.quova.setStageInsets(0, 0, 0, 0)");
  }
  // A window opened later and resized keeps the choice too.
  TestWindow third(900, 700, &all);
  third.resize(950, 700);
  // At 900 and at 950 "auto" alone would float the panel. The third window is not in the list yet,
  // so it can only have learned of the pin from the shared choices.
  EXPECT_TRUE(third.layout->state().floating.empty());

  all.push_back(third.layout.get());
  // Choosing the setting drops the pins, even though "auto" was already in force. All three
  // windows are narrower than 1280, so their panels float again.
  LayoutController::chooseOverlay("auto", all);
  uitest::pump(0.1);
  for (auto* w : {&first, &second, &third}) {
    EXPECT_EQ(w->layout->state().floating, std::set<PanelSide>{PanelSide::left});
    EXPECT_NE(w->layout->description().find("floating [left] pinned []"), std::string::npos);
  }
  // "never" docks at any width. The state is read without a pause, so it has to change within the
  // call itself.
  LayoutController::chooseOverlay("never", all);
  for (auto* w : {&first, &second, &third}) EXPECT_TRUE(w->layout->state().floating.empty());
}

TEST_F(LayoutControllerTest, EachToggleSlidesItsPane) {
  TestWindow w(1600, 900);  // docked; sheets at the bottom; Properties on, the Markups List off
  Gtk::Widget& strip = w.strip.view();
  EXPECT_TRUE(strip.get_visible());
  EXPECT_EQ(strip.get_height(), 104);
  // With the sheets at the bottom the left panel takes no width, so the drawing has 1600 - 300 - 1
  // = 1299.
  EXPECT_EQ(w.web.get_width(), 1600 - 300 - 1);

  struct Step {
    Pane pane;
    // What must be shown after the toggle. The steps build on one another, each starting from the
    // state the one before it left, so they can't be reordered or run alone.
    bool stripShown, rightShown, inspectorShown, listShown;
  } steps[] = {
      {Pane::sidebar, false, true, true, false},   // the strip goes, not the left panel
      {Pane::list, false, true, true, true},       // the list joins the column under Properties
      {Pane::inspector, false, true, false, true}, // only the column's own divider moves
      {Pane::list, false, false, false, false},    // the last pane takes the column with it
      {Pane::inspector, false, true, true, false}, // back at the column's width
      {Pane::sidebar, true, true, true, false},
  };
  for (const auto& s : steps) {
    w.layout->togglePanel(s.pane);
    uitest::pump(0.15);
    const std::string at = "after toggling " + std::to_string(static_cast<int>(s.pane));
    EXPECT_EQ(strip.get_visible(), s.stripShown) << at;
    EXPECT_EQ(w.layout->rightPane().get_visible(), s.rightShown) << at;
    EXPECT_EQ(w.inspector.get_visible(), s.inspectorShown) << at;
    EXPECT_EQ(w.list.get_visible(), s.listShown) << at;
    // The column takes its 301 pixels whether it holds one pane or two. When the last pane goes,
    // the divider goes too and the drawing gets the full 1600.
    EXPECT_EQ(w.web.get_width(), s.rightShown ? 1600 - 300 - 1 : 1600) << at;
    // The height of 300 is the inspector's share when both panes divide the column, so it is
    // checked only in that case.
    if (s.inspectorShown && s.listShown) {
      EXPECT_EQ(w.inspector.get_height(), 300) << at;
    }
    // With animations off a slide must be over by now; a flag left set would mean its end was
    // missed.
    EXPECT_FALSE(w.layout->state().sliding) << at;
  }
  // Each pane was toggled twice, so the three settings are back at their defaults.
  EXPECT_TRUE(Settings::sidebarVisible());
  EXPECT_FALSE(Settings::listVisible());
  EXPECT_TRUE(Settings::inspectorVisible());
  // None of these slides changed a remembered size.
  EXPECT_EQ(Settings::inspectorWidth(), 300);
  EXPECT_EQ(Settings::inspectorHeight(), 300);
}

TEST_F(LayoutControllerTest, AnimatedSlidesEndWhereImmediateOnesDo) {
  Settings::setSheetsPlacement("left");
  TestWindow w(1200, 800);  // the Sheets panel floats
  Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
  // Two toggles without a pause, so the second slide starts while the first is still running.
  w.layout->togglePanel(Pane::sidebar);
  w.layout->togglePanel(Pane::list);
  EXPECT_TRUE(w.layout->state().sliding);
  // Waits for the panel to be hidden as well as for the slides to end, since a panel sliding out
  // stays visible until it is gone.
  ASSERT_TRUE(uitest::runUntil([&] { return !w.layout->state().sliding && !w.layout->leftPanel().get_visible(); }));
  uitest::pump(0.15);
  EXPECT_EQ(w.insetCalls().back(), "window.quova.setStageInsets(0, 0, 0, 0)");
  EXPECT_TRUE(w.list.get_visible());
  EXPECT_EQ(w.inspector.get_height(), 300);

  w.layout->togglePanel(Pane::sidebar);
  // On the way in the panel is visible from the start of the slide, while the inset of 268 may
  // arrive later.
  EXPECT_TRUE(w.layout->leftPanel().get_visible());
  ASSERT_TRUE(uitest::runUntil([&] { return w.insetCalls().back() == "window.quova.setStageInsets(268, 0, 0, 0)"; }));
  uitest::pump(0.15);
  EXPECT_EQ(w.inStage(w.layout->leftPanel()).origin.x, 0);
  Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
}

TEST_F(LayoutControllerTest, TheSmallestWindowWithEveryPaneShownLeavesTheDrawingItsRoom) {
  // "never" forces the left panel to dock even at 820, far below the threshold, so all the panes
  // compete for the same width.
  Settings::setOverlayPanels("never");
  Settings::setSheetsPlacement("left");
  Settings::setListVisible(true);
  TestWindow w(820, 480);
  int width = 0, height = 0;
  w.window->get_default_size(width, height);
  // The least widths fit: 220 + 320 + 220 and two dividers make 762, within the 820 of the window.
  EXPECT_GE(w.web.get_width(), 320);
  EXPECT_GT(w.web.get_height(), 0);
  EXPECT_GE(w.layout->leftPanel().get_width(), 220);
  EXPECT_GE(w.layout->rightPane().get_width(), 220);
  EXPECT_GE(w.inspector.get_height(), 120);
  EXPECT_GE(w.list.get_height(), 120);
  // The three widths and the two dividers must add up to no more than the content, or a pane would
  // reach past the window's edge.
  EXPECT_LE(w.layout->leftPanel().get_width() + w.web.get_width() + w.layout->rightPane().get_width() + 2,
            w.layout->root().get_width());
  // A stage size below zero would show up in the description as "stage -".
  EXPECT_EQ(w.layout->description().find("stage -"), std::string::npos) << w.layout->description();
}

TEST_F(LayoutControllerTest, OnlyADividerTheUserDragsIsRemembered) {
  Settings::setOverlayPanels("never");
  Settings::setSheetsPlacement("left");
  TestWindow w(1400, 800);
  // The drag below starts from a fixed x, so it would miss the divider if the panel were not 260
  // wide.
  ASSERT_EQ(w.layout->leftPanel().get_width(), 260);
  auto& paned = w.layout->outerSplit();
  const double y = paned.get_height() / 2.0;
  // The divider covers x 260 to 261, so 260.5 is its middle. The drag goes 40 to the right, and
  // the check for more than 280 leaves room for it to end short of 300.
  input().drag(paned, 260.5, y, 300.5, y);
  uitest::pump(0.15);
  const double stored = Settings::sidebarWidth();
  EXPECT_GT(stored, 280);
  EXPECT_EQ(w.layout->leftPanel().get_width(), stored);

  // Neither a window resize nor a slide of the program's changes it.
  w.resize(1300, 800);
  // Hidden and shown again, so the panel has to come back at the dragged width rather than at the
  // default 260.
  w.layout->togglePanel(Pane::sidebar);
  w.layout->togglePanel(Pane::sidebar);
  uitest::pump(0.15);
  EXPECT_EQ(Settings::sidebarWidth(), stored);
  EXPECT_NEAR(w.layout->leftPanel().get_width(), stored, 1);

  // The right column is dragged no wider than 460.
  auto& inner = *dynamic_cast<Gtk::Paned*>(paned.get_end_child());
  // The position is in the inner split's own coordinates, and the added half again aims at the
  // middle of a 1-pixel divider.
  const double divider = inner.get_position() + 0.5;
  // Pulling 300 to the left would make the 300-wide column about 600, well past the limit.
  input().drag(inner, divider, y, divider - 300, y);
  uitest::pump(0.15);
  EXPECT_EQ(w.layout->rightPane().get_width(), 460);
  EXPECT_LE(Settings::inspectorWidth(), 460);
}

TEST_F(LayoutControllerTest, TheRightColumnsOrderAndRowPitchFollowTheSettings) {
  Settings::setListVisible(true);
  Settings::setRightColumnOrder("list");
  TestWindow w(1600, 900);
  auto& column = w.layout->rightSplit();
  EXPECT_EQ(column.get_start_child(), &w.list);
  EXPECT_EQ(column.get_end_child(), &w.inspector);
  // The inspector keeps its 300 at either end of the column. As the end child it has to get it
  // from a divider placed by the height left above it.
  EXPECT_EQ(w.inspector.get_height(), 300);  // at the bottom, at its remembered height
  EXPECT_EQ(w.layout->rowHeight(), 24);

  // An unrelated change leaves the column as it is; the row pitch follows its own setting.
  Gtk::Widget* top = column.get_start_child();
  // A settings change reaches the layout whatever the setting is. The panes must not be swapped or
  // rebuilt for one that does not concern them.
  Settings::setCheckSpelling(false);
  EXPECT_EQ(column.get_start_child(), top);
  Settings::setRowPitch("compact");
  EXPECT_EQ(w.layout->rowHeight(), 20);
  Settings::setRightColumnOrder("properties");
  uitest::pump(0.1);
  EXPECT_EQ(column.get_start_child(), &w.inspector);
  EXPECT_EQ(w.inspector.get_height(), 300);
}

// What the layout sends on a settings change depends on host.ready: the author goes out either
// way, the autosave only once the engine is ready.
TEST_F(LayoutControllerTest, ASettingsChangeBeforeReadySendsTheAuthorButNoAutosave) {
  TestWindow w(1600, 900);
  w.ready = false;
  // Drops what was sent while the window opened, so the comparison covers this one change.
  w.calls.clear();
  Settings::setAuthorName("Ann \"AJ\" O\\Neil");
  // The name is written as a JSON string inside a one-element array and picked out with [0], so
  // its quotes and backslash arrive escaped. An exact match of the list also shows that no
  // autosave was sent.
  EXPECT_EQ(w.calls, (std::vector<std::string>{R"(window.quova.setAuthor(["Ann \"AJ\" O\\Neil"][0]))"}));
  w.ready = true;
  w.calls.clear();
  Settings::setCompactAfter(10);
  // One change sends the whole set again, in a fixed order, and not just the value that changed.
  ASSERT_EQ(w.calls.size(), 3u);
  EXPECT_TRUE(w.calls[1].starts_with("window.quova.setAutosave("));
  // The ?. makes the call do nothing in an engine that does not define this function.
  EXPECT_EQ(w.calls[2], "window.quova.setCompactAfter?.(10)");
}

}  // namespace
}  // namespace quova
