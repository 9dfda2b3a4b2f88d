#pragma once
// The geometry of the sheet strip, as numbers: the tiles laid out left to right from the sheets'
// proportions, the paper's top, hit tests, which sheets are visible, paging with the arrows and when
// they show, the tallest drag of the grip, the margin kept around the current tile, and the texts of a
// tile (tooltip, accessible name and detail). Stateless; the view applies them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/document/ModelRecords.hpp"
#include "core/navigation/SheetThumbnail.hpp"

namespace quova::FilmstripLayout {

inline constexpr double firstX = 8;
inline constexpr double gap = 2;
inline constexpr double endPadding = 8;
inline constexpr double arrowWidth = 36;

struct Tile {
  std::size_t row = 0;  // position in the rows
  long long index = 0;  // the sheet
  double x = 0;
  double width = 0;
  double thumbWidth = 0;  // the paper's width
};

// One tile per row: the aspect of sheet k is aspects[k] when there is one, else the cached picture's
// shape, else 1.5; clamped to 0.6…2.2; paper = aspect × paperHeight to whole points; tile = max(44,
// paper) + 12; the first at x 8, each next 2 after the previous.
std::vector<Tile> tiles(const std::vector<SheetRow>& rows, const std::vector<double>& aspects, double paperHeight,
                        const std::function<std::optional<ThumbSize>(long long)>& cachedShape);
// The last tile's right edge + 8; 8 without tiles.
double contentWidth(const std::vector<Tile>& tiles);
// The first tile with that sheet, or none.
const Tile* tileOf(const std::vector<Tile>& tiles, long long index);
// The tile under x (the gaps and the space after the last tile hit none).
const Tile* hit(const std::vector<Tile>& tiles, double x);
// Where pictures dropped at x go, as the sheet they follow: -1 before the first sheet (a drop before the
// first tile or on its left half), a tile's sheet on its right half or in the gap after it, and none (the
// end) past the last tile or without tiles.
std::optional<long long> pictureDropAfter(const std::vector<Tile>& tiles, double x);
// The top of every paper in a strip of height `viewHeight`: centred above the label area (21 with
// titles, 13 without), snapped to device pixels, at least 4.
double paperTop(double viewHeight, double paperHeight, bool hasTitles, double scale);
// The paper rectangle of a tile.
ThumbRect paper(const Tile& tile, double top, double paperHeight);
// Sheets whose tiles touch the visible span [minX, maxX], edges included, in tile order.
std::vector<long long> visible(const std::vector<Tile>& tiles, double minX, double maxX);

// Paging: a page is the visible width less 88, at least 80; the target is clamped to 0…(frame −
// visible) and taken to whole points; none when it would not move.
std::optional<double> pageTarget(double start, int direction, double visibleWidth, double frameWidth);
struct Arrows {
  bool earlier = false;
  bool later = false;
};
Arrows arrows(double x, double contentWidth, double visibleWidth, double frameWidth);
// The margin kept on each side when the current tile is scrolled into view.
double scrollMargin(double visibleWidth, double tileWidth);
// The tallest pane a grip drag reaches in a window whose content is `contentHeight` high (none: not
// in a window): content − 310 within 104…352.
double maxHeight(std::optional<double> contentHeight);

// A hovered tile lifts by a point, and settles back, over this long.
inline constexpr double kLiftSeconds = 0.09;
// A tile's lift (0 resting … 1 lifted) after `seconds` more of its animation toward `target`.
double liftToward(double lift, double target, double seconds);

std::string tooltip(const SheetRow& row);
std::string accessibleName(const SheetRow& row, bool current);
std::string accessibleDetail(const SheetRow& row, std::size_t position, std::size_t count);

}  // namespace quova::FilmstripLayout
