/*
 * Computes layout decisions from the values passed in; only PaneSettings::current reaches out to
 * the stored settings. A window width goes through modeForWidth and shouldFloat, and resolve
 * reports where the result differs from the given LayoutState. panelVisible serves both
 * stageInsets and planToggle, so covered widths and slides rest on the same test. Nothing here
 * changes the state: a caller that carries out moves must record them there, or the next resolve
 * reports them again.
 */
#include "core/layout/LayoutRules.hpp"

#include <algorithm>
#include <cmath>

#include "core/foundation/Settings.hpp"

namespace quova::layout {

PaneSettings PaneSettings::current() {
  PaneSettings s;
  s.overlayPanels = Settings::overlayPanels();
  s.overlayPanelsBelow = Settings::overlayPanelsBelow();
  s.sidebarVisible = Settings::sidebarVisible();
  s.listVisible = Settings::listVisible();
  s.inspectorVisible = Settings::inspectorVisible();
  s.propertiesDetached = Settings::propertiesDetached();
  s.listDetached = Settings::listDetached();
  s.sheetsAtBottom = Settings::sheetsAtBottom();
  // Any stored order other than "list" puts the inspector on top.
  s.inspectorOnTop = Settings::rightColumnOrder() != "list";
  s.compactRows = Settings::compactRows();
  s.sidebarWidth = Settings::sidebarWidth();
  s.inspectorWidth = Settings::inspectorWidth();
  s.inspectorHeight = Settings::inspectorHeight();
  return s;
}

LayoutMode modeForWidth(double width, std::string_view overlayPanels, double below) {
  if (overlayPanels == "always") return LayoutMode::overlay;
  if (overlayPanels == "never") return LayoutMode::docked;
  // With `below` at 1280, a width of 1279.5 overlays and 1280 docks.
  return width < below ? LayoutMode::overlay : LayoutMode::docked;
}

bool panelVisible(PanelSide side, const PaneSettings& settings, const LayoutState& state) {
  if (side == PanelSide::right) return settings.columnHasInspector() || settings.columnHasList();
  // With the sheets at the bottom sidebarVisible governs the strip, so it must not count as the
  // left panel being shown.
  return settings.sheetsAtBottom ? state.searchOpen : settings.sidebarVisible;
}

bool shouldFloat(PanelSide side, LayoutMode mode, const PinChoices& pins) {
  if (side == PanelSide::right) return false;
  // The condition tests whether a pin exists, not what it says: a pin of false still overrides the
  // mode and floats the side.
  if (auto docked = pins.docked(side)) return !*docked;
  return mode == LayoutMode::overlay;
}

Resolution resolve(const LayoutState& state, double width, const PaneSettings& settings, const PinChoices& pins) {
  Resolution out{modeForWidth(width, settings.overlayPanels, settings.overlayPanelsBelow), {}};
  for (PanelSide side : {PanelSide::left, PanelSide::right}) {
    bool wanted = shouldFloat(side, out.mode, pins);
    // Only differences become moves: at width 1000 with "auto" and 1280, an unpinned left panel
    // that already floats yields none.
    if (wanted != state.floats(side)) out.moves.push_back({side, wanted});
  }
  return out;
}

double sideWidth(PanelSide side, const PaneSettings& settings) {
  return side == PanelSide::left ? settings.sidebarWidth : settings.inspectorWidth;
}

double floatingWidth(double width) { return std::max(width, minFloatingWidth); }

// The minimum applies before the shade is added: 260 covers 268, while 180 covers 228.
double coveredWidth(double width) { return floatingWidth(width) + shadeWidth; }

double slideOffset(PanelSide side, double width) {
  return side == PanelSide::left ? -coveredWidth(width) : coveredWidth(width);
}

// With offset -268 and p 0.25, sliding in stands at -201 and sliding out at -67; both runs take p
// from 0 to 1.
double floatingEdge(double offset, double p, bool show) { return show ? offset * (1 - p) : offset * p; }

StageInsets stageInsets(const LayoutState& state, const PaneSettings& settings) {
  auto covered = [&](PanelSide side) {
    if (!state.floats(side) || !panelVisible(side, settings, state)) return 0;
    return static_cast<int>(std::trunc(coveredWidth(sideWidth(side, settings))));
  };
  return {covered(PanelSide::left), covered(PanelSide::right)};
}

// In a total of 800 with thickness 1, a pane of 300 puts the divider at 300 when it comes first
// and at 499 when it comes last.
double dividerPosition(double paneSize, double total, bool fromStart, double thickness) {
  return fromStart ? paneSize : total - paneSize - thickness;
}

double slideSize(double size, double p, bool show) { return show ? size * p : size * (1 - p); }

std::optional<double> inspectorDivider(std::size_t panes, bool inspectorShown, bool listShown, bool inspectorOnTop,
                                       double columnHeight, double inspectorHeight, double thickness) {
  // Without two panes both shown there is no split to place. The inspector is the pane before the
  // divider exactly when it is on top, so inspectorOnTop serves as fromStart.
  if (panes != 2 || !inspectorShown || !listShown) return std::nullopt;
  return dividerPosition(inspectorHeight, columnHeight, inspectorOnTop, thickness);
}

PaneMove slideLeft(bool show, const LayoutState& state, const PaneSettings& settings) {
  PaneMove move;
  move.show = show;
  if (state.floats(PanelSide::left)) {
    move.kind = PaneMove::Kind::floating;
    move.side = PanelSide::left;
    return move;
  }
  move.kind = PaneMove::Kind::divider;
  move.divider = Divider::sidebar;
  move.size = settings.sidebarWidth;
  move.fromStart = true;
  return move;
}

// Flips one visibility flag in a copy of the settings and compares the right column before and
// after, which tells whether the whole column moves or just one pane inside it. The flipped flag
// is reported in `on`; storing it is left to the caller.
TogglePlan planToggle(Pane pane, const PaneSettings& before, const LayoutState& state, double columnHeight) {
  PaneSettings after = before;
  TogglePlan plan{pane, false, {}, std::nullopt, std::nullopt, false, false};
  switch (pane) {
    case Pane::sidebar:
      plan.on = after.sidebarVisible = !before.sidebarVisible;
      if (before.sheetsAtBottom) {
        plan.move.kind = PaneMove::Kind::strip;
        plan.move.show = plan.on;
      } else {
        plan.move = slideLeft(plan.on, state, after);
      }
      return plan;
    case Pane::list:
      plan.on = after.listVisible = !before.listVisible;
      // A detached list takes no room in the column, so the plan returns with its move still of
      // kind none.
      if (before.listDetached) {
        plan.refreshDetached = true;
        return plan;
      }
      break;
    case Pane::inspector:
      plan.on = after.inspectorVisible = !before.inspectorVisible;
      if (before.propertiesDetached) {
        plan.refreshDetached = true;
        return plan;
      }
      break;
  }

  // The sidebar case has returned by now, so anything but the list is the inspector.
  const ColumnPane own = pane == Pane::list ? ColumnPane::list : ColumnPane::inspector;
  const bool was = panelVisible(PanelSide::right, before, state);
  const bool now = panelVisible(PanelSide::right, after, state);
  plan.move.show = plan.on;
  // With only the inspector in the column, switching it off closes the column; switching the list
  // on instead leaves `was` and `now` both true, so only the list slides. An opening pane is
  // unhidden first so that the column does not slide in without it, and a closing one stays until
  // the slide is over.
  if (was != now) {
    // The whole column comes or goes.
    if (plan.on) plan.unhideFirst = own;
    else plan.hideAfter = own;
    plan.placeInspectorAfter = true;
    plan.move.show = now;
    if (state.floats(PanelSide::right)) {
      plan.move.kind = PaneMove::Kind::floating;
      plan.move.side = PanelSide::right;
    } else {
      plan.move.kind = PaneMove::Kind::divider;
      plan.move.divider = Divider::rightColumn;
      plan.move.size = before.inspectorWidth;
      plan.move.fromStart = false;
    }
    return plan;
  }
  // Only the pane moves inside the column; the inspector keeps its remembered height afterwards.
  plan.move.kind = PaneMove::Kind::divider;
  plan.move.divider = Divider::inspector;
  plan.placeInspectorAfter = true;
  if (pane == Pane::inspector) {
    plan.move.size = before.inspectorHeight;
    plan.move.fromStart = before.inspectorOnTop;
  } else {
    // The list gets what the inspector leaves: 500 in a column of 800 with an inspector of 300,
    // but 120 rather than 50 in a column of 350.
    plan.move.size = std::max(columnHeight - before.inspectorHeight, paneMinHeight);
    plan.move.fromStart = !before.inspectorOnTop;
  }
  return plan;
}

PlacementStep placementStep(bool leftShown, bool stripShown, bool sheetsAtBottom, bool sidebarVisible) {
  // With the sheets at the bottom no search is open after a move, so the left panel is closed.
  const bool leftWanted = !sheetsAtBottom && sidebarVisible;
  // At most one of the two is wanted. Going from bottom to left with the sidebar on and the strip
  // shown gives left true and strip false.
  const bool stripWanted = sheetsAtBottom && sidebarVisible;
  PlacementStep step;
  if (leftWanted != leftShown) step.left = leftWanted;
  if (stripWanted != stripShown) step.strip = stripWanted;
  return step;
}

std::vector<ColumnPane> columnOrder(const PaneSettings& settings) {
  std::vector<ColumnPane> order = settings.inspectorOnTop ? std::vector{ColumnPane::inspector, ColumnPane::list}
                                                          : std::vector{ColumnPane::list, ColumnPane::inspector};
  // Tests detachment only, so a pane that is switched off keeps its place in the order.
  std::erase_if(order, [&](ColumnPane p) {
    return p == ColumnPane::inspector ? settings.propertiesDetached : settings.listDetached;
  });
  return order;
}

int rowHeight(bool compactRows) { return compactRows ? compactRowHeight : comfortableRowHeight; }

StoredSizes sizesToStore(const ObservedSizes& sizes, ResizeCause cause, bool sliding) {
  StoredSizes out;
  // Sizes seen during a slide are intermediate; storing them would overwrite the size the pane
  // should return to.
  if (sliding || cause != ResizeCause::userDrag) return out;
  if (sizes.sidebarShown && sizes.sidebarWidth > storeWidthAbove) out.sidebarWidth = sizes.sidebarWidth;
  if (sizes.rightColumnShown && sizes.rightColumnWidth > storeWidthAbove) out.inspectorWidth = sizes.rightColumnWidth;
  // Both panes must be shown, the same condition under which inspectorDivider restores this
  // height.
  if (sizes.inspectorShown && sizes.listShown && sizes.inspectorHeight > storeHeightAbove)
    out.inspectorHeight = sizes.inspectorHeight;
  return out;
}

WindowFrame fitToScreen(const WindowFrame& frame, const WindowFrame& visible) {
  WindowFrame f = frame;
  // Size comes before position because the edge tests use the reduced size. In a visible frame
  // from 0 to 1000, a window at 300 that is 1200 wide becomes 1000 wide and moves to 0.
  f.width = std::min(frame.width, visible.width);
  f.height = std::min(frame.height, visible.height);
  if (f.x + f.width > visible.x + visible.width) f.x = visible.x + visible.width - f.width;
  if (f.x < visible.x) f.x = visible.x;
  if (f.y + f.height > visible.maxY()) f.y = visible.maxY() - f.height;
  if (f.y < visible.y) f.y = visible.y;
  return f;
}

}  // namespace quova::layout
