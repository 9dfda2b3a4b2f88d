/*
 * Carries coordinates from a sheet to the pixel tiles that are read, and the words read there back
 * to the sheet. viewTransform gives the upright view, pixelArea the area in pixels, and tilesOf
 * cuts that area into overlapping tiles. On the way back, ownedWords places each tile's words in
 * the area, drops those whose centre another tile owns, and maps the rest through the inverted
 * view. The same view, area and dpi must serve both directions, or the quads land elsewhere.
 */
#include "core/search/OCRGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quova::OCRGeometry {

namespace {

// Points to pixels: multiplied before divided, so that whole sizes at whole resolutions stay whole
// (612 pt at 300 dpi is 2550 px, not 2550.0000000000005); what is left of floating-point noise is not
// allowed to push a floor or a ceiling past a whole number.
constexpr double ocrPixelSlack = 1e-7;
double ocrToPixels(double points, double dpi) { return points * dpi / 72.0; }
long ocrFloor(double v) { return static_cast<long>(std::floor(v + ocrPixelSlack)); }
long ocrCeil(double v) { return static_cast<long>(std::ceil(v - ocrPixelSlack)); }

}  // namespace

Affine Affine::inverted() const {
  double det = a * d - b * c;
  // A transform that can't be inverted gives the identity. Those from viewTransform all have
  // determinant 1 and never come here.
  if (det == 0) return {};
  Affine u;
  u.a = d / det;
  u.b = -b / det;
  u.c = -c / det;
  u.d = a / det;
  u.tx = -(u.a * tx + u.c * ty);
  u.ty = -(u.b * tx + u.d * ty);
  return u;
}

int viewRotation(int rotation) {
  // The remainder keeps the sign of the dividend: −90 stays −90 and is raised to 270, while 450
  // becomes 90.
  int r = rotation % 360;
  if (r < 0) r += 360;
  return (r == 90 || r == 180 || r == 270) ? r : 0;
}

View viewTransform(const Rect& box, int rotation) {
  double minX = box.x, minY = box.y, w = box.width, h = box.height;
  switch (viewRotation(rotation)) {
    // A quarter turn clockwise, so width and height swap: in a 612 × 792 box at the origin, the
    // corner (0, 0) goes to (0, 612), the top left of a 792 × 612 view.
    case 90: return {{0, -1, 1, 0, -minY, minX + w}, h, w};
    case 180: return {{-1, 0, 0, -1, minX + w, minY + h}, w, h};
    case 270: return {{0, 1, -1, 0, minY + h, -minX}, h, w};
    default: return {{1, 0, 0, 1, -minX, -minY}, w, h};
  }
}

std::optional<PixelRect> pixelArea(const View& view, const std::optional<Rect>& region, double dpi) {
  double minX = 0, minY = 0, maxX = view.width, maxY = view.height;
  if (region) {
    const Rect& r = *region;
    // A turn changes which corner is lowest and leftmost, so the bounds are taken over all four.
    Point corners[] = {view.t.apply({r.x, r.y}), view.t.apply({r.x + r.width, r.y}),
                       view.t.apply({r.x + r.width, r.y + r.height}), view.t.apply({r.x, r.y + r.height})};
    double lx = corners[0].x, hx = corners[0].x, ly = corners[0].y, hy = corners[0].y;
    for (const Point& p : corners) {
      lx = std::min(lx, p.x), hx = std::max(hx, p.x), ly = std::min(ly, p.y), hy = std::max(hy, p.y);
    }
    minX = std::max(minX, lx), maxX = std::min(maxX, hx), minY = std::max(minY, ly), maxY = std::min(maxY, hy);
    if (!(minX < maxX && minY < maxY)) return std::nullopt;
  }
  PixelRect p{ocrFloor(ocrToPixels(minX, dpi)), ocrFloor(ocrToPixels(minY, dpi)),
              ocrCeil(ocrToPixels(maxX - minX, dpi)), ocrCeil(ocrToPixels(maxY - minY, dpi))};
  if (p.width < minSide || p.height < minSide) return std::nullopt;
  return p;
}

// A length of 8000 from 0 gives 0, 3712 and 7424; a length of exactly 4096 needs one tile.
std::vector<long> tileStarts(long a, long length) {
  std::vector<long> starts{a};
  while (starts.back() + tile < a + length) starts.push_back(starts.back() + step);
  return starts;
}

std::vector<PixelRect> tilesOf(const PixelRect& area) {
  std::vector<PixelRect> tiles;
  for (long y : tileStarts(area.y, area.height)) {
    for (long x : tileStarts(area.x, area.width)) {
      // The last tile is cut at the area's edge. A later start exists only if the tile before fell
      // short, so its tile is wider than the overlap; minSide can drop tiles only when the area
      // itself is that small.
      PixelRect t{x, y, std::min(area.maxX() - x, tile), std::min(area.maxY() - y, tile)};
      if (t.width >= minSide && t.height >= minSide) tiles.push_back(t);
    }
  }
  return tiles;
}

int readersFor(std::size_t tiles, long cores) {
  // The tile count is capped before the cast, so a huge one can't overflow long. Zero or negative
  // cores end up as one reader.
  long n = std::min({static_cast<long>(std::min<std::size_t>(tiles, maxReaders)), cores, long(maxReaders)});
  return static_cast<int>(std::max(n, 1L));
}

// With tiles at 0 and 3712, the first owns x below 4096 − 192 = 3904 and the second starts at 3712
// + 192 = 3904. The infinite outer sides keep words whose centre falls slightly outside the area.
Window ownership(const PixelRect& t, const PixelRect& area) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  return {
      t.x == area.x ? -inf : double(t.x + halfOverlap),
      area.maxX() <= t.maxX() ? inf : double(t.maxX() - halfOverlap),
      t.y == area.y ? -inf : double(t.y + halfOverlap),
      area.maxY() <= t.maxY() ? inf : double(t.maxY() - halfOverlap),
  };
}

// Adding zero turns a rounded −0 into 0.
double round2(double v) { return std::round(v * 100.0) / 100.0 + 0.0; }

std::array<double, 8> pageQuad(const Quad& pixels, const View& view, double dpi) {
  Affine u = view.t.inverted();
  double s = dpi / 72.0;
  std::array<double, 8> out{};
  for (size_t i = 0; i < pixels.size(); ++i) {
    // The view works in points, so pixels are scaled back before the inverse: at 300 dpi, 2550 px
    // is 612 pt.
    Point p = u.apply({pixels[i].x / s, pixels[i].y / s});
    out[2 * i] = round2(p.x);
    out[2 * i + 1] = round2(p.y);
  }
  return out;
}

Point centre(const Quad& q) {
  Point c;
  for (const Point& p : q) c.x += p.x / 4, c.y += p.y / 4;
  return c;
}

std::vector<PageWord> ownedWords(const std::vector<TileWord>& words, const PixelRect& tileRect, double tileTop,
                                 const PixelRect& area, const View& view, double dpi) {
  std::vector<PageWord> out;
  Window window = ownership(tileRect, area);
  for (const TileWord& w : words) {
    if (w.text.empty()) continue;
    double left = tileRect.x + w.left, right = tileRect.x + w.right;
    // The tile's y runs down and the area's up: with tileTop 4096, a word from 100 to 140 has its
    // top at 3996 and its bottom at 3956.
    double bottom = tileTop - w.bottom, top = tileTop - w.top;
    Quad q{Point{left, bottom}, Point{right, bottom}, Point{right, top}, Point{left, top}};
    if (!window.owns(centre(q))) continue;
    out.push_back({w.text, pageQuad(q, view, dpi), w.conf});
  }
  return out;
}

}  // namespace quova::OCRGeometry
