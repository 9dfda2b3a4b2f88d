// Properties and the Markups List in floating panels, with real document windows under the test window
// manager: the panel follows the key window, closing it docks the pane, and the right column slides out
// and back when it loses or regains its only pane.
#include <gtest/gtest.h>

#include <string>

#include "app/layout/DetachablePane.hpp"
#include "app/layout/DetachedPanels.hpp"
#include "app/layout/PanelWiring.hpp"
#include "app/layout/ToolbarView.hpp"
#include "app/shell/Tabs.hpp"
#include "app/foundation/FlatButton.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
// Last: it brings in the X11 headers, whose macros the headers above must not see.
#include "tests/support/UiTest.hpp"

using namespace quova;
using layout::Section;

namespace {

class DetachedPanelsWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    for (auto key : SettingsKey::all) Settings::store().removeObject(key);
    layout::PinChoices::shared().clear();
    test::ShellTest::SetUp();
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    delegate->buildMenu();
    // The panels follow the key window here: every document in a window of its own, not a tab.
    Tabs::setOpenInTabs(false, {});
  }
  void TearDown() override {
    for (auto section : layout::sections)
      if (DetachedPanels::isDetached(section)) DetachedPanels::shared().setDetached(*delegate, section, false);
    test::ShellTest::TearDown();
    for (auto key : SettingsKey::all) Settings::store().removeObject(key);
  }

  // A window showing `file`, made key.
  std::shared_ptr<Doc> keyWindow(const std::filesystem::path& file) {
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, file);
    EXPECT_TRUE(loaded(*doc));
    EXPECT_TRUE(makeKey(*doc));
    EXPECT_TRUE(test::runUntil([&] { return doc->layout().root().get_width() > 0; }));
    test::pump(0.3);
    return doc;
  }

  // The window manager may pass over a request while it is busy: the window asks again.
  static bool makeKey(Doc& doc) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      doc.window().present();
      if (test::runUntil([&] { return doc.window().is_active(); }, 5)) return true;
    }
    return false;
  }

  void choose(const std::string& action) {
    app->activate_action(action);
    test::pump(0.3);
  }

  static bool inColumn(Doc& doc, Section section) {
    Gtk::Paned& column = doc.layout().rightSplit();
    Gtk::Widget* held = &pane(doc, section);
    return column.get_start_child() == held || column.get_end_child() == held;
  }

  static DetachablePane& pane(Doc& doc, Section section) { return PanelWiring::pane(doc, section); }

  DetachedPanels& panels = DetachedPanels::shared();
};

TEST_F(DetachedPanelsWindow, ThePanelFollowsTheKeyWindowAndItsCloseButtonDocksThePane) {
  auto first = keyWindow(test::kFixtures / "outline.pdf");
  auto second = keyWindow(test::kSample);

  choose("detachProperties");
  ASSERT_TRUE(test::runUntil([&] { return panels.window(Section::properties) != nullptr; }));
  Gtk::Window* panel = panels.window(Section::properties);
  EXPECT_EQ(panels.description(), "properties detached list docked");
  EXPECT_EQ(panel->get_title(), "Properties");
  EXPECT_EQ(panel->get_transient_for(), &second->window());
  EXPECT_EQ(panel->get_child(), &pane(*second, Section::properties));
  EXPECT_EQ(panels.doc(), second);
  EXPECT_FALSE(inColumn(*first, Section::properties));
  EXPECT_FALSE(inColumn(*second, Section::properties));
  // Showing the panel leaves the document window key.
  EXPECT_TRUE(test::runUntil([&] { return second->window().is_active(); }, 3));

  // The other window becomes key: its Properties move into the panel and the second's stand in no view.
  ASSERT_TRUE(makeKey(*first));
  ASSERT_TRUE(test::runUntil([&] { return panel->get_child() == &pane(*first, Section::properties); }));
  EXPECT_EQ(panels.doc(), first);
  EXPECT_EQ(panel->get_transient_for(), &first->window());
  EXPECT_EQ(pane(*second, Section::properties).get_parent(), nullptr);
  EXPECT_TRUE(panel->get_visible());

  // The panel's close button docks Properties back into both windows' columns.
  panel->close();
  ASSERT_TRUE(test::runUntil([&] { return !panel->get_visible(); }));
  EXPECT_EQ("[chrome] panels " + panels.description(), "[chrome] panels properties docked list docked");
  EXPECT_FALSE(Settings::propertiesDetached());
  EXPECT_EQ(panel->get_child(), nullptr);
  EXPECT_TRUE(inColumn(*first, Section::properties));
  EXPECT_TRUE(inColumn(*second, Section::properties));
}

TEST_F(DetachedPanelsWindow, ThePanelFollowsTheSelectedTab) {
  Tabs::setOpenInTabs(true, {});
  delegate->openFiles({(test::kFixtures / "outline.pdf").string(), test::kSample.string()});
  ASSERT_EQ(delegate->docs().size(), 2u);
  auto a = delegate->docs()[0], b = delegate->docs()[1];
  ASSERT_EQ(&a->window(), &b->window());
  ASSERT_TRUE(loaded(*a) && loaded(*b));
  ASSERT_TRUE(makeKey(*b));

  choose("detachProperties");
  ASSERT_TRUE(test::runUntil([&] { return panels.window(Section::properties) != nullptr; }));
  Gtk::Window* panel = panels.window(Section::properties);
  ASSERT_TRUE(test::runUntil([&] { return panel->get_child() == &pane(*b, Section::properties); }));

  // Another tab selected in the key window: the panel shows its document.
  choose("selectNextTab");
  ASSERT_TRUE(test::runUntil([&] { return panel->get_child() == &pane(*a, Section::properties); }));
  EXPECT_EQ(panels.doc(), a);
}

TEST_F(DetachedPanelsWindow, DetachingTheOnlyColumnPaneSlidesTheColumnOutOfEveryWindowAndDockingBringsItBack) {
  auto first = keyWindow(test::kFixtures / "outline.pdf");
  auto second = keyWindow(test::kSample);
  ASSERT_FALSE(Settings::listVisible());
  ASSERT_TRUE(first->layout().rightPane().get_visible());

  choose("detachProperties");
  ASSERT_TRUE(test::runUntil([&] { return panels.window(Section::properties) != nullptr; }));
  EXPECT_FALSE(first->layout().rightPane().get_visible());
  EXPECT_FALSE(second->layout().rightPane().get_visible());

  choose("detachProperties");  // now "Dock Properties"
  EXPECT_TRUE(test::runUntil([&] { return first->layout().rightPane().get_visible(); }));
  EXPECT_TRUE(second->layout().rightPane().get_visible());
  EXPECT_TRUE(inColumn(*first, Section::properties));
  EXPECT_EQ(panels.window(Section::properties), nullptr);
}

TEST_F(DetachedPanelsWindow, DetachingAHiddenPaneShowsItAndTheLastWindowClosingEmptiesThePanel) {
  auto doc = keyWindow(test::kSample);
  choose("toggleList");  // the list comes in; Properties are hidden next
  choose("toggleInspector");
  ASSERT_FALSE(Settings::inspectorVisible());

  choose("detachProperties");
  ASSERT_TRUE(test::runUntil([&] { return panels.window(Section::properties) != nullptr; }));
  EXPECT_TRUE(Settings::inspectorVisible());
  EXPECT_TRUE(pane(*doc, Section::properties).get_visible());
  // The list stays in the column, which stays open.
  EXPECT_TRUE(doc->layout().rightPane().get_visible());
  EXPECT_TRUE(inColumn(*doc, Section::list));

  // Hiding the detached pane orders its panel out; showing it again brings it back.
  choose("toggleInspector");
  EXPECT_TRUE(test::runUntil([&] { return panels.window(Section::properties) == nullptr; }));
  EXPECT_EQ(panels.description(), "properties detached hidden list docked");
  choose("toggleInspector");
  EXPECT_TRUE(test::runUntil([&] { return panels.window(Section::properties) != nullptr; }));

  Gtk::Window* panel = panels.panelWindow(Section::properties);
  doc->close();
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().empty() && !panel->get_visible(); }));
  EXPECT_EQ(panel->get_child(), nullptr);
  EXPECT_TRUE(Settings::propertiesDetached());  // the pane stays detached for the next window

  auto next = keyWindow(test::kSample);
  EXPECT_TRUE(test::runUntil([&] { return panel->get_child() == &pane(*next, Section::properties); }));
  EXPECT_TRUE(panel->get_visible());
}

TEST_F(DetachedPanelsWindow, PopOutButtonsFollowTheStateInEveryWindow) {
  auto first = keyWindow(test::kFixtures / "outline.pdf");
  auto second = keyWindow(test::kSample);
  FlatButton& button = pane(*first, Section::properties).popOutButton();
  EXPECT_EQ(button.toolTip(), "Pop out Properties (Shift+Ctrl+Alt+P)");
  EXPECT_FALSE(button.isOn());

  pane(*second, Section::properties).popOutButton().performClick();
  choose("detachMarkupsList");
  ASSERT_TRUE(test::runUntil([&] { return panels.window(Section::properties) && panels.window(Section::list); }));
  EXPECT_EQ(button.toolTip(), "Dock Properties (Shift+Ctrl+Alt+P)");
  EXPECT_TRUE(button.isOn());
  EXPECT_EQ(pane(*first, Section::list).popOutButton().toolTip(), "Dock Markups List (Shift+Ctrl+Alt+M)");
  EXPECT_EQ(panels.description(), "properties detached list detached");
  EXPECT_FALSE(second->layout().rightPane().get_visible());
}

TEST_F(DetachedPanelsWindow, TheFitCellTellsItsKeysAndCompactModeKeepsAWellPerGroup) {
  auto doc = keyWindow(test::kSample);
  auto& row = doc->toolbar().rowGroup();
  FlatButton* fit = nullptr;
  for (auto* child = row.get_first_child(); child; child = child->get_next_sibling())
    if (auto* b = dynamic_cast<FlatButton*>(child); b && b->toolTip() && b->toolTip()->starts_with("Fit Page"))
      fit = b;
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(*fit->toolTip(), "Fit Page (Ctrl+0); Alt-click: Fit Width (Ctrl+1); right-click: Actual Size (Ctrl+2)");
  // Compact mode hides zoom out and in, and counts them in the full width all the same.
  const int full = row.fullWidth();
  const bool was = row.compact();
  row.setCompact(true);
  test::pump(0.2);
  EXPECT_EQ(row.fullWidth(), full);
  row.setCompact(was);
}

// Dragging the Properties caption with the pointer: 20 points past the window's edge leaves the pane
// docked, 30 points tears it off into its panel.
TEST_F(DetachedPanelsWindow, DraggingTheCaptionPast24PointsOutsideTheWindowTearsThePaneOff) {
  auto& input = uitest::XInput::get();
  if (!input.available()) GTEST_SKIP() << "no XTest";
  auto doc = keyWindow(test::kSample);
  DetachablePane& properties = pane(*doc, Section::properties);
  Gtk::Window& window = doc->window();
  ASSERT_TRUE(inColumn(*doc, Section::properties));

  // From the caption's middle out past the window's right edge (the window manager places the window
  // with room to its right on the test display).
  double ox = 0, oy = 0;
  ASSERT_TRUE(gtk_widget_translate_coordinates(GTK_WIDGET(window.gobj()), GTK_WIDGET(properties.gobj()), 0, 0, &ox,
                                               &oy));
  // The caption lies under the one-run pop-out hint while that shows.
  double hintBottom = 0;
  graphene_rect_t hint;
  if (properties.hint().get_visible() &&
      gtk_widget_compute_bounds(GTK_WIDGET(properties.hint().gobj()), GTK_WIDGET(properties.gobj()), &hint))
    hintBottom = hint.origin.y + hint.size.height;
  const double startX = properties.get_width() / 2.0, startY = hintBottom + DetachablePane::captionHeight / 2.0;
  auto past = [&](double beyond) -> std::pair<double, double> { return {ox + window.get_width() + beyond, startY}; };

  auto [nearX, nearY] = past(20);
  input.drag(properties, startX, startY, nearX, nearY, 12);
  test::pump(0.3);
  EXPECT_FALSE(DetachedPanels::isDetached(Section::properties));
  EXPECT_TRUE(inColumn(*doc, Section::properties));

  auto [farX, farY] = past(30);
  input.drag(properties, startX, startY, farX, farY, 12);
  ASSERT_TRUE(test::runUntil([&] { return panels.window(Section::properties) != nullptr; }, 5));
  EXPECT_TRUE(DetachedPanels::isDetached(Section::properties));
  EXPECT_EQ(panels.window(Section::properties)->get_child(), &properties);
  EXPECT_FALSE(inColumn(*doc, Section::properties));
}

}  // namespace
