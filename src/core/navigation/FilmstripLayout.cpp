/*
 * Reckons the sheet strip's geometry and texts as plain functions without state. tiles lays the
 * sheets out from left to right, and its result feeds the content width, the hit tests, the drop
 * position and the visible range. The scrolling functions work from widths alone, and the text
 * functions from a sheet's row.
 */
#include "core/navigation/FilmstripLayout.hpp"

#include <algorithm>
#include <cmath>

namespace quova::FilmstripLayout {

std::vector<Tile> tiles(const std::vector<SheetRow>& rows, const std::vector<double>& aspects, double paperHeight,
                        const std::function<std::optional<ThumbSize>(long long)>& cachedShape) {
  std::vector<Tile> out;
  out.reserve(rows.size());
  double x = firstX;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const long long k = rows[r].index;
    double aspect = 1.5;
    // A sheet without a listed proportion takes that of its cached thumbnail, and failing this
    // 1.5. The height is held to at least 1 so that the division cannot be by zero.
    if (k >= 0 && static_cast<std::size_t>(k) < aspects.size()) aspect = aspects[static_cast<std::size_t>(k)];
    else if (auto shape = cachedShape ? cachedShape(k) : std::nullopt) aspect = shape->width / std::max(shape->height, 1.0);
    // Written so that a NaN falls to 0.6 as well.
    aspect = aspect >= 0.6 ? std::min(aspect, 2.2) : 0.6;
    const double thumb = static_cast<double>(SheetThumbnail::whole(aspect * paperHeight));
    // Narrow thumbs still get a tile of 56: a thumb of 30 is widened to 44 plus 12, one of 100
    // gives 112.
    const double width = std::max(44.0, thumb) + 12;
    out.push_back({r, k, x, width, thumb});
    x += width + gap;
  }
  return out;
}

double contentWidth(const std::vector<Tile>& tiles) {
  return tiles.empty() ? endPadding : tiles.back().x + tiles.back().width + endPadding;
}

const Tile* tileOf(const std::vector<Tile>& tiles, long long index) {
  for (const auto& t : tiles)
    if (t.index == index) return &t;
  return nullptr;
}

// The right edge is outside the tile, and a point in the gap between two tiles hits none.
const Tile* hit(const std::vector<Tile>& tiles, double x) {
  for (const auto& t : tiles)
    if (t.x <= x && x < t.x + t.width) return &t;
  return nullptr;
}

std::optional<long long> pictureDropAfter(const std::vector<Tile>& tiles, double x) {
  if (tiles.empty()) return std::nullopt;
  if (x >= tiles.back().x + tiles.back().width) return std::nullopt;
  // -1 stands for a drop before the first sheet. With a first tile from 10 to 110, x = 59 gives -1
  // and x = 60 gives that tile's sheet; a point right of the last tile gives none.
  std::optional<long long> after = -1;
  for (const auto& t : tiles) {
    if (x < t.x + t.width / 2) return after;
    after = t.index;
  }
  return after;
}

double paperTop(double viewHeight, double paperHeight, bool hasTitles, double scale) {
  if (!(scale > 0)) scale = 2;
  const double area = hasTitles ? 21 : 13;
  double top = (viewHeight - (paperHeight + 2 + area)) * 0.5 + 2;
  // Rounded in scaled units and divided back, so the paper's edge falls on a whole device pixel.
  top = static_cast<double>(SheetThumbnail::whole(top * scale)) / scale;
  return std::max(top, 4.0);
}

ThumbRect paper(const Tile& tile, double top, double paperHeight) {
  return {tile.x + (tile.width - tile.thumbWidth) / 2, top, tile.thumbWidth, paperHeight};
}

// Both ends count: a tile that only touches minX or maxX is included.
std::vector<long long> visible(const std::vector<Tile>& tiles, double minX, double maxX) {
  std::vector<long long> out;
  for (const auto& t : tiles)
    if (t.x + t.width >= minX && t.x <= maxX) out.push_back(t.index);
  return out;
}

std::optional<double> pageTarget(double start, int direction, double visibleWidth, double frameWidth) {
  // A page is the visible width less 88, and at least 80: a width of 500 steps by 412. With a
  // frame of 700 the move from 0 stops at 200, and a further one gives none.
  const double step = std::max(visibleWidth - 72 - 16, 80.0);
  const double maxX = std::max(frameWidth - visibleWidth, 0.0);
  const double target = static_cast<double>(SheetThumbnail::whole(std::clamp(start + direction * step, 0.0, maxX)));
  if (target == start) return std::nullopt;
  return target;
}

Arrows arrows(double x, double contentWidth, double visibleWidth, double frameWidth) {
  // The half-unit margins keep rounding remainders from showing an arrow where there is nothing
  // left to scroll.
  if (!(contentWidth - visibleWidth > 0.5)) return {};
  return {x > 0.5, std::max(frameWidth - visibleWidth, 0.0) - 0.5 > x};
}

double scrollMargin(double visibleWidth, double tileWidth) {
  return std::min(std::max((visibleWidth - tileWidth) / 2, 0.0), 80.0);
}

double maxHeight(std::optional<double> contentHeight) {
  if (!contentHeight) return 352;
  // A content height of 500 gives 190; below 414 the result stays at 104, above 662 at 352.
  return std::clamp(*contentHeight - 40 - 30 - 240, 104.0, 352.0);
}

namespace {
std::string markups(std::int64_t count) {
  return std::to_string(count) + " markup" + (count == 1 ? "" : "s");
}
}  // namespace

std::string tooltip(const SheetRow& row) {
  std::string first = row.label;
  if (!row.title.empty()) first += " \u2014 " + row.title;
  std::string text = first;
  if (row.count >= 1) text += " \u00b7 " + markups(row.count);
  if (!row.scale.empty()) text += " \u00b7 " + row.scale;
  return text;
}

std::string accessibleName(const SheetRow& row, bool current) {
  // A label such as "Sheet 3" already has the word, so it is not said twice; "A-101" becomes
  // "Sheet A-101".
  std::string text = row.label.starts_with("Sheet ") ? row.label : "Sheet " + row.label;
  if (!row.title.empty()) text += ", " + row.title;
  text += ", " + (row.count >= 1 ? markups(row.count) : std::string("no markups"));
  if (current) text += ", current";
  return text;
}

std::string accessibleDetail(const SheetRow& row, std::size_t position, std::size_t count) {
  std::string text = std::to_string(position + 1) + " of " + std::to_string(count);
  if (!row.scale.empty()) text += ", " + row.scale;
  return text;
}

double liftToward(double lift, double target, double seconds) {
  // A full move between 0 and 1 takes kLiftSeconds. Negative time counts as none, and the min and
  // max below stop the lift at the target instead of passing it.
  const double step = std::max(0.0, seconds) / kLiftSeconds;
  if (lift < target) return std::min(target, lift + step);
  return std::max(target, lift - step);
}

}  // namespace quova::FilmstripLayout
