#pragma once
// A scanned sheet's picture, decoded once, from which the tiles of the sheet's text recognition are cut.
// Rendering a tile of a scanned sheet makes poppler decode the whole picture and scale all of it to the
// render's resolution before it keeps the tile's part, for every tile. A sheet whose page shows one grey
// or RGB picture and nothing else (no text, paths, masks, transparency or annotations, no clip but one
// rectangle around the whole page) is instead read through poppler's own parser and decoder once; each tile is then scaled from the
// decoded picture alone, with the arithmetic of poppler's Splash renderer, so that it holds the same bytes
// as the same region of the whole sheet rendered at once in 8-bit grey. A sheet the picture can't stand
// for (anything else drawn, a turned or skewed picture, one scaled down on one axis and up on the other or
// up four times without interpolation, a masked picture or one neither grey nor RGB, a picture over
// `Limits::sourceBytes`) gives no ScanPicture, and the sheet is rendered tile by tile as before.
// Built on poppler's private headers: the application's other code never includes them. Once made, a
// ScanPicture holds no poppler object; cut may be called on several threads at once.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PDFDoc;

namespace quova::OCREngine {

// How much a ScanPicture may decode.
struct ScanPictureLimits {
  // Most bytes of the decoded picture (one per pixel).
  long long sourceBytes = 512LL << 20;
};

class ScanPicture {
 public:
  using Limits = ScanPictureLimits;
  // One tile: `height` rows of `width` grey bytes, each row `stride` bytes after the one above it.
  struct Tile {
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0, stride = 0;
  };
  // Most pixels on a side of a tile (16 MiB in all).
  static constexpr long maxSide = 4096;

  // The picture of page `index` (from 0) of `file` (an encrypted file with the empty password) as it is
  // rendered at `dpi`, or none when the page isn't one picture that can be cut (see above) or the file
  // can't be read.
  static std::unique_ptr<ScanPicture> open(const std::filesystem::path& file, int index, double dpi,
                                           Limits limits = {});
  // The same from a file's bytes.
  static std::unique_ptr<ScanPicture> read(std::string bytes, int index, double dpi, Limits limits = {});

  // The whole sheet's render at `dpi`, in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  // The decoded picture's size, in its own pixels.
  int sourceWidth() const { return sourceWidth_; }
  int sourceHeight() const { return sourceHeight_; }

  // The render's pixels in columns [x, x + width) and rows [y, y + height), rows counted from the top;
  // what lies off the render is paper white. None when the area is empty or over maxSide on a side.
  std::optional<Tile> cut(long x, long y, long width, long height) const;

 private:
  ScanPicture() = default;
  static std::unique_ptr<ScanPicture> fromDocument(std::unique_ptr<PDFDoc> doc, int index, double dpi, Limits limits);
  // What the decoder and the placement found: where the scaled picture lies.
  struct Placement {
    int pageWidth = 0, pageHeight = 0;   // the render's pixels
    int x = 0, y = 0;                    // the scaled picture's top-left pixel in the render
    int scaledWidth = 0, scaledHeight = 0;
  };
  // A picture of `sourceWidth` × `sourceHeight` grey bytes, scaled into `placement`; none when poppler
  // would scale it another way than the two below.
  static std::unique_ptr<ScanPicture> fromPixels(std::vector<std::uint8_t> source, int sourceWidth, int sourceHeight,
                                                 const Placement& placement, bool interpolate);
  void cutUp(Tile& tile, long x, long y, long x0, long x1, long y0, long y1) const;
  void cutDown(Tile& tile, long x, long y, long x0, long x1, long y0, long y1) const;

  // Where scaled column j (or row i) reads the picture. Scaled up, the first of the two pixels it weighs
  // and the weight of the second; scaled down, the first of the `count` pixels it averages.
  struct Step {
    int at = 0;
    double frac = 0;
    int count = 0;
  };
  std::vector<std::uint8_t> source_;
  int sourceWidth_ = 0, sourceHeight_ = 0;
  int width_ = 0, height_ = 0;
  Placement placement_;
  // Scaled down on both axes (a box average), else up (interpolated).
  bool down_ = false;
  std::vector<Step> columns_, rows_;
};

}  // namespace quova::OCREngine
