#include <gtest/gtest.h>

#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/layout/LayoutRules.hpp"

namespace quova::layout {
namespace {

using MoveKind = PaneMove::Kind;

TEST(LayoutMode, FromTheWidthAndTheOverlaySetting) {
  struct Case {
    const char* setting;
    double below;
    double width;
    LayoutMode mode;
  } cases[] = {
      {"auto", 1280, 1280, LayoutMode::docked},    {"auto", 1280, 1279.5, LayoutMode::overlay},
      {"auto", 1000, 1100, LayoutMode::docked},    {"auto", 1000, 999, LayoutMode::overlay},
      {"always", 1280, 3000, LayoutMode::overlay}, {"never", 1280, 500, LayoutMode::docked},
      {"sideways", 1280, 1279, LayoutMode::overlay}, {"", 1280, 1600, LayoutMode::docked},
  };
  for (const auto& c : cases)
    EXPECT_EQ(modeForWidth(c.width, c.setting, c.below), c.mode) << c.setting << " " << c.width;
}

TEST(LayoutMode, AnUnknownStoredSettingReadsAsAutomatic) {
  Settings::store().set(SettingsKey::overlayPanels, "sideways");
  auto settings = PaneSettings::current();
  Settings::store().removeObject(SettingsKey::overlayPanels);
  EXPECT_EQ(settings.overlayPanels, "auto");
  EXPECT_EQ(settings.overlayPanelsBelow, 1280);
}

TEST(Resolution, OnlyTheLeftFloatsAndOnlyChangesMove) {
  PinChoices pins;
  PaneSettings settings;
  LayoutState state;
  auto narrow = resolve(state, 1200, settings, pins);
  EXPECT_EQ(narrow.mode, LayoutMode::overlay);
  EXPECT_EQ(narrow.moves, (std::vector<SideMove>{{PanelSide::left, true}}));

  // Once carried out, resolving at the same width again moves nothing.
  state.mode = narrow.mode;
  state.floating.insert(PanelSide::left);
  EXPECT_TRUE(resolve(state, 1200, settings, pins).moves.empty());

  // Widening docks it; a right column found floating is docked and never floated.
  state.floating.insert(PanelSide::right);
  auto wide = resolve(state, 1600, settings, pins);
  EXPECT_EQ(wide.mode, LayoutMode::docked);
  EXPECT_EQ(wide.moves, (std::vector<SideMove>{{PanelSide::left, false}, {PanelSide::right, false}}));
  settings.overlayPanels = "always";
  EXPECT_EQ(resolve(LayoutState{}, 3000, settings, pins).moves, (std::vector<SideMove>{{PanelSide::left, true}}));
}

TEST(Resolution, APinOverridesTheWidthUntilItIsCleared) {
  PinChoices pins;
  PaneSettings settings;
  pins.set(PanelSide::left, true);  // docked by the user
  EXPECT_TRUE(resolve(LayoutState{}, 900, settings, pins).moves.empty());
  EXPECT_EQ(resolve(LayoutState{}, 900, settings, pins).mode, LayoutMode::overlay);
  pins.set(PanelSide::left, false);  // floated by the user
  EXPECT_EQ(resolve(LayoutState{}, 2000, settings, pins).moves, (std::vector<SideMove>{{PanelSide::left, true}}));
  pins.clear();
  EXPECT_TRUE(resolve(LayoutState{}, 2000, settings, pins).moves.empty());
}

TEST(StageInsets, WhatShownFloatingPanelsCover) {
  struct Case {
    double sidebarWidth;
    bool sheetsAtBottom;
    bool searchOpen;
    bool sidebarVisible;
    int left;
  } cases[] = {
      {200, false, false, true, 228},    // raised to the 220 minimum, plus the shade
      {300, false, false, true, 308},
      {260.6, false, false, true, 268},  // 268.6, the fraction dropped
      {260, false, false, false, 0},     // the Sheets pane is off
      {260, true, false, true, 0},       // sheets at the bottom, no search open
      {260, true, true, true, 268},      // sheets at the bottom, searching
  };
  for (const auto& c : cases) {
    PaneSettings settings;
    settings.sidebarWidth = c.sidebarWidth;
    settings.sheetsAtBottom = c.sheetsAtBottom;
    settings.sidebarVisible = c.sidebarVisible;
    LayoutState state;
    state.searchOpen = c.searchOpen;
    state.floating = {PanelSide::left};
    EXPECT_EQ(stageInsets(state, settings), (StageInsets{c.left, 0})) << c.sidebarWidth;
    state.floating.clear();
    EXPECT_EQ(stageInsets(state, settings), (StageInsets{0, 0})) << "docked covers nothing";
  }
  PaneSettings settings;
  LayoutState state;
  state.floating = {PanelSide::right};
  EXPECT_EQ(stageInsets(state, settings), (StageInsets{0, 308}));
  settings.inspectorVisible = false;
  EXPECT_EQ(stageInsets(state, settings), (StageInsets{0, 0}));
}

TEST(FloatingSlide, DistanceAndEdge) {
  EXPECT_EQ(slideOffset(PanelSide::left, 200), -228);
  EXPECT_EQ(slideOffset(PanelSide::left, 300), -308);
  EXPECT_EQ(slideOffset(PanelSide::right, 300), 308);
  EXPECT_EQ(floatingWidth(200), 220);
  EXPECT_EQ(floatingWidth(300), 300);
  // Sliding in, the edge goes from the offset to 0; sliding out, from 0 to the offset.
  EXPECT_EQ(floatingEdge(-308, 0, true), -308);
  EXPECT_EQ(floatingEdge(-308, 0.5, true), -154);
  EXPECT_EQ(floatingEdge(-308, 1, true), 0);
  EXPECT_EQ(floatingEdge(-308, 0, false), 0);
  EXPECT_EQ(floatingEdge(-308, 1, false), -308);
}

TEST(PaneToggle, WhatEachToggleMoves) {
  PaneSettings bottom;  // defaults: sheets at the bottom, inspector on, list off
  LayoutState state;
  auto sheets = planToggle(Pane::sidebar, bottom, state, 700);
  EXPECT_FALSE(sheets.on);
  EXPECT_EQ(sheets.move.kind, MoveKind::strip);
  EXPECT_FALSE(sheets.move.show);

  PaneSettings left = bottom;
  left.sheetsAtBottom = false;
  left.sidebarVisible = false;
  auto docked = planToggle(Pane::sidebar, left, state, 700);
  EXPECT_TRUE(docked.on);
  EXPECT_EQ(docked.move, (PaneMove{MoveKind::divider, true, PanelSide::left, Divider::sidebar, 260, true}));
  LayoutState floating;
  floating.floating = {PanelSide::left};
  EXPECT_EQ(planToggle(Pane::sidebar, left, floating, 700).move.kind, MoveKind::floating);

  // The list goes while the inspector is off: the whole column slides out at divider 1 and the list
  // is hidden at the end.
  PaneSettings listOnly = bottom;
  listOnly.inspectorVisible = false;
  listOnly.listVisible = true;
  auto column = planToggle(Pane::list, listOnly, state, 700);
  EXPECT_EQ(column.move, (PaneMove{MoveKind::divider, false, PanelSide::left, Divider::rightColumn, 300, false}));
  EXPECT_EQ(column.hideAfter, ColumnPane::list);
  EXPECT_FALSE(column.unhideFirst);
  // And comes back at the inspector width, the list shown first.
  PaneSettings none = listOnly;
  none.listVisible = false;
  auto back = planToggle(Pane::list, none, state, 700);
  EXPECT_TRUE(back.move.show);
  EXPECT_EQ(back.move.divider, Divider::rightColumn);
  EXPECT_EQ(back.unhideFirst, ColumnPane::list);

  // The inspector goes while the list stays: only the column's own divider moves.
  PaneSettings both = bottom;
  both.listVisible = true;
  auto inner = planToggle(Pane::inspector, both, state, 700);
  EXPECT_EQ(inner.move, (PaneMove{MoveKind::divider, false, PanelSide::left, Divider::inspector, 300, true}));
  EXPECT_TRUE(inner.placeInspectorAfter);
  EXPECT_FALSE(inner.hideAfter);

  // A detached pane only flips its setting; its panel follows.
  PaneSettings detached = both;
  detached.listDetached = true;
  auto panel = planToggle(Pane::list, detached, state, 700);
  EXPECT_TRUE(panel.refreshDetached);
  EXPECT_EQ(panel.move.kind, MoveKind::none);
}

TEST(PaneToggle, TheListSlidesToWhatTheInspectorLeaves) {
  struct Case {
    double columnHeight;
    bool inspectorOnTop;
    double size;
    bool fromStart;
  } cases[] = {{700, true, 400, false}, {380, true, 120, false}, {700, false, 400, true}};
  for (const auto& c : cases) {
    PaneSettings settings;
    settings.inspectorOnTop = c.inspectorOnTop;
    auto plan = planToggle(Pane::list, settings, LayoutState{}, c.columnHeight);
    EXPECT_TRUE(plan.on);
    EXPECT_EQ(plan.move.divider, Divider::inspector);
    EXPECT_EQ(plan.move.size, c.size) << c.columnHeight;
    EXPECT_EQ(plan.move.fromStart, c.fromStart) << c.columnHeight;
  }
}

TEST(SheetsPlacement, EachWindowSlidesWhatChanges) {
  struct Case {
    bool leftShown, stripShown, atBottom, sidebarVisible;
    PlacementStep step;
  } cases[] = {
      {false, true, false, true, {true, false}},                  // to the left
      {true, false, true, true, {false, true}},                   // to the bottom
      {false, false, true, false, {std::nullopt, std::nullopt}},  // Sheets pane off: nothing
      {true, false, true, false, {false, std::nullopt}},          // a search panel closes
  };
  for (const auto& c : cases)
    EXPECT_EQ(placementStep(c.leftShown, c.stripShown, c.atBottom, c.sidebarVisible), c.step);
}

TEST(RightColumn, OrderDividerAndRows) {
  PaneSettings settings;
  EXPECT_EQ(columnOrder(settings), (std::vector{ColumnPane::inspector, ColumnPane::list}));
  settings.inspectorOnTop = false;
  EXPECT_EQ(columnOrder(settings), (std::vector{ColumnPane::list, ColumnPane::inspector}));
  settings.propertiesDetached = true;
  EXPECT_EQ(columnOrder(settings), (std::vector{ColumnPane::list}));

  EXPECT_EQ(inspectorDivider(2, true, true, false, 700, 300, 1), 399);  // the list on top
  EXPECT_EQ(inspectorDivider(2, true, true, true, 700, 300, 1), 300);
  EXPECT_EQ(inspectorDivider(1, true, true, true, 700, 300, 1), std::nullopt);   // one pane detached
  EXPECT_EQ(inspectorDivider(2, true, false, true, 700, 300, 1), std::nullopt);  // one pane hidden

  EXPECT_EQ(rowHeight(true), 20);
  EXPECT_EQ(rowHeight(false), 24);
  EXPECT_TRUE(takesColumnResize(ColumnPane::list));
  EXPECT_FALSE(takesColumnResize(ColumnPane::inspector));
}

TEST(Dividers, PositionsForPaneSizes) {
  EXPECT_EQ(dividerPosition(260, 1400, true, 1), 260);
  EXPECT_EQ(dividerPosition(300, 1400, false, 1), 1099);
  EXPECT_EQ(slideSize(300, 0.25, true), 75);
  EXPECT_EQ(slideSize(300, 0.25, false), 225);
}

TEST(RememberedSizes, OnlyAUsersDragOutsideASlide) {
  ObservedSizes sizes{true, 280, true, 340, true, true, 250};
  EXPECT_EQ(sizesToStore(sizes, ResizeCause::userDrag, false), (StoredSizes{280, 340, 250}));
  EXPECT_EQ(sizesToStore(sizes, ResizeCause::userDrag, true), StoredSizes{});
  EXPECT_EQ(sizesToStore(sizes, ResizeCause::other, false), StoredSizes{});

  // A pane on its way out, a hidden pane and a lone inspector give nothing.
  ObservedSizes small{true, 50, true, 51, true, true, 60};
  EXPECT_EQ(sizesToStore(small, ResizeCause::userDrag, false), (StoredSizes{std::nullopt, 51, std::nullopt}));
  ObservedSizes hidden{false, 280, false, 340, true, false, 250};
  EXPECT_EQ(sizesToStore(hidden, ResizeCause::userDrag, false), StoredSizes{});
}

TEST(FitToScreen, ShrinksThenMovesInside) {
  WindowFrame visible{0, 25, 1440, 875};
  EXPECT_EQ(fitToScreen({100, 100, 1500, 1000}, visible), (WindowFrame{0, 25, 1440, 875}));
  // Past the right and top edges: moved back in, size kept.
  EXPECT_EQ(fitToScreen({1000, 500, 800, 600}, visible), (WindowFrame{640, 300, 800, 600}));
  // Left of and below the area.
  EXPECT_EQ(fitToScreen({-50, 0, 800, 600}, visible), (WindowFrame{0, 25, 800, 600}));
  EXPECT_EQ(fitToScreen({20, 40, 800, 600}, visible), (WindowFrame{20, 40, 800, 600}));
}

TEST(SlidingScope, PutsThePreviousValueBack) {
  LayoutState state;
  {
    SlidingScope outer(state);
    EXPECT_TRUE(state.sliding);
    {
      SlidingScope inner(state);
    }
    EXPECT_TRUE(state.sliding);
  }
  EXPECT_FALSE(state.sliding);
}

}  // namespace
}  // namespace quova::layout
