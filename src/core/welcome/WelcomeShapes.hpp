#pragma once
// The numbers and colours of the welcome window's self-drawn buttons, links and backgrounds, worked out
// without a display: a link's natural size, the fill of an action button, the drop zone's lit colours and
// the blueprint grid's lines. Any thread.
#include <optional>
#include <vector>

#include "core/foundation/Colour.hpp"

namespace quova::WelcomeShapes {

// A link is always this high.
inline constexpr double linkHeight = 28;
// The natural width of a link from its measured text widths: the text and 12, 22 more with a symbol
// (whether or not the symbol can be drawn), and the badge's width and 16 with a badge (even an empty one).
double linkWidth(double textWidth, bool hasSymbol, std::optional<double> badgeWidth);
// Where a link's text starts: after the symbol's column when a symbol is drawn.
inline double linkTextX(bool drawsSymbol) { return drawsSymbol ? 28 : 6; }

// The fill of the primary action button: the accent blended towards white by a tenth of the hover unless
// pressed, at 85 % opacity while pressed.
Colour primaryFill(const Colour& accent, double hover, bool pressed);
// The alpha of the sunken wash over a secondary button: opaque when pressed, else 0.8 × hover; none at
// rest.
std::optional<double> secondaryWash(double hover, bool pressed);
// Whether a secondary button's outline is the strong border.
inline bool secondaryStrongOutline(double hover) { return hover > 0.5; }
// The alpha of the primary button's sheen at its top edge.
inline double sheenAlpha(bool dark) { return dark ? 0.06 : 0.16; }

// The drop zone lit by `lit` (0 to 1): its outline and icon blend towards the accent; its title turns to
// the accent only above half.
inline bool dropTitleLit(double lit) { return lit > 0.5; }
// How far the drop zone's icon has risen.
inline double dropIconTop(double lit) { return 22 - 4 * lit; }

// The blueprint grid of a W × H view around `cx`, `cy`: lines half a point past every 16 points from the
// centre's remainder (kept with its sign).
struct GridLines {
  std::vector<double> xs;
  std::vector<double> ys;
};
GridLines blueprintGrid(double cx, double cy, double width, double height);

}  // namespace quova::WelcomeShapes
