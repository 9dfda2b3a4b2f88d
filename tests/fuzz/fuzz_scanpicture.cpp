// A PDF from anywhere read as a scanned sheet's picture, through poppler's parser and decoder: any bytes
// give a picture or none without failing, at low resolutions and with a small limit on the decoded
// pixels whatever the file declares; a picture's tiles have the size asked for, white off the render, and
// a tile over the bound is refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ocr/ScanPicture.hpp"

using quova::OCREngine::ScanPicture;

namespace {

void fuzzScanCut(const ScanPicture& picture, long x, long y, long width, long height) {
  auto tile = picture.cut(x, y, width, height);
  if (!tile || tile->width != width || tile->height != height || tile->stride < tile->width ||
      tile->pixels.size() != std::size_t(tile->stride) * std::size_t(tile->height)) {
    std::abort();
  }
  // Off the render the paper is white.
  if (x + width <= 0 || y + height <= 0 || x >= picture.width() || y >= picture.height()) {
    for (std::uint8_t v : tile->pixels) {
      if (v != 255) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // Above and below the seeds' 50 dpi: their pictures scaled up and down.
  for (double dpi : {72.0, 30.0}) {
    auto picture = ScanPicture::read(bytes, 0, dpi, {1 << 22});
    if (!picture) continue;
    const long w = picture->width(), h = picture->height();
    fuzzScanCut(*picture, 0, 0, std::min(w, 512L), std::min(h, 512L));
    fuzzScanCut(*picture, -5, -5, 20, 20);
    fuzzScanCut(*picture, w - 3, h - 3, 10, 10);
    fuzzScanCut(*picture, w + 1, 0, 4, 4);
    if (picture->cut(0, 0, ScanPicture::maxSide + 1, 1) || picture->cut(0, 0, 0, 1)) std::abort();
  }
  return 0;
}
