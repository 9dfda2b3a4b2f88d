#pragma once
// The arithmetic of reading a sheet's words tile by tile, with no PDF and no recogniser: the view of a
// sheet (its crop box turned upright by its rotation, y up), the pixel area a sheet or a region of it
// covers at a resolution, the tiles that cover that area with their overlaps, the window of the area each
// tile owns so that a word read twice in an overlap is kept once, and the page-space quad of a word.
// Plain values and functions, safe on any thread. OCREngine (platform/ocr) renders and reads through it.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quova::OCRGeometry {

// Largest side of a tile, in pixels.
inline constexpr long tile = 4096;
// Overlap of neighbouring tiles, in pixels; each tile gives up half of it on every shared side.
inline constexpr long overlap = 384;
inline constexpr long step = tile - overlap;       // 3712
inline constexpr long halfOverlap = overlap / 2;   // 192
// Areas and tiles narrower or lower than this are not read.
inline constexpr long minSide = 8;
// Most tiles of one sheet read at once. Each reader holds one tile (16 MiB at most) and its recogniser,
// and rendering a tile of a scanned sheet makes poppler scale the sheet's whole picture, some 150 MB for a
// 36 × 48 in sheet at 300 dpi, so the count is kept low whatever the number of cores.
inline constexpr int maxReaders = 6;

struct Point {
  double x = 0, y = 0;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine inverted() const;
};

// A sheet's view: `t` maps its crop box, turned by its rotation, onto the upright rectangle (0, 0, width,
// height) with y up.
struct View {
  Affine t;
  double width = 0, height = 0;
};

// The rotation as the view counts it: modulo 360, a negative remainder raised by 360; anything but 90,
// 180 and 270 counts as 0.
int viewRotation(int rotation);
View viewTransform(const Rect& cropBox, int rotation);

// A rectangle of whole pixels in the view scaled by dpi ÷ 72, y up.
struct PixelRect {
  long x = 0, y = 0, width = 0, height = 0;
  long maxX() const { return x + width; }
  long maxY() const { return y + height; }
};

// The pixels of the whole view, or of the bounding box of `region` (in PDF coordinates) within it:
// origin floored, size ceiled. Nothing when the area is under minSide pixels on a side.
std::optional<PixelRect> pixelArea(const View& view, const std::optional<Rect>& region, double dpi);

// a, a + step, a + 2·step … up to the first start whose tile reaches a + length; at least one start.
std::vector<long> tileStarts(long a, long length);

// The tiles that cover `area`: rows from the bottom up, within a row from left to right; each at most
// `tile` pixels on a side. Tiles under minSide on a side are left out.
std::vector<PixelRect> tilesOf(const PixelRect& area);

// How many tiles of a sheet are read at once: one per tile, at most one per usable core and at most
// maxReaders; at least one.
int readersFor(std::size_t tiles, long cores);

// The part of the area a tile owns: closed at its low sides, open at its high ones, and unbounded on the
// sides where the tile meets the area's edge. The windows of neighbouring tiles meet halfway through their
// overlap, so that every point of the area lies in exactly one window.
struct Window {
  double x0, x1, y0, y1;
  bool owns(Point p) const { return x0 <= p.x && p.x < x1 && y0 <= p.y && p.y < y1; }
};
Window ownership(const PixelRect& tileRect, const PixelRect& area);

// Two decimal places, halves away from zero: 12.125 → 12.13, −12.125 → −12.13.
double round2(double v);

// A word's corners in the area's pixels (y up) in the order bottom-left, bottom-right, top-right,
// top-left, back in the sheet's PDF coordinates, rounded: x0, y0, x1, y1, x2, y2, x3, y3.
using Quad = std::array<Point, 4>;
std::array<double, 8> pageQuad(const Quad& pixels, const View& view, double dpi);

// The centre of a quad: the average of its corners.
Point centre(const Quad& q);

// A word as the recogniser read it in a tile: its text, its upright box in the tile's pixels with y down
// (left, top, right, bottom), and the confidence (0 to 1) of the line it belongs to.
struct TileWord {
  std::string text;
  double left = 0, top = 0, right = 0, bottom = 0;
  double conf = 0;
};

// A word of the sheet: its text, its quad in the sheet's PDF coordinates (bottom-left, bottom-right,
// top-right, top-left, rounded) and its line's confidence.
struct PageWord {
  std::string text;
  std::array<double, 8> quad{};
  double conf = 0;
};

// The words of one tile that the tile owns, in the order read, placed in the sheet. `tileTop` is where the
// tile's first row of pixels begins in the area's pixels (y up): the tile's top edge. Words without text
// are left out.
std::vector<PageWord> ownedWords(const std::vector<TileWord>& words, const PixelRect& tileRect, double tileTop,
                                 const PixelRect& area, const View& view, double dpi);

}  // namespace quova::OCRGeometry
