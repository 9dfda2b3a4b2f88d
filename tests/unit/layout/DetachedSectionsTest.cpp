/*
 * Pins the decisions behind detaching the Properties and list panes, using plain values and no
 * real windows. A PaneSettings value goes through afterDetach, and the result decides how the
 * column moves (columnStep), what a panel does on a refresh (refreshStep) and which pane carries
 * the pop-out hint (hintShows). Panel placement and the tear-off distance are checked as pure
 * geometry. PopOutHintState is the one stateful object here, so the order of its begin and end
 * calls matters.
 */
#include <gtest/gtest.h>

#include "core/layout/DetachedSections.hpp"

namespace quova::layout {
namespace {

using PanelStepKind = PanelStep::Kind;

TEST(DetachedSections, RawValuesNamesAndFrameKeys) {
  EXPECT_EQ(sectionFor("properties"), Section::properties);
  EXPECT_EQ(sectionFor("list"), Section::list);
  // Names match by exact case, and an unknown or empty name gives nullopt, not a default section.
  EXPECT_EQ(sectionFor("Properties"), std::nullopt);
  EXPECT_EQ(sectionFor(""), std::nullopt);
  EXPECT_EQ(info(Section::list).name, "Markups List");
  EXPECT_EQ(frameKey(Section::properties), "NSWindow Frame QuovaPropertiesPanel");
  EXPECT_EQ(frameKey(Section::list), "NSWindow Frame QuovaMarkupsListPanel");
}

// Detaching has to switch the pane on, because refreshStep answers hostHidden for a detached pane
// whose visibility is off. Docking has no such need, so a hidden list comes back still hidden.
TEST(DetachedSections, DetachingAHiddenPaneShowsItAndDockingLeavesVisibilityAlone) {
  PaneSettings s;
  s.inspectorVisible = false;
  auto detached = afterDetach(s, Section::properties, true);
  EXPECT_TRUE(detached.propertiesDetached);
  EXPECT_TRUE(detached.inspectorVisible);
  EXPECT_FALSE(detached.listDetached);

  s.listVisible = false;
  s.listDetached = true;
  auto docked = afterDetach(s, Section::list, false);
  EXPECT_FALSE(docked.listDetached);
  EXPECT_FALSE(docked.listVisible);
}

// The column counts as occupied while some pane is both visible and docked, and it moves only when
// that differs from wasOpen. Detaching hidden Properties makes that pane visible, but in its
// panel, so the list still holds the column and the step is stay. Docking a hidden pane into a
// closed column leaves it empty, so again nothing slides.
TEST(DetachedSections, TheColumnSlidesOnlyWhenItGainsItsFirstPaneOrLosesItsLast) {
  struct Case {
    const char* what;
    bool inspector, list;  // visible
    bool wasOpen;
    Section section;
    bool detach;
    ColumnStep step;
  } cases[] = {
      {"the only pane leaves", true, false, true, Section::properties, true, ColumnStep::slideOut},
      {"it comes back", true, false, false, Section::properties, false, ColumnStep::slideIn},
      {"one of two leaves", true, true, true, Section::list, true, ColumnStep::stay},
      {"a hidden pane is detached", false, true, true, Section::properties, true, ColumnStep::stay},
      {"a closed column gets a hidden pane back", false, false, false, Section::properties, false, ColumnStep::stay},
  };
  for (const auto& c : cases) {
    PaneSettings s;
    s.inspectorVisible = c.inspector;
    s.listVisible = c.list;
    // The section under test starts in the state opposite to the one requested, so every row is a
    // real change; the other section stays docked.
    s.propertiesDetached = c.section == Section::properties && !c.detach;
    s.listDetached = c.section == Section::list && !c.detach;
    EXPECT_EQ(columnStep(c.wasOpen, afterDetach(s, c.section, c.detach)), c.step) << c.what;
  }
}

// A docked pane needs no action unless its panel was made earlier, in which case the panel is
// emptied and hidden. Losing the document does the same even though the pane is still set to
// detached. Switching the pane off keeps it hosted but hidden. The second value of a host step is
// true on the first detach, and false where the panel is on screen, has a saved frame or was
// already placed.
TEST(DetachedSections, WhatAPanelDoesOnARefresh) {
  PaneSettings docked;
  PaneSettings detached;
  detached.propertiesDetached = true;
  PaneSettings switchedOff = detached;
  switchedOff.inspectorVisible = false;
  const PanelFacts fresh{.hasDocument = true, .documentWindow = true};
  PanelFacts shown = fresh;
  shown.onScreen = true;
  PanelFacts saved = fresh;
  saved.savedFrame = true;
  PanelFacts placed = fresh;
  placed.placed = true;
  PanelFacts lastWindowClosed;  // no document

  struct Case {
    const char* what;
    const PaneSettings& settings;
    bool made;
    PanelFacts facts;
    PanelStep step;
  } cases[] = {
      {"docked, never made", docked, false, fresh, {PanelStepKind::none}},
      {"docked, made earlier", docked, true, shown, {PanelStepKind::emptyAndHide}},
      {"first detach", detached, false, fresh, {PanelStepKind::host, true}},
      {"already on screen", detached, true, shown, {PanelStepKind::host, false}},
      {"a frame was saved", detached, true, saved, {PanelStepKind::host, false}},
      {"placed before in this run", detached, true, placed, {PanelStepKind::host, false}},
      {"switched off", switchedOff, true, shown, {PanelStepKind::hostHidden}},
      {"the last window closed", detached, true, lastWindowClosed, {PanelStepKind::emptyAndHide}},
  };
  for (const auto& c : cases) EXPECT_EQ(refreshStep(Section::properties, c.settings, c.made, c.facts), c.step) << c.what;
  // The list follows its own settings.
  EXPECT_EQ(refreshStep(Section::list, detached, false, fresh), PanelStep{PanelStepKind::none});
}

// The y axis points up, so a frame's origin is its bottom-left corner and aligning tops means
// subtracting the panel's height from the top edge.
TEST(DetachedSections, FirstPlacementBesideTheWindow) {
  const WindowFrame screen{0, 0, 1920, 1200};
  const WindowFrame window{100, 200, 1000, 800};  // top at 1000
  // Properties: 8 right of the window, top-aligned with it.
  EXPECT_EQ(firstPlacement(Section::properties, window, screen, 300, 520, std::nullopt), (Point{1108, 480}));
  // The list 8 below the Properties panel when one was made, else 8 below the window's top.
  EXPECT_EQ(firstPlacement(Section::list, window, screen, 300, 460, 520), (Point{1108, 12}));
  EXPECT_EQ(firstPlacement(Section::list, window, screen, 300, 460, std::nullopt), (Point{1108, 532}));
  // Near the screen's right edge it is pushed left; the list never goes below the screen's bottom.
  const WindowFrame wide{800, 100, 1000, 700};
  // Beside this window x would be 1808, and 1808 + 300 passes 1920, so x becomes 1920 - 300 =
  // 1620. For the list, y would be 800 - 520 - 8 - 460 = -188, which is raised to 0.
  EXPECT_EQ(firstPlacement(Section::properties, wide, screen, 300, 520, std::nullopt), (Point{1620, 280}));
  EXPECT_EQ(firstPlacement(Section::list, wide, screen, 300, 460, 520), (Point{1620, 0}));
}

TEST(DetachedSections, Description) {
  EXPECT_EQ(panelsDescription(SectionState::docked, SectionState::docked), "properties docked list docked");
  EXPECT_EQ(panelsDescription(SectionState::detached, SectionState::detachedHidden),
            "properties detached list detached hidden");
}

// The point is relative to a window of 1000 by 800, and the limit itself does not tear: x = 1024
// stays, x = 1025 tears off. The same margin holds on all four sides.
TEST(DetachedSections, ACaptionTearsOffOnlyPast24PointsOutsideTheWindow) {
  struct Case {
    double x, y;
    bool tears;
  } cases[] = {
      {500, 300, false},  {-20, 300, false}, {1020, 300, false}, {500, -20, false}, {500, 820, false},
      {-24, 300, false},  {1024, 300, false}, {500, -24, false}, {500, 824, false},
      {-25, 300, true},   {1025, 300, true},  {500, -25, true},  {500, 825, true},  {-30, 300, true},
  };
  for (const auto& c : cases) EXPECT_EQ(tearsOff(c.x, c.y, 1000, 800), c.tears) << c.x << "," << c.y;
}

TEST(PopOutHint, ShowsInOneRunOnlyAndNeverUnderADeveloperFlag) {
  {
    PopOutHintState hint;
    // The arguments are the screenshot switch, whether the hint was shown before, and the
    // developer flag. The result says whether to record the showing, not whether the hint is
    // visible; active() answers that, and the screenshot case below has the two differ.
    EXPECT_TRUE(hint.begin(false, false, false));  // recorded at once
    EXPECT_TRUE(hint.active());
    EXPECT_FALSE(hint.begin(false, false, false));
    // True means this call took down a visible hint; a repeated end finds nothing to take down and
    // returns false.
    EXPECT_TRUE(hint.end());
    EXPECT_FALSE(hint.active());
    EXPECT_FALSE(hint.end());
  }
  {
    PopOutHintState shownBefore, developer;
    EXPECT_FALSE(shownBefore.begin(false, true, false));
    EXPECT_FALSE(developer.begin(false, false, true));
    EXPECT_FALSE(shownBefore.active());
    EXPECT_FALSE(developer.active());
    // A start refused because of the developer flag does not count as started.
    EXPECT_FALSE(developer.started());
  }
  {
    // The screenshot switch shows it even under a developer flag and records nothing.
    PopOutHintState capture;
    EXPECT_FALSE(capture.begin(true, true, true));
    EXPECT_TRUE(capture.active());
  }
  {
    // Once ended (a pane was detached before any window began it), it never begins in this process.
    PopOutHintState ended;
    EXPECT_FALSE(ended.end());
    EXPECT_FALSE(ended.begin(false, false, false));
    EXPECT_FALSE(ended.active());
  }
}

// The order setting matters only while both panes are docked. In the fourth row the list is
// ordered on top but detached, so Properties is the upper pane left in the column and gets the
// hint.
TEST(PopOutHint, ShowsInTheUpperDockedPaneOnly) {
  struct Case {
    const char* what;
    bool propertiesDetached, listDetached, inspectorOnTop;
    bool inspectorShows, listShows;
  } cases[] = {
      {"both docked, Properties on top", false, false, true, true, false},
      {"both docked, the list on top", false, false, false, false, true},
      {"Properties detached", true, false, true, false, true},
      {"the list detached, list ordered on top", false, true, false, true, false},
      {"both detached", true, true, true, false, false},
  };
  for (const auto& c : cases) {
    PaneSettings s;
    s.inspectorVisible = s.listVisible = true;
    s.propertiesDetached = c.propertiesDetached;
    s.listDetached = c.listDetached;
    s.inspectorOnTop = c.inspectorOnTop;
    EXPECT_EQ(hintShows(Section::properties, true, s), c.inspectorShows) << c.what;
    EXPECT_EQ(hintShows(Section::list, true, s), c.listShows) << c.what;
    // The second argument says whether the hint is active; when it is not, neither pane shows it,
    // whatever the layout.
    EXPECT_FALSE(hintShows(Section::properties, false, s)) << c.what;
    EXPECT_FALSE(hintShows(Section::list, false, s)) << c.what;
  }
}

TEST(DetachedSections, MenuAndButtonTexts) {
  EXPECT_EQ(menuTitle(Section::properties, false), "Pop Out Properties");
  EXPECT_EQ(menuTitle(Section::list, true), "Dock Markups List");
  EXPECT_EQ(menuTip(Section::properties, false),
            "Float Properties in a panel of its own (onto a second display, or beside the window)");
  EXPECT_EQ(menuTip(Section::list, true), "Put Markups List back in the window's right column");
  // An empty shortcut leaves out the parentheses altogether.
  EXPECT_EQ(buttonTip(Section::properties, false, ""), "Pop out Properties");
  EXPECT_EQ(buttonTip(Section::properties, true, "Shift+Ctrl+Alt+P"), "Dock Properties (Shift+Ctrl+Alt+P)");
}

}  // namespace
}  // namespace quova::layout
