#pragma once
// The rules of a document window's layout, as decisions over numbers and settings: docked or overlay
// for a width, which sides float, what the floating panels cover, how far a pane slides and where its
// divider stands, what a pane toggle moves, the order of the right column, the row pitch, which pane
// sizes are remembered, and how a window is fitted into its screen. The window's views carry the
// decisions out (src/app/layout). Lengths are in points.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/layout/LayoutState.hpp"
#include "core/shell/WindowFrame.hpp"

namespace quova::layout {

// A floating panel is at least this wide, and its shade lies this wide beside it.
inline constexpr double minFloatingWidth = 220;
inline constexpr double shadeWidth = 8;
// Smallest sizes of the panes while they are shown.
inline constexpr double sidebarMinWidth = 220;
inline constexpr double rightColumnMinWidth = 220;
inline constexpr double paneMinHeight = 120;
inline constexpr double webMinWidth = 320;
// Sizes at or below these are never remembered (a pane on its way out).
inline constexpr double storeWidthAbove = 50;
inline constexpr double storeHeightAbove = 60;
// Row heights of the Markups List.
inline constexpr int compactRowHeight = 20;
inline constexpr int comfortableRowHeight = 24;

// The settings the layout reads, taken at one moment.
struct PaneSettings {
  std::string overlayPanels = "auto";  // "auto", "always" or "never"
  double overlayPanelsBelow = 1280;
  bool sidebarVisible = true;
  bool listVisible = false;
  bool inspectorVisible = true;
  bool propertiesDetached = false;
  bool listDetached = false;
  bool sheetsAtBottom = true;
  bool inspectorOnTop = true;
  bool compactRows = false;
  double sidebarWidth = 260;
  double inspectorWidth = 300;
  double inspectorHeight = 300;

  // The stored settings now.
  static PaneSettings current();
  // The right column holds the pane: switched on and not in a detached panel.
  bool columnHasInspector() const { return inspectorVisible && !propertiesDetached; }
  bool columnHasList() const { return listVisible && !listDetached; }
};

// --- Docked or overlay ------------------------------------------------------------------------------

// "always" overlays, "never" docks, anything else overlays while the width is strictly below `below`.
LayoutMode modeForWidth(double width, std::string_view overlayPanels, double below);

// Whether a side's panel is meant to be shown: the right column while it holds a pane; the left panel
// while the Sheets pane is on (sheets at the left) or a sheet search is open (sheets at the bottom).
bool panelVisible(PanelSide side, const PaneSettings& settings, const LayoutState& state);

// The left panel floats by the pin choice when there is one, else in overlay mode; the right never does.
bool shouldFloat(PanelSide side, LayoutMode mode, const PinChoices& pins);

struct SideMove {
  PanelSide side;
  bool toFloat;  // false: dock it
  bool operator==(const SideMove&) const = default;
};
struct Resolution {
  LayoutMode mode;
  std::vector<SideMove> moves;  // left first; empty when every side already stands as it should
};
Resolution resolve(const LayoutState& state, double width, const PaneSettings& settings, const PinChoices& pins);

// --- Floating panels and the stage ------------------------------------------------------------------

// The width of a side's panel from the settings (sidebarWidth, inspectorWidth).
double sideWidth(PanelSide side, const PaneSettings& settings);
// A floating panel's width: the side's width, at least 220.
double floatingWidth(double width);
// What a shown floating panel covers of the stage, its shade included; also its slide distance.
double coveredWidth(double width);
// The slide offset of a side: the panel lies just outside the stage's left (negative) or right edge.
double slideOffset(PanelSide side, double width);
// Where the panel's outer edge stands at eased progress p of a slide in (`show`) or out.
double floatingEdge(double offset, double p, bool show);

// The widths the floating panels cover, whole points (the fraction dropped); 0 for a side that does
// not float or whose panel is hidden.
struct StageInsets {
  int left = 0;
  int right = 0;
  bool operator==(const StageInsets&) const = default;
};
StageInsets stageInsets(const LayoutState& state, const PaneSettings& settings);

// --- Dividers and slides ----------------------------------------------------------------------------

// The dividers that slide panes: the left panel's, the right column's, and the one between the
// inspector and the Markups List.
enum class Divider { sidebar, rightColumn, inspector };

// The divider's position (the size of the pane before it) that gives a pane the size `paneSize`: the
// pane before the divider (`fromStart`) is that size; a pane after it gets what is left of `total`
// once the divider's thickness is taken.
double dividerPosition(double paneSize, double total, bool fromStart, double thickness);
// A sliding pane's size at eased progress p.
double slideSize(double size, double p, bool show);
// The divider of the inspector so that it is `inspectorHeight` tall: only with both panes in the column
// and shown; none leaves the divider where it is.
std::optional<double> inspectorDivider(std::size_t panes, bool inspectorShown, bool listShown, bool inspectorOnTop,
                                       double columnHeight, double inspectorHeight, double thickness);

// --- Pane toggles -----------------------------------------------------------------------------------

enum class Pane { sidebar, list, inspector };
enum class ColumnPane { inspector, list };

// One move of a pane.
struct PaneMove {
  enum class Kind {
    none,
    strip,     // the sheet strip under the drawing grows or shrinks
    floating,  // a floating panel slides over the stage
    divider,   // a docked pane slides by its divider
  };
  Kind kind = Kind::none;
  bool show = false;
  PanelSide side = PanelSide::left;   // floating
  Divider divider = Divider::sidebar;  // divider
  double size = 0;                     // divider: the pane's size when shown
  bool fromStart = true;               // divider: the pane stands before its divider
  bool operator==(const PaneMove&) const = default;
};

// Shows or hides the left panel: a floating slide while it floats, else the sidebar's divider.
PaneMove slideLeft(bool show, const LayoutState& state, const PaneSettings& settings);

struct TogglePlan {
  Pane pane;
  bool on;  // the pane's visibility setting after the toggle
  PaneMove move;
  std::optional<ColumnPane> unhideFirst;  // shown before the move starts
  std::optional<ColumnPane> hideAfter;    // hidden when the move ends
  bool placeInspectorAfter = false;       // the inspector gets its height back at the end
  bool refreshDetached = false;           // a detached pane: its panel follows, nothing slides
};
// What switching a pane on or off does, from the settings before the toggle. `columnHeight` is the
// height of the right column's split view (the Markups List's share depends on it).
TogglePlan planToggle(Pane pane, const PaneSettings& before, const LayoutState& state, double columnHeight);

// The sheets move to the other place: a window that showed its left panel or strip slides what
// changes; none leaves a pane as it is.
struct PlacementStep {
  std::optional<bool> left;
  std::optional<bool> strip;
  bool operator==(const PlacementStep&) const = default;
};
PlacementStep placementStep(bool leftShown, bool stripShown, bool sheetsAtBottom, bool sidebarVisible);

// --- Right column and rows ----------------------------------------------------------------------------

// The panes of the right column from top to bottom, detached ones left out.
std::vector<ColumnPane> columnOrder(const PaneSettings& settings);
// When the column's height changes the Markups List takes the change; the inspector keeps its height.
inline bool takesColumnResize(ColumnPane pane) { return pane == ColumnPane::list; }
int rowHeight(bool compactRows);

// --- Remembered sizes -----------------------------------------------------------------------------

struct ObservedSizes {
  bool sidebarShown = false;
  double sidebarWidth = 0;
  bool rightColumnShown = false;
  double rightColumnWidth = 0;
  bool inspectorShown = false;
  bool listShown = false;
  double inspectorHeight = 0;
};
struct StoredSizes {
  std::optional<double> sidebarWidth;
  std::optional<double> inspectorWidth;
  std::optional<double> inspectorHeight;
  bool operator==(const StoredSizes&) const = default;
};
// The sizes to remember after panes were resized. Only a divider the user drags gives sizes; a pane
// moved under program control (`sliding`) gives none, nor does a change of the window's size.
// Widths of 50 or less and an inspector height of 60 or less are never remembered.
enum class ResizeCause { userDrag, other };
StoredSizes sizesToStore(const ObservedSizes& sizes, ResizeCause cause, bool sliding);

// --- Windows ------------------------------------------------------------------------------------------

// The frame shrunk to the visible frame's size where it is larger, then moved left to the visible
// frame's right edge when it would pass it and right to its left edge when it starts left of it; the
// same with bottom and top.
WindowFrame fitToScreen(const WindowFrame& frame, const WindowFrame& visible);

}  // namespace quova::layout
