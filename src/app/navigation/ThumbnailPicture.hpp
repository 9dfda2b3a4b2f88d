#pragma once
// Sheet thumbnails as cairo image surfaces (32-bit premultiplied ARGB, the byte order blue, green, red,
// alpha in memory): decoding a "thumbnail" message's picture (PNG or JPEG, through gdk-pixbuf) and
// resampling with cairo's best filter. Main thread.
#include <cairo.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/navigation/ScaledThumbnails.hpp"

namespace quova {

class ThumbnailPicture : public ThumbPicture {
 public:
  // Takes over one reference to `surface`.
  explicit ThumbnailPicture(cairo_surface_t* surface) : surface_(surface) {}
  ~ThumbnailPicture() override { cairo_surface_destroy(surface_); }
  ThumbnailPicture(const ThumbnailPicture&) = delete;
  ThumbnailPicture& operator=(const ThumbnailPicture&) = delete;

  int pixelWidth() const override { return cairo_image_surface_get_width(surface_); }
  int pixelHeight() const override { return cairo_image_surface_get_height(surface_); }
  std::int64_t bytesPerRow() const override { return cairo_image_surface_get_stride(surface_); }
  cairo_surface_t* surface() const { return surface_; }

  // The picture of encoded bytes; none when they are no picture or it has no pixels.
  static ThumbPictureRef decode(const std::vector<std::uint8_t>& bytes);
  // A message's picture with its size in points (pixels ÷ its "dpr"); none when it can't be made.
  static std::optional<DeliveredThumb> fromMessage(const Json& message);
  // `source` resampled to width × height pixels; none for a size below 1 or when cairo fails.
  static ThumbPictureRef resample(const ThumbPictureRef& source, int width, int height);

 private:
  cairo_surface_t* surface_;
};

}  // namespace quova
