// The signature pictures' renderers with cairo: typed, drawn and scanned pictures come out as PNGs
// cropped to their ink, and nothing comes out where there is no ink.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/signatures/SignatureRender.hpp"
#include "core/signatures/SignaturePictures.hpp"

using namespace quova;

namespace {

// Decodes the PNGs that the signature renderers return and checks their size, ink and transparency
// against numbers worked out from the input. Cairo reads each PNG from a string in memory through
// a callback, whose position is kept in a small struct between calls. The alpha channel then shows
// whether ink was drawn and whether the crop left clear corners. The last test goes on from a
// rendered picture to a saved entry and its thumbnail, and to entries that give no thumbnail.
struct RenderTestPng {
  const std::string* bytes;
  size_t at = 0;
};

// Cairo expects exactly the length it asks for, so a request beyond the end is an error, not a
// short read.
cairo_status_t renderTestRead(void* closure, unsigned char* data, unsigned int length) {
  auto* png = static_cast<RenderTestPng*>(closure);
  if (png->at + length > png->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, png->bytes->data() + png->at, length);
  png->at += length;
  return CAIRO_STATUS_SUCCESS;
}

using RenderTestSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The reading position can live on the stack because cairo reads the whole stream before it
// returns. Bytes that are no PNG give a surface in an error state, not a null pointer, so the
// status tells whether decoding worked.
RenderTestSurface renderTestDecode(const std::string& png) {
  RenderTestPng source{&png};
  return {cairo_image_surface_create_from_png_stream(renderTestRead, &source), cairo_surface_destroy};
}

// The largest alpha of the picture and whether its corners are clear.
std::pair<int, bool> renderTestInk(cairo_surface_t* s) {
  // Cairo requires a flush before its pixels are read directly.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  auto alpha = [&](int x, int y) {
    // An ARGB32 pixel is one 32-bit word in the machine's own byte order with alpha in the top
    // byte, so shifting the word works on any machine. Copying it out avoids an unaligned read.
    std::uint32_t p;
    std::memcpy(&p, data + y * stride + x * 4, 4);
    return int(p >> 24);
  };
  int most = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) most = std::max(most, alpha(x, y));
  bool clear = alpha(0, 0) == 0 && alpha(w - 1, 0) == 0 && alpha(0, h - 1) == 0 && alpha(w - 1, h - 1) == 0;
  return {most, clear};
}

const SignatureRender::Colour kRenderInk = SignatureRender::colourOf("#1F3FAF");

}  // namespace

TEST(SignatureRenderTest, ATypedNameBecomesAWidePictureCroppedToItsInk) {
  const std::string face = SignatureRender::defaultFace();
  EXPECT_TRUE(SignatureRender::isInstalled(face)) << face;
  auto picture = SignatureRender::renderTyped("  Ada Lane \n", face, kRenderInk);
  ASSERT_TRUE(picture);
  auto surface = renderTestDecode(picture->png);
  ASSERT_EQ(cairo_surface_status(surface.get()), CAIRO_STATUS_SUCCESS);
  const int w = cairo_image_surface_get_width(surface.get()), h = cairo_image_surface_get_height(surface.get());
  // Both sides divide the same whole pixel counts, so the aspect has to describe the cropped PNG,
  // not the text's measurements before cropping.
  EXPECT_DOUBLE_EQ(picture->aspect, double(w) / h);
  EXPECT_GT(picture->aspect, 2.0);
  auto [most, clear] = renderTestInk(surface.get());
  EXPECT_EQ(most, 255);
  EXPECT_TRUE(clear);
  for (const char* blank : {"", "   ", "\n\t"}) EXPECT_FALSE(SignatureRender::renderTyped(blank, face, kRenderInk)) << blank;
}

TEST(SignatureRenderTest, StrokesAreDrawnThreeTimesAsLargeAndAPointIsADot) {
  auto dot = SignatureRender::renderStrokes({{{50, 20}}}, 400, 150, kRenderInk);
  ASSERT_TRUE(dot);
  auto dotSurface = renderTestDecode(dot->png);
  // A dot of 7.2 pixels and a margin of 2 on each side.
  EXPECT_NEAR(cairo_image_surface_get_width(dotSurface.get()), 12, 1);
  // 7.2 + 2 × 2 is 11.2, which rounds up to 12.
  EXPECT_NEAR(cairo_image_surface_get_height(dotSurface.get()), 12, 1);

  // The empty first stroke must be passed over without losing the second; strokes that are all
  // empty give no picture, as checked below.
  auto line = SignatureRender::renderStrokes({{}, {{10, 10}, {60, 20}, {110, 10}}}, 400, 150, kRenderInk);
  ASSERT_TRUE(line);
  // The expected width is 300 + 7 = 307 plus a margin of int(9.21) + 2 = 11 on each side: 329,
  // give or take 3.
  auto lineSurface = renderTestDecode(line->png);
  // 100 points across become 300 pixels, with the line's ends and a margin of 3% + 2.
  EXPECT_NEAR(cairo_image_surface_get_width(lineSurface.get()), 300 + 7 + 2 * (int(307 * 0.03) + 2), 3);
  EXPECT_TRUE(renderTestInk(lineSurface.get()).second);

  EXPECT_FALSE(SignatureRender::renderStrokes({}, 400, 150, kRenderInk));
  EXPECT_FALSE(SignatureRender::renderStrokes({{}, {}}, 400, 150, kRenderInk));
}

TEST(SignatureRenderTest, AScanLosesItsPaperAndIsReducedToSixteenHundredPixels) {
  // A 3200 × 800 scan: paper of grey 230 with a dark mark 400 × 100 pixels in the middle.
  GdkPixbuf* scan = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 3200, 800);
  gdk_pixbuf_fill(scan, 0xE6E6E6FF);
  // A sub-pixbuf shares its parent's pixels, so filling it paints the mark into the scan. It is
  // centred: (3200 - 400) / 2 = 1400 and (800 - 100) / 2 = 350.
  GdkPixbuf* mark = gdk_pixbuf_new_subpixbuf(scan, 1400, 350, 400, 100);
  gdk_pixbuf_fill(mark, 0x202020FF);
  g_object_unref(mark);
  // 205 lies between the mark's grey of 32 and the paper's 230.
  auto picture = SignatureRender::renderImage(scan, 205);
  g_object_unref(scan);
  ASSERT_TRUE(picture);
  auto surface = renderTestDecode(picture->png);
  // Halved: the mark is 200 × 50, with a margin of 6 + 2 around it.
  EXPECT_NEAR(cairo_image_surface_get_width(surface.get()), 200 + 2 * 8, 2);
  // The margin follows the longer side: 3% of 200 is 6, plus 2, above and below as well, which
  // gives 66.
  EXPECT_NEAR(cairo_image_surface_get_height(surface.get()), 50 + 2 * 8, 2);
  EXPECT_TRUE(renderTestInk(surface.get()).second);

  GdkPixbuf* blank = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 300, 100);
  // Grey 240 is lighter than 205 everywhere, so the whole picture counts as paper and no ink is
  // left.
  gdk_pixbuf_fill(blank, 0xF0F0F0FF);
  EXPECT_FALSE(SignatureRender::renderImage(blank, 205));
  g_object_unref(blank);
}

TEST(SignatureRenderTest, AThumbnailIsSixteenHighAndAtMostNinetyWide) {
  // A picture of aspect 10 and one of aspect 2.
  auto wide = SignatureRender::renderStrokes({{{10, 10}, {110, 10}}}, 200, 40, kRenderInk);
  ASSERT_TRUE(wide);
  Json entry = Signatures::entry("Ada Lane", wide->png, wide->aspect, "drawn", false, "#1F3FAF");
  auto thumb = SignatureRender::thumbnail(entry);
  ASSERT_TRUE(thumb);
  // At 16 pixels high, an aspect of 10 would need 160 pixels across, so the limit of 90 decides.
  EXPECT_EQ(cairo_image_surface_get_width(thumb->get()), 90);
  EXPECT_EQ(cairo_image_surface_get_height(thumb->get()), 16);
  // White paper behind the picture, and the picture's blue ink on it.
  cairo_surface_flush(thumb->get());
  const unsigned char* data = cairo_image_surface_get_data(thumb->get());
  const int stride = cairo_image_surface_get_stride(thumb->get());
  auto pixel = [&](int x, int y) {
    std::uint32_t p;
    std::memcpy(&p, data + y * stride + x * 4, 4);
    return p;
  };
  EXPECT_EQ(pixel(45, 1), 0xFFFFFFFFu);
  // Blue is the lowest byte and red the third. The ink #1F3FAF has blue 175 and red 31, a
  // difference of 144; on white it is 0, so 60 separates the two even where the line's edge is
  // blended.
  bool blue = false;
  for (int x = 0; x < 90; ++x)
    for (int y = 0; y < 16; ++y) blue = blue || ((pixel(x, y) & 0xFF) > ((pixel(x, y) >> 16) & 0xFF) + 60);
  EXPECT_TRUE(blue);

  auto square = SignatureRender::renderStrokes({{{10, 10}, {30, 30}}}, 60, 60, kRenderInk);
  ASSERT_TRUE(square);
  Json squareEntry = Signatures::entry("Ada Lane", square->png, square->aspect, "drawn", false, "#1F3FAF");
  auto small = SignatureRender::thumbnail(squareEntry, 32);
  ASSERT_TRUE(small);
  // Nearly square, this picture stays well below the width limit, so its width follows from the
  // height asked for.
  EXPECT_NEAR(cairo_image_surface_get_width(small->get()), 32 * square->aspect, 1);
  EXPECT_EQ(cairo_image_surface_get_height(small->get()), 32);

  struct Case {
    const char* what;
    Json entry;
  };
  // The entries fail at different steps: finding the image, splitting the data URL at its comma,
  // decoding the Base64, reading the PNG. In the last one the image is an object instead of a
  // string.
  const std::vector<Case> none = {
      {"no preset", {{"type", "snapshot"}}},
      {"no comma", {{"preset", {{"image", "data:image/png;base64"}}}}},
      {"not Base64", {{"preset", {{"image", "data:image/png;base64,@@@@"}}}}},
      {"not a picture", {{"preset", {{"image", "data:image/png;base64,AAAAAAAA"}}}}},
      {"sealed", {{"preset", {{"image", {{"enc", "aes-gcm"}}}}}}},
  };
  for (const auto& c : none) EXPECT_FALSE(SignatureRender::thumbnail(c.entry)) << c.what;
}
