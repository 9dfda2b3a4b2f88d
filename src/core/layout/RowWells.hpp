#pragma once
// The status band's row of undo, zoom and panel cells, as numbers: each group of cells stands on a well
// (a faint rounded rectangle reaching 1.5 pt beyond its outer cells, 28 pt high, centred on them), a
// group whose cells are all hidden has none, and the row's full width counts the cells that compact mode
// hides but not cells hidden for other reasons. Also the fit cell's tooltip and menu. The row's view
// (RowGroupView in app/layout/ToolbarView) measures its cells and draws what these give.
#include <string>
#include <string_view>
#include <vector>

#include "core/layout/ToolbarBand.hpp"

namespace quova::RowWells {

inline constexpr double cell = 24;
inline constexpr double wellHeight = 28;
inline constexpr double wellRadius = 8;
inline constexpr double wellAlpha = 0.14;
// The row's spacing between cells, its inset at either end and the width of the spacer between groups:
// neighbouring groups' cells stand 7 pt apart, which leaves 4 pt of band between their wells.
inline constexpr double spacing = 3;
inline constexpr double inset = 1.5;
inline constexpr double spacerWidth = 1;

// A cell of a group as laid out: its frame in the row and whether it is shown.
struct Member {
  ToolbarBand::Rect frame;
  bool shown = true;
};
// One well per group that has a shown cell wider than 0, in group order.
std::vector<ToolbarBand::Rect> wellRects(const std::vector<std::vector<Member>>& groups);

// A view of the row (a cell or a spacer) for the full width.
struct Arranged {
  double fitting = 0;     // its fitting width, 0 when it has none
  double frameWidth = 0;  // its current width
  bool hidden = false;
  bool collapsible = false;
};
// The width the row needs with every cell shown, compact mode undone.
double fullWidth(const std::vector<Arranged>& views);

// The fit cell's tooltip, with the keys as the menus show them (`keyLabel` of the three commands).
std::string fitTip(std::string_view fitPageKey, std::string_view fitWidthKey, std::string_view actualSizeKey);

// The fit cell's menu: its titles in order and the commands they run.
struct FitItem {
  std::string_view title;
  std::string_view command;
};
const std::vector<FitItem>& fitMenu();

}  // namespace quova::RowWells
