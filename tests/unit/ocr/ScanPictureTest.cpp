// A scanned sheet's picture decoded once and cut into tiles, against poppler rendering the whole sheet at
// once. The scans are made at build time by tests/support/make-ocr-scans.mjs (pdf-lib pages, each showing
// one grey JPEG picture that pdftoppm rendered from a drawing).
#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/ocr/ScanPicture.hpp"

namespace {

using quova::OCREngine::ScanPicture;

const std::string scanPicScans = std::string(QUOVA_BINARY_DIR) + "/ocr-scans/";

// The whole first page of `file` rendered at `dpi` as the text recogniser renders its tiles.
poppler::image scanPicWholeRender(const std::string& file, double dpi) {
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
  if (!doc) return {};
  std::unique_ptr<poppler::page> page(doc->create_page(0));
  if (!page) return {};
  poppler::page_renderer renderer;
  renderer.set_image_format(poppler::image::format_gray8);
  renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
  return renderer.render_page(page.get(), dpi, dpi);
}

// The rows of `tile` that differ from the render's same region (white off the render), at most a few.
std::string scanPicDifferences(const ScanPicture::Tile& tile, const poppler::image& whole, long x, long y) {
  std::string out;
  int shown = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(whole.const_data());
  for (int row = 0; row < tile.height && shown < 5; ++row) {
    for (int col = 0; col < tile.width; ++col) {
      const long wx = x + col, wy = y + row;
      const bool on = wx >= 0 && wy >= 0 && wx < whole.width() && wy < whole.height();
      const int want = on ? data[wy * whole.bytes_per_row() + wx] : 255;
      const int got = tile.pixels[std::size_t(row) * tile.stride + col];
      if (got != want) {
        out += "(" + std::to_string(wx) + ", " + std::to_string(wy) + "): " + std::to_string(got) + " for " +
               std::to_string(want) + "; ";
        ++shown;
        break;
      }
    }
  }
  return out;
}

}  // namespace

// The letter scan at 300 dpi is its picture's own size (one more pixel each way, as the renderer scales
// it); at 600 dpi and the big sheet at 200 dpi it is scaled up; on the page turned 90° the picture is
// turned back, upright on the render; a clip to the whole page cuts nothing; at 150 and 100 dpi they are
// scaled down. Every region, at the page's corners, in
// its middle and off its edges, holds the bytes of the same region of the whole render.
TEST(ScanPicture, ATileHoldsTheBytesOfTheSameRegionOfTheWholeRender) {
  struct {
    const char* file;
    double dpi;
    int sourceWidth;
  } cases[] = {
      {"scan.pdf", 300, 2550},
      {"scan.pdf", 600, 2550},
      {"scan-sheet.pdf", 200, 5400},
      {"scan-r90.pdf", 300, 2550},
      {"scan-clip.pdf", 300, 2550},
      {"scan.pdf", 150, 2550},
      {"scan-sheet.pdf", 100, 5400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(int(c.dpi)) + " dpi");
    poppler::image whole = scanPicWholeRender(scanPicScans + c.file, c.dpi);
    ASSERT_TRUE(whole.is_valid());
    auto picture = ScanPicture::open(scanPicScans + c.file, 0, c.dpi);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), whole.width());
    EXPECT_EQ(picture->height(), whole.height());
    EXPECT_EQ(picture->sourceWidth(), c.sourceWidth);
    const long w = whole.width(), h = whole.height();
    struct Region {
      long x, y, width, height;
    } regions[] = {
        {0, 0, std::min(w, 4096L), std::min(h, 4096L)},
        {w / 3, h / 2, 1001, 777},
        {w - 1500, h - 1200, 1500, 1200},
        {w - 700, h - 500, 900, 800},  // past the right and bottom edges
        {-40, -30, 300, 200},          // before the left and top edges
        {w / 2, h / 2, 1, 1},
    };
    for (const Region& r : regions) {
      SCOPED_TRACE("region " + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
                   " × " + std::to_string(r.height));
      auto tile = picture->cut(r.x, r.y, r.width, r.height);
      ASSERT_TRUE(tile);
      EXPECT_EQ(tile->width, r.width);
      EXPECT_EQ(tile->height, r.height);
      ASSERT_GE(tile->stride, tile->width);
      ASSERT_EQ(tile->pixels.size(), std::size_t(tile->stride) * std::size_t(tile->height));
      EXPECT_EQ(scanPicDifferences(*tile, whole, r.x, r.y), "");
    }
  }
}

// Sheets the picture can't stand for are left to the renderer: pages with text or paths, a picture the
// render scales up without interpolating, one over the decoder's limit, no such page, no PDF.
TEST(ScanPicture, ASheetThatIsNotOnePictureGivesNone) {
  struct {
    const char* name;
    std::string file;
    int index;
    double dpi;
    ScanPicture::Limits limits;
  } cases[] = {
      {"a text drawing", std::string(QUOVA_SOURCE_DIR) + "/tests/fixtures/cairo-truetype.pdf", 0, 300, {}},
      {"a picture with a word beside it", scanPicScans + "scan-crop.pdf", 0, 300, {}},
      {"a picture scaled up four times, not interpolated", scanPicScans + "scan.pdf", 0, 1200, {}},
      {"a picture over the limit", scanPicScans + "scan.pdf", 0, 300, {2550LL * 3300 - 1}},
      {"a page the file lacks", scanPicScans + "scan.pdf", 1, 300, {}},
      {"a file that isn't a PDF", scanPicScans + "words.json", 0, 300, {}},
      {"no file", scanPicScans + "missing.pdf", 0, 300, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ScanPicture::open(c.file, c.index, c.dpi, c.limits));
  }
  // The same limit the picture just meets.
  EXPECT_TRUE(ScanPicture::open(scanPicScans + "scan.pdf", 0, 300, {2550LL * 3300}));
}

// A tile is at most 4096 pixels on a side (16 MiB) and at least one; a file's bytes read as its path does.
TEST(ScanPicture, TilesKeepWithinTheirBoundsAndBytesReadAsTheFile) {
  auto picture = ScanPicture::open(scanPicScans + "scan.pdf", 0, 600);
  ASSERT_TRUE(picture);
  struct {
    long width, height;
    bool given;
  } cases[] = {
      {4096, 4096, true}, {4097, 10, false}, {10, 4097, false}, {0, 10, false}, {10, -1, false}, {1, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " × " + std::to_string(c.height));
    auto tile = picture->cut(100, 100, c.width, c.height);
    ASSERT_EQ(bool(tile), c.given);
    if (tile) {
      EXPECT_LE(tile->pixels.size(), std::size_t(16) << 20);
    }
  }
  // Wholly off the render: paper white.
  auto off = picture->cut(picture->width() + 10, 0, 64, 64);
  ASSERT_TRUE(off);
  EXPECT_EQ(off->pixels, std::vector<std::uint8_t>(off->pixels.size(), 255));

  std::ifstream in(scanPicScans + "scan.pdf", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto fromBytes = ScanPicture::read(bytes, 0, 600);
  ASSERT_TRUE(fromBytes);
  auto a = picture->cut(1000, 2000, 512, 256), b = fromBytes->cut(1000, 2000, 512, 256);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->pixels, b->pixels);
  EXPECT_FALSE(ScanPicture::read(bytes.substr(0, 200), 0, 600));
}
