// Built with -ffp-contract=off: the weights of the interpolation must round as poppler's own build
// rounds them (a fused multiply-add gives other bytes where a weighted sum lands on a whole number).
#include "platform/ocr/ScanPicture.hpp"

#include <GfxState.h>
#include <GlobalParams.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <goo/GooString.h>
#include <splash/SplashMath.h>

#include <algorithm>
#include <cmath>

namespace quova::OCREngine {

namespace {

// Poppler's settings, made once for the process (poppler-cpp shares them); its messages about a damaged
// file are not the reader's concern.
void scanPictureQuiet(ErrorCategory, Goffset, const char*) {}
void scanPicturePopplerReady() {
  static GlobalParamsIniter initer(scanPictureQuiet);
}

// Most pixels on a side of the scaled picture and of the page: the picture's steps are kept for every
// column and row.
constexpr int maxScaledSide = 1 << 20;

// What a page draws, seen through poppler's content parser: the one picture it may show, decoded as the
// 8-bit grey renderer decodes it, and whether anything else would be drawn.
class ScanProbe : public OutputDev {
 public:
  explicit ScanProbe(long long sourceBytes) : sourceBytes_(sourceBytes) {}

  bool usable = true;  // nothing but one picture so far
  bool seenPicture = false;
  bool interpolate = false;
  int pageWidth = 0, pageHeight = 0;
  double mat[6] = {};
  int sourceWidth = 0, sourceHeight = 0;
  std::vector<std::uint8_t> source;
  // The clip's rectangle in device pixels, when there is one.
  double clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
  int clips = 0;

  bool upsideDown() override { return true; }
  bool useDrawChar() override { return true; }
  bool interpretType3Chars() override { return false; }
  bool needNonText() override { return true; }

  void startPage(int, GfxState* state, XRef*) override {
    // As the renderer sizes its bitmap for a whole page.
    if (!state) {
      usable = false;
      return;
    }
    const double w = state->getPageWidth() + 0.5, h = state->getPageHeight() + 0.5;
    if (!(w < double(maxScaledSide) * 4) || !(h < double(maxScaledSide) * 4)) {
      usable = false;
      return;
    }
    pageWidth = std::max(1, int(w));
    pageHeight = std::max(1, int(h));
  }

  void stroke(GfxState*) override { usable = false; }
  void fill(GfxState*) override { usable = false; }
  void eoFill(GfxState*) override { usable = false; }
  void clip(GfxState* state) override { takeClip(state); }
  void eoClip(GfxState* state) override { takeClip(state); }
  void clipToStrokePath(GfxState*) override { usable = false; }
  void beginString(GfxState*, const GooString*) override { usable = false; }
  void drawChar(GfxState*, double, double, double, double, double, double, CharCode, int, const Unicode*, int) override {
    usable = false;
  }
  void drawString(GfxState*, const GooString*) override { usable = false; }
  bool beginType3Char(GfxState*, double, double, double, double, CharCode, const Unicode*, int) override {
    usable = false;
    return true;
  }
  void beginTextObject(GfxState*) override { usable = false; }
  void drawImageMask(GfxState*, Object*, Stream*, int, int, bool, bool, bool) override { usable = false; }
  void setSoftMaskFromImageMask(GfxState*, Object*, Stream*, int, int, bool, bool, double*) override {
    usable = false;
  }
  void drawMaskedImage(GfxState*, Object*, Stream*, int, int, GfxImageColorMap*, bool, Stream*, int, int, bool,
                       bool) override {
    usable = false;
  }
  void drawSoftMaskedImage(GfxState*, Object*, Stream*, int, int, GfxImageColorMap*, bool, Stream*, int, int,
                           GfxImageColorMap*, bool) override {
    usable = false;
  }
  bool checkTransparencyGroup(GfxState*, bool) override {
    usable = false;
    return false;
  }
  void beginTransparencyGroup(GfxState*, const double*, GfxColorSpace*, bool, bool, bool) override { usable = false; }
  void setSoftMask(GfxState*, const double*, bool, Function*, GfxColor*) override { usable = false; }
  void type3D0(GfxState*, double, double) override { usable = false; }
  void type3D1(GfxState*, double, double, double, double, double, double) override { usable = false; }
  void psXObject(Stream*, Stream*) override { usable = false; }

  void drawImage(GfxState* state, Object*, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                 bool interp, const int* maskColors, bool) override {
    // A grey picture of up to 8 bits a value, or an RGB picture of 8.
    const bool grey = colorMap && colorMap->isOk() && colorMap->getColorSpace() &&
                      colorMap->getColorSpace()->getMode() == csDeviceGray && colorMap->getNumPixelComps() == 1 &&
                      colorMap->getBits() >= 1 && colorMap->getBits() <= 8;
    const bool rgb = colorMap && colorMap->isOk() && colorMap->getColorSpace() &&
                     colorMap->getColorSpace()->getMode() == csDeviceRGB && colorMap->getNumPixelComps() == 3 &&
                     colorMap->getBits() == 8;
    if (!usable || seenPicture || maskColors || !(grey || rgb) || width < 1 || height < 1 ||
        state->getFillOpacity() != 1 || state->getBlendMode() != gfxBlendNormal) {
      usable = false;
      return;
    }
    for (int i = 0; i < 4; ++i) {
      if (state->getTransfer()[i]) {
        usable = false;
        return;
      }
    }
    if ((long long)width * height > sourceBytes_) {
      usable = false;
      return;
    }
    // The renderer's image matrix: the unit square of the picture in device pixels, its first row on top.
    const double* ctm = state->getCTM();
    for (int i = 0; i < 6; ++i) {
      if (!std::isfinite(ctm[i])) {
        usable = false;
        return;
      }
    }
    mat[0] = ctm[0];
    mat[1] = ctm[1];
    mat[2] = -ctm[2];
    mat[3] = -ctm[3];
    mat[4] = ctm[2] + ctm[4];
    mat[5] = ctm[3] + ctm[5];
    // Only scaled, upright (checked again with its bounds once the page is read): else not worth decoding.
    if (!(mat[0] > 0) || mat[1] != 0 || mat[2] != 0 || !(mat[3] > 0)) {
      usable = false;
      return;
    }
    seenPicture = true;
    interpolate = interp;
    sourceWidth = width;
    sourceHeight = height;

    // The grey of each pixel as the renderer takes it: looked up for one value a pixel, else converted.
    const int comps = colorMap->getNumPixelComps();
    std::uint8_t lookup[256] = {};
    if (grey) {
      const int values = 1 << colorMap->getBits();
      for (int i = 0; i < values; ++i) {
        unsigned char pix = (unsigned char)i;
        GfxGray gray;
        colorMap->getGray(&pix, &gray);
        lookup[i] = colToByte(gray);
      }
    }
    // Rows the stream lacks are black, as the renderer leaves them.
    source.assign(std::size_t(width) * std::size_t(height), 0);
    ImageStream image(str, width, comps, colorMap->getBits());
    image.reset();
    for (int y = 0; y < height; ++y) {
      unsigned char* p = image.getLine();
      if (!p) break;
      std::uint8_t* row = source.data() + std::size_t(y) * std::size_t(width);
      if (grey) {
        for (int x = 0; x < width; ++x) row[x] = lookup[p[x]];
      } else {
        for (int x = 0; x < width; ++x, p += comps) {
          GfxGray gray;
          colorMap->getGray(p, &gray);
          row[x] = colToByte(gray);
        }
      }
    }
    image.close();
    str->close();
  }

 private:
  // One clip to a rectangle upright on the render, before the picture (a scanner's clip to its page, or the
  // crop box); any other clip may cut the picture and leaves the page to the renderer.
  void takeClip(GfxState* state) {
    if (clips++ > 0 || seenPicture) {
      usable = false;
      return;
    }
    const GfxPath* path = state->getPath();
    if (!path || path->getNumSubpaths() != 1) {
      usable = false;
      return;
    }
    const GfxSubpath* sub = path->getSubpath(0);
    if (sub->getNumPoints() < 4 || sub->getNumPoints() > 5) {
      usable = false;
      return;
    }
    double xs[5], ys[5];
    for (int i = 0; i < sub->getNumPoints(); ++i) {
      if (sub->getCurve(i)) usable = false;
      state->transform(sub->getX(i), sub->getY(i), &xs[i], &ys[i]);
    }
    // A rectangle upright in device space: the two x's and two y's each appear twice.
    clipX0 = *std::min_element(xs, xs + 4);
    clipX1 = *std::max_element(xs, xs + 4);
    clipY0 = *std::min_element(ys, ys + 4);
    clipY1 = *std::max_element(ys, ys + 4);
    for (int i = 0; i < 4; ++i) {
      if ((xs[i] != clipX0 && xs[i] != clipX1) || (ys[i] != clipY0 && ys[i] != clipY1)) usable = false;
    }
  }

  long long sourceBytes_;
};

}  // namespace

std::unique_ptr<ScanPicture> ScanPicture::open(const std::filesystem::path& file, int index, double dpi,
                                               Limits limits) {
  scanPicturePopplerReady();
  return fromDocument(std::make_unique<PDFDoc>(std::make_unique<GooString>(file.string()), GooString(""), GooString("")),
                      index, dpi, limits);
}

std::unique_ptr<ScanPicture> ScanPicture::read(std::string bytes, int index, double dpi, Limits limits) {
  if (bytes.empty()) return nullptr;
  scanPicturePopplerReady();
  // The document reads the bytes in place: it is let go of before them.
  return fromDocument(std::make_unique<PDFDoc>(new MemStream(bytes.data(), 0, Goffset(bytes.size()), Object()),
                                               GooString(""), GooString("")),
                      index, dpi, limits);
}

std::unique_ptr<ScanPicture> ScanPicture::fromDocument(std::unique_ptr<PDFDoc> doc, int index, double dpi,
                                                       Limits limits) {
  if (!(dpi > 0) || !std::isfinite(dpi) || index < 0 || !doc || !doc->isOk()) return nullptr;
  if (index >= doc->getNumPages()) return nullptr;
  Page* page = doc->getPage(index + 1);
  if (!page || !page->isOk()) return nullptr;

  ScanProbe probe(limits.sourceBytes);
  // As poppler-cpp renders a whole page: rotated by the page's own rotation, clipped to its crop box,
  // with its annotations, not for printing.
  // The parser stops at the first thing the picture can't stand for: a drawing's content isn't read through.
  doc->displayPageSlice(&probe, index + 1, dpi, dpi, 0, false, true, false, -1, -1, -1, -1,
                        [](void* data) { return !static_cast<ScanProbe*>(data)->usable; }, &probe);
  if (!probe.usable || !probe.seenPicture) return nullptr;

  // The renderer's path for a picture only scaled, upright: its pixel bounds.
  const double* mat = probe.mat;
  if (!(mat[0] > 0) || mat[1] != 0 || mat[2] != 0 || !(mat[3] > 0)) return nullptr;
  if (std::abs(mat[0] * mat[3]) < 0.000001) return nullptr;
  for (double v : {mat[4], mat[5], mat[0] + mat[4], mat[3] + mat[5]}) {
    if (!(std::abs(v) < double(maxScaledSide) * 4)) return nullptr;
  }
  int x0 = splashFloor(mat[4]);
  int y0 = splashFloor(mat[5]);
  int x1 = splashFloor(mat[0] + mat[4]) + 1;
  int y1 = splashFloor(mat[3] + mat[5]) + 1;
  if (x0 == x1) ++x1;
  if (y0 == y1) ++y1;
  if (x1 - x0 > maxScaledSide || y1 - y0 > maxScaledSide || probe.pageWidth > maxScaledSide ||
      probe.pageHeight > maxScaledSide) {
    return nullptr;
  }
  // The bitmap is clipped to itself, and to the crop box when the parser clips to it: every pixel must lie
  // whole inside that clip, so that the picture is copied and not blended at a fractional edge.
  if (probe.clips == 1 && (probe.clipX0 > 0 || probe.clipY0 > 0 || splashFloor(probe.clipX1) < probe.pageWidth ||
                           splashFloor(probe.clipY1) < probe.pageHeight)) {
    return nullptr;
  }
  Placement placement{probe.pageWidth, probe.pageHeight, x0, y0, x1 - x0, y1 - y0};
  return fromPixels(std::move(probe.source), probe.sourceWidth, probe.sourceHeight, placement, probe.interpolate);
}

std::unique_ptr<ScanPicture> ScanPicture::fromPixels(std::vector<std::uint8_t> source, int sourceWidth,
                                                     int sourceHeight, const Placement& placement, bool interpolate) {
  const int scaledWidth = placement.scaledWidth, scaledHeight = placement.scaledHeight;
  if (sourceWidth < 1 || sourceHeight < 1 || scaledWidth < 1 || scaledHeight < 1) return nullptr;
  std::unique_ptr<ScanPicture> picture(new ScanPicture());
  if (scaledWidth < sourceWidth && scaledHeight < sourceHeight) {
    // Scaled down on both axes: each scaled pixel averages a box of picture pixels, the boxes' sides
    // spread by Bresenham's steps as the renderer spreads them.
    picture->down_ = true;
    auto boxes = [](int source, int scaled, std::vector<Step>& steps) {
      const int p = source / scaled, q = source % scaled;
      steps.resize(std::size_t(scaled));
      int t = 0, at = 0;
      for (int i = 0; i < scaled; ++i) {
        int step = p;
        if ((t += q) >= scaled) {
          t -= scaled;
          step = p + 1;
        }
        steps[std::size_t(i)] = {at, 0, step};
        at += step;
      }
    };
    boxes(sourceWidth, scaledWidth, picture->columns_);
    boxes(sourceHeight, scaledHeight, picture->rows_);
  } else if (scaledWidth >= sourceWidth && scaledHeight >= sourceHeight) {
    // Scaled up on both axes, and interpolated: poppler leaves the interpolation out at four times or more
    // unless the picture asks for it. The steps are summed from the first pixel as the renderer sums them.
    if (!interpolate && (scaledWidth / sourceWidth >= 4 || scaledHeight / sourceHeight >= 4)) return nullptr;
    picture->columns_.resize(std::size_t(scaledWidth));
    const double xStep = (double)sourceWidth / scaledWidth;
    double xSrc = 0.0, xInt;
    for (int x = 0; x < scaledWidth; ++x) {
      const double xFrac = std::modf(xSrc, &xInt);
      picture->columns_[std::size_t(x)] = {std::min((int)xInt, sourceWidth - 1), xFrac, 2};
      xSrc += xStep;
    }
    picture->rows_.resize(std::size_t(scaledHeight));
    const double yStep = (double)sourceHeight / scaledHeight;
    double ySrc = 0.0, yInt;
    int current = -1;
    for (int y = 0; y < scaledHeight; ++y) {
      const double yFrac = std::modf(ySrc, &yInt);
      if ((int)yInt > current) ++current;
      picture->rows_[std::size_t(y)] = {current, yFrac, 2};
      ySrc += yStep;
    }
  } else {
    return nullptr;
  }
  picture->source_ = std::move(source);
  picture->sourceWidth_ = sourceWidth;
  picture->sourceHeight_ = sourceHeight;
  picture->width_ = placement.pageWidth;
  picture->height_ = placement.pageHeight;
  picture->placement_ = placement;
  return picture;
}

std::optional<ScanPicture::Tile> ScanPicture::cut(long x, long y, long width, long height) const {
  if (width < 1 || height < 1 || width > maxSide || height > maxSide) return std::nullopt;
  Tile tile;
  tile.width = int(width);
  tile.height = int(height);
  tile.stride = int((width + 3) / 4 * 4);
  tile.pixels.assign(std::size_t(tile.stride) * std::size_t(height), 255);

  // The tile's columns the scaled picture covers, in the render's bitmap.
  const long picX0 = std::max<long>({placement_.x, 0, x});
  const long picX1 = std::min<long>({long(placement_.x) + placement_.scaledWidth, width_, x + width});
  const long picY0 = std::max<long>({placement_.y, 0, y});
  const long picY1 = std::min<long>({long(placement_.y) + placement_.scaledHeight, height_, y + height});
  if (picX0 >= picX1 || picY0 >= picY1) return tile;
  if (down_) {
    cutDown(tile, x, y, picX0, picX1, picY0, picY1);
  } else {
    cutUp(tile, x, y, picX0, picX1, picY0, picY1);
  }
  return tile;
}

void ScanPicture::cutUp(Tile& tile, long x, long y, long picX0, long picX1, long picY0, long picY1) const {
  const std::size_t span = std::size_t(picX1 - picX0);

  // A picture row widened to the scaled columns of the span (its last pixel doubled past its end); the
  // two last widened, since a scaled row weighs two neighbouring picture rows.
  struct Widened {
    int row = -1;
    std::vector<std::uint8_t> pixels;
  };
  Widened kept[2];
  for (auto& k : kept) k.pixels.resize(span);
  // Row `row` widened, kept in the slot that doesn't hold `keep`.
  auto widened = [&](int row, int keep) -> const std::uint8_t* {
    for (auto& k : kept) {
      if (k.row == row) return k.pixels.data();
    }
    Widened& k = kept[0].row == keep ? kept[1] : kept[0];
    k.row = row;
    const std::uint8_t* src = source_.data() + std::size_t(row) * std::size_t(sourceWidth_);
    const Step* c = columns_.data() + (picX0 - placement_.x);
    for (std::size_t i = 0; i < span; ++i) {
      const int p = c[i].at, q = std::min(c[i].at + 1, sourceWidth_ - 1);
      k.pixels[i] = (std::uint8_t)(src[p] * (1.0 - c[i].frac) + src[q] * c[i].frac);
    }
    return k.pixels.data();
  };

  for (long row = picY0; row < picY1; ++row) {
    const Step& r = rows_[std::size_t(row - placement_.y)];
    const int first = std::min(r.at, sourceHeight_ - 1), second = std::min(r.at + 1, sourceHeight_ - 1);
    const std::uint8_t* a = widened(first, second);
    const std::uint8_t* b = widened(second, first);
    std::uint8_t* out = tile.pixels.data() + std::size_t(row - y) * std::size_t(tile.stride) + std::size_t(picX0 - x);
    const double f = r.frac, g = 1.0 - r.frac;
    for (std::size_t i = 0; i < span; ++i) out[i] = (std::uint8_t)(unsigned)(a[i] * g + b[i] * f);
  }
}

void ScanPicture::cutDown(Tile& tile, long x, long y, long picX0, long picX1, long picY0, long picY1) const {
  const Step* c = columns_.data() + (picX0 - placement_.x);
  const std::size_t span = std::size_t(picX1 - picX0);
  // The picture's columns under the span, summed down each scaled row's box.
  const int from = c[0].at, to = c[span - 1].at + c[span - 1].count;
  std::vector<unsigned> sums(std::size_t(to - from));
  const int xp = sourceWidth_ / placement_.scaledWidth;
  for (long row = picY0; row < picY1; ++row) {
    const Step& r = rows_[std::size_t(row - placement_.y)];
    std::fill(sums.begin(), sums.end(), 0u);
    for (int k = 0; k < r.count; ++k) {
      const std::uint8_t* src = source_.data() + std::size_t(r.at + k) * std::size_t(sourceWidth_) + from;
      for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += src[i];
    }
    // The sum ÷ (rows × columns) as the renderer divides it: times 2²³ ÷ the box's pixels, shifted back.
    const unsigned d0 = unsigned((1 << 23) / (r.count * xp)), d1 = unsigned((1 << 23) / (r.count * (xp + 1)));
    std::uint8_t* out = tile.pixels.data() + std::size_t(row - y) * std::size_t(tile.stride) + std::size_t(picX0 - x);
    for (std::size_t i = 0; i < span; ++i) {
      unsigned sum = 0;
      const unsigned* box = sums.data() + (c[i].at - from);
      for (int k = 0; k < c[i].count; ++k) sum += box[k];
      out[i] = (std::uint8_t)((sum * (c[i].count == xp ? d0 : d1)) >> 23);
    }
  }
}

}  // namespace quova::OCREngine
