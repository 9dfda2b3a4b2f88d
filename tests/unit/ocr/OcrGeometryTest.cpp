// The arithmetic of reading a sheet tile by tile, without a PDF: views, pixel areas, tile starts,
// ownership windows, rounding and placing a tile's words in the sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/search/OCRGeometry.hpp"

using namespace quova::OCRGeometry;

namespace {

struct OcrViewCase {
  int rotation;
  Affine t;
  double width, height;
};

// A crop box off the origin: 612 × 792 at (30, 40).
constexpr Rect ocrCrop{30, 40, 612, 792};

}  // namespace

TEST(OcrGeometry, ViewTransformTurnsTheCropBoxUprightForEachRotation) {
  const OcrViewCase cases[] = {
      {0, {1, 0, 0, 1, -30, -40}, 612, 792},
      {90, {0, -1, 1, 0, -40, 642}, 792, 612},
      {180, {-1, 0, 0, -1, 642, 832}, 612, 792},
      {270, {0, 1, -1, 0, 832, -30}, 792, 612},
      {-90, {0, 1, -1, 0, 832, -30}, 792, 612},
      {-270, {0, -1, 1, 0, -40, 642}, 792, 612},
      {450, {0, -1, 1, 0, -40, 642}, 792, 612},
      {45, {1, 0, 0, 1, -30, -40}, 612, 792},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotation);
    View v = viewTransform(ocrCrop, c.rotation);
    EXPECT_EQ(v.t.a, c.t.a);
    EXPECT_EQ(v.t.b, c.t.b);
    EXPECT_EQ(v.t.c, c.t.c);
    EXPECT_EQ(v.t.d, c.t.d);
    EXPECT_EQ(v.t.tx, c.t.tx);
    EXPECT_EQ(v.t.ty, c.t.ty);
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    // The crop box's corners land on the corners of the upright rectangle, and the inverse takes them back.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (Point p : {Point{30, 40}, Point{642, 40}, Point{642, 832}, Point{30, 832}}) {
      Point q = v.t.apply(p);
      minX = std::min(minX, q.x), minY = std::min(minY, q.y), maxX = std::max(maxX, q.x), maxY = std::max(maxY, q.y);
      Point back = v.t.inverted().apply(q);
      EXPECT_NEAR(back.x, p.x, 1e-9);
      EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxX, c.width);
    EXPECT_EQ(maxY, c.height);
  }
}

TEST(OcrGeometry, PixelAreaCoversTheSheetOrTheRegionWithinIt) {
  View letter = viewTransform({0, 0, 612, 792}, 0);
  struct {
    const char* name;
    std::optional<Rect> region;
    std::optional<PixelRect> area;
  } cases[] = {
      {"whole sheet", std::nullopt, PixelRect{0, 0, 2550, 3300}},
      {"5 x 5 pt", Rect{100, 200, 5, 5}, PixelRect{416, 833, 21, 21}},
      {"1 x 1 pt", Rect{100, 200, 1, 1}, std::nullopt},
      {"past the sheet's edge", Rect{600, 780, 100, 100}, PixelRect{2500, 3250, 50, 50}},
      {"off the sheet", Rect{700, 100, 50, 50}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto area = pixelArea(letter, c.region, 300);
    ASSERT_EQ(area.has_value(), c.area.has_value());
    if (!area) continue;
    EXPECT_EQ(area->x, c.area->x);
    EXPECT_EQ(area->y, c.area->y);
    EXPECT_EQ(area->width, c.area->width);
    EXPECT_EQ(area->height, c.area->height);
  }
  // On a turned page a region is taken to the view first: 100 pt wide and 20 pt high on the page is
  // 20 pt wide and 100 pt high on screen.
  View turned = viewTransform({0, 0, 612, 792}, 90);
  auto area = pixelArea(turned, Rect{100, 300, 100, 20}, 72);
  ASSERT_TRUE(area);
  EXPECT_EQ(area->x, 300);
  EXPECT_EQ(area->y, 412);
  EXPECT_EQ(area->width, 20);
  EXPECT_EQ(area->height, 100);
}

TEST(OcrGeometry, TileStartsStepBy3712UntilATileReachesTheEnd) {
  EXPECT_EQ(tileStarts(0, 4096), (std::vector<long>{0}));
  EXPECT_EQ(tileStarts(0, 4097), (std::vector<long>{0, 3712}));
  EXPECT_EQ(tileStarts(0, 100), (std::vector<long>{0}));
  EXPECT_EQ(tileStarts(50, 7808), (std::vector<long>{50, 3762}));
  EXPECT_EQ(tileStarts(0, 10800), (std::vector<long>{0, 3712, 7424}));

  auto tiles = tilesOf({0, 0, 4097, 100});
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].width, 4096);
  EXPECT_EQ(tiles[1].x, 3712);
  EXPECT_EQ(tiles[1].width, 385);
}

TEST(OcrGeometry, ASheetIsReadByOneThreadPerTileWithinTheCoresAndTheBound) {
  struct {
    std::size_t tiles;
    long cores;
    int readers;
  } cases[] = {{0, 8, 1},  {1, 8, 1},  {12, 1, 1}, {12, 0, 1}, {12, 4, 4},
               {3, 11, 3}, {12, 11, maxReaders}, {8, 64, maxReaders}, {100, 64, maxReaders}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tiles) + " tiles, " + std::to_string(c.cores) + " cores");
    EXPECT_EQ(readersFor(c.tiles, c.cores), c.readers);
  }
}

TEST(OcrGeometry, SheetsOfTheUsualSizesGiveTheirTileCountsBottomRowFirst) {
  struct {
    double w, h;
    long px, py;
    size_t tiles;
  } cases[] = {{612, 792, 2550, 3300, 1}, {1728, 2592, 7200, 10800, 6}, {2592, 3456, 10800, 14400, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tiles);
    auto area = pixelArea(viewTransform({0, 0, c.w, c.h}, 0), std::nullopt, 300);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->width, c.px);
    EXPECT_EQ(area->height, c.py);
    auto tiles = tilesOf(*area);
    ASSERT_EQ(tiles.size(), c.tiles);
    EXPECT_EQ(tiles.front().x, 0);
    EXPECT_EQ(tiles.front().y, 0);
    for (const PixelRect& t : tiles) {
      EXPECT_LE(t.width, tile);
      EXPECT_LE(t.height, tile);
    }
  }
  auto tiles = tilesOf({0, 0, 7200, 10800});
  // Rows from the bottom up, within a row from left to right.
  EXPECT_EQ(tiles[1].x, 3712);
  EXPECT_EQ(tiles[1].y, 0);
  EXPECT_EQ(tiles[2].x, 0);
  EXPECT_EQ(tiles[2].y, 3712);
  EXPECT_EQ(tiles[5].y, 7424);
  EXPECT_EQ(tiles[5].height, 10800 - 7424);
}

TEST(OcrGeometry, EachPointOfTheAreaBelongsToExactlyOneTile) {
  PixelRect area{0, 0, 10800, 14400};
  auto tiles = tilesOf(area);
  // The edge between the windows of the tiles at 0 and 3712 lies at 3904 and belongs to the right-hand one;
  // the outer edges of the area are unbounded.
  Window left = ownership(tiles[0], area), right = ownership(tiles[1], area);
  EXPECT_FALSE(left.owns({3904, 100}));
  EXPECT_TRUE(right.owns({3904, 100}));
  EXPECT_TRUE(left.owns({3903.99, 100}));
  EXPECT_TRUE(left.owns({-50, -50}));
  EXPECT_TRUE(ownership(tiles.back(), area).owns({11000, 15000}));
  for (double x : {-10.0, 0.0, 3712.0, 3903.5, 3904.0, 4096.0, 7615.9, 7616.0, 10799.0, 10900.0}) {
    for (double y : {-1.0, 3904.0, 7615.0, 11328.0, 14399.0, 14500.0}) {
      int owners = 0;
      for (const PixelRect& t : tiles) owners += ownership(t, area).owns({x, y});
      EXPECT_EQ(owners, 1) << x << ", " << y;
    }
  }
}

TEST(OcrGeometry, RoundsToTwoPlacesWithHalvesAwayFromZero) {
  const std::map<double, double> cases{{12.125, 12.13}, {-12.125, -12.13}, {0.004, 0},
                                       {-0.001, 0},     {2.5, 2.5},         {99.999, 100}};
  for (auto [in, want] : cases) EXPECT_EQ(round2(in), want) << in;
  EXPECT_FALSE(std::signbit(round2(-0.001)));
}

TEST(OcrGeometry, AWordReadInTheOverlapOfTwoTilesIsKeptOnceInPageSpace) {
  View view = viewTransform({0, 0, 2592, 3456}, 0);
  PixelRect area{0, 0, 10800, 14400};
  auto tiles = tilesOf(area);
  // "DOOR" spans 3850–3940 px across (centre 3895, left of the edge at 3904) and "HALL" 3870–3960 (centre
  // 3915); both tiles of the bottom row see both words whole.
  auto inTile = [](const PixelRect& t, double left, double right, std::string text) {
    double top = t.maxY() - 1030, bottom = t.maxY() - 1000;
    return TileWord{std::move(text), left - t.x, top, right - t.x, bottom, 0.9};
  };
  std::vector<std::string> kept;
  for (size_t i : {0u, 1u}) {
    std::vector<TileWord> words{inTile(tiles[i], 3850, 3940, "DOOR"), inTile(tiles[i], 3870, 3960, "HALL"),
                                TileWord{"", 0, 0, 10, 10, 0.5}};
    for (const PageWord& w : ownedWords(words, tiles[i], double(tiles[i].maxY()), area, view, 300)) {
      kept.push_back(std::to_string(i) + w.text);
      if (w.text == "DOOR") {
        EXPECT_EQ(w.quad, (std::array<double, 8>{924, 240, 945.6, 240, 945.6, 247.2, 924, 247.2}));
        EXPECT_EQ(w.conf, 0.9);
      }
    }
  }
  EXPECT_EQ(kept, (std::vector<std::string>{"0DOOR", "1HALL"}));
}

TEST(OcrGeometry, AWordAcrossATurnedSheetHasItsBottomEdgeAlongThePdfsYAxis) {
  View view = viewTransform({0, 0, 612, 792}, 90);
  PixelRect area{0, 0, 3300, 2550};
  // A word at 72–144 pt across and 100–112 pt up on screen.
  std::vector<TileWord> words{{"DOOR", 300, 2550 - 466.67, 600, 2550 - 416.67, 0.8}};
  auto kept = ownedWords(words, area, 2550, area, view, 300);
  ASSERT_EQ(kept.size(), 1u);
  const auto& q = kept[0].quad;
  EXPECT_EQ(q[0], q[2]);  // bottom-left and bottom-right share their x: the bottom edge runs along y
  EXPECT_LT(q[1], q[3]);
  EXPECT_NEAR(q[0], 612 - 100, 0.01);
  EXPECT_NEAR(q[1], 72, 0.01);
  EXPECT_NEAR(q[3], 144, 0.01);
}
