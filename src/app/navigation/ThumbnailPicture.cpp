/*
 * Turns encoded image bytes into cairo surfaces that hold premultiplied colour, and makes resized
 * copies of them. A delivered message goes through fromMessage, which takes out the bytes, has
 * decode build the surface and divides its pixel size by the message's ratio. Every step that
 * fails gives an empty result, so callers test for none and no exception is thrown here for a bad
 * picture.
 */
#include "app/navigation/ThumbnailPicture.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/navigation/SheetThumbnail.hpp"

namespace quova {

ThumbPictureRef ThumbnailPicture::decode(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error);
  // A failed write has already filled error, and a GError that is set must not be passed on to be
  // set again, so close then gets null.
  const bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
  if (error) g_error_free(error);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  ThumbPictureRef picture;
  // The loop below reads one byte per channel in the order red, green, blue, so other sample
  // depths and colour spaces give no picture.
  if (pixbuf && gdk_pixbuf_get_width(pixbuf) > 0 && gdk_pixbuf_get_height(pixbuf) > 0 &&
      gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 && gdk_pixbuf_get_colorspace(pixbuf) == GDK_COLORSPACE_RGB) {
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int inStride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* in = gdk_pixbuf_read_pixels(pixbuf);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
      cairo_surface_flush(surface);
      unsigned char* out = cairo_image_surface_get_data(surface);
      const int outStride = cairo_image_surface_get_stride(surface);
      for (int y = 0; y < h; ++y) {
        const guint8* p = in + static_cast<std::ptrdiff_t>(y) * inStride;
        // Rows are found by each side's own stride, because both libraries may pad a row beyond
        // its last pixel.
        auto* q = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * outStride);
        for (int x = 0; x < w; ++x, p += channels) {
          const std::uint32_t a = alpha ? p[3] : 255;
          // Premultiplies with rounding to the nearest value: c = 3 at a = 128 gives (384 + 127) /
          // 255 = 2, and at a = 255 every colour stays as it was.
          auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
          q[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
      }
      cairo_surface_mark_dirty(surface);
      picture = std::make_shared<ThumbnailPicture>(surface);
    } else {
      cairo_surface_destroy(surface);
    }
  }
  // The loader owns the pixbuf, so it is released only after the pixels have been copied.
  g_object_unref(loader);
  return picture;
}

std::optional<DeliveredThumb> ThumbnailPicture::fromMessage(const Json& message) {
  auto bytes = SheetThumbnail::data(message);
  if (!bytes) return std::nullopt;
  auto picture = decode(*bytes);
  if (!picture) return std::nullopt;
  const double r = SheetThumbnail::ratio(message);
  return DeliveredThumb{picture, {picture->pixelWidth() / r, picture->pixelHeight() / r}};
}

ThumbPictureRef ThumbnailPicture::resample(const ThumbPictureRef& source, int width, int height) {
  auto* from = dynamic_cast<const ThumbnailPicture*>(source.get());
  if (!from || width < 1 || height < 1) return nullptr;
  // The same size hands back the source itself, shared and not copied.
  if (width == from->pixelWidth() && height == from->pixelHeight()) return source;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  // The scale has to be set before the source, since cairo fixes a pattern to the coordinates in
  // force when it is set.
  cairo_scale(cr, static_cast<double>(width) / from->pixelWidth(), static_cast<double>(height) / from->pixelHeight());
  cairo_set_source_surface(cr, from->surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  // Padding repeats the edge pixels, so the filter does not blend the border with transparency
  // outside the picture.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!ok) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  return std::make_shared<ThumbnailPicture>(surface);
}

}  // namespace quova
