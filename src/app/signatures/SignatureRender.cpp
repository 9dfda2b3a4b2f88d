/*
 * Turns a typed name, pad strokes or an image into a PNG cropped to its ink, and draws small
 * previews of stored entries. The three render functions paint on an ARGB32 surface and hand it to
 * trimmed, which crops, encodes and measures it. Names and strokes are drawn on a transparent
 * surface; an image is laid on white and goes through clearPaper first. thumbnail works the other
 * way, from the encoded picture in an entry to a surface. Cairo objects are owned by the smart
 * pointers, while Pango and GdkPixbuf objects are released by hand.
 */
#include "app/signatures/SignatureRender.hpp"

#include <gdk/gdk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/foundation/UnicodeText.hpp"
#include "core/navigation/SheetThumbnail.hpp"
#include "core/signatures/SignaturePictures.hpp"

namespace quova::SignatureRender {

namespace {

using SigRenderSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using SigRenderCairo = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Fractions are cut off and each side is at least 1, so 33.9 gives 33 and 0 gives 1. The new
// surface is fully transparent. A failed creation returns a surface in an error state, not null,
// so its status has to be checked.
SigRenderSurface sigRenderBitmap(double width, double height) {
  const int w = std::max(1, static_cast<int>(width));
  const int h = std::max(1, static_cast<int>(height));
  return {cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy};
}

// Cairo calls this repeatedly with pieces of the PNG; the closure is the string that collects
// them.
cairo_status_t sigRenderAppend(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Colour colourOf(std::string_view hex) {
  GdkRGBA rgba{};
  const std::string text(hex);
  // gdk_rgba_parse also takes colour names and other notations, so the shape is checked first.
  // "#1F3FAF" gives about 0.12, 0.25 and 0.69; anything refused gives the default Colour.
  if (!text.starts_with("#") || text.size() != 7 || !gdk_rgba_parse(&rgba, text.c_str())) return {};
  return {rgba.red, rgba.green, rgba.blue};
}

bool isInstalled(std::string_view family) {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i)
    found = g_ascii_strcasecmp(pango_font_family_get_name(families[i]), std::string(family).c_str()) == 0;
  // Only the array is ours to free; the families in it belong to the font map.
  g_free(families);
  return found;
}

// The order of scriptFaces is the order of preference. The plain face is returned without checking
// that it is installed.
std::string defaultFace() {
  for (auto face : Signatures::scriptFaces)
    if (isInstalled(face)) return std::string(face);
  return std::string(Signatures::plainFace);
}

std::optional<Picture> trimmed(cairo_surface_t* surface) {
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(surface);
  auto box = Signatures::cropToInk(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                                   cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface));
  if (!box) return std::nullopt;
  auto crop = sigRenderBitmap(box->width(), box->height());
  SigRenderCairo cr(cairo_create(crop.get()), cairo_destroy);
  // The negative offset brings the box's corner to the origin: with left 12 and top 30, pixel (12,
  // 30) lands on (0, 0). The SOURCE operator copies alpha as it is instead of blending.
  cairo_set_source_surface(cr.get(), surface, -box->left, -box->top);
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr.get());
  cr.reset();
  Picture out;
  if (cairo_surface_write_to_png_stream(crop.get(), sigRenderAppend, &out.png) != CAIRO_STATUS_SUCCESS || out.png.empty())
    return std::nullopt;
  out.aspect = Signatures::aspectOf(box->width(), box->height());
  return out;
}

std::optional<Picture> renderTyped(std::string_view raw, std::string_view face, Colour ink) {
  const std::string text(unicode::trimmed(raw, true));
  if (text.empty()) return std::nullopt;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_new();
  // The temporary strings live until the call returns, and Pango keeps its own copy of the name.
  pango_font_description_set_family(font, face.empty() ? defaultFace().c_str() : std::string(face).c_str());
  pango_font_description_set_absolute_size(font, 120.0 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  // The layout's size is logical, and the ink of a script face can reach beyond it. The margins of
  // 80 at the sides and 60 above and below catch that: 400 by 150 becomes 560 by 270, and trimmed
  // cuts off what stays empty.
  auto bitmap = sigRenderBitmap(width + 160.0, height + 120.0);
  SigRenderCairo cr(cairo_create(bitmap.get()), cairo_destroy);
  cairo_set_source_rgb(cr.get(), ink.r, ink.g, ink.b);
  cairo_move_to(cr.get(), 80, 60);
  pango_cairo_show_layout(cr.get(), layout);
  cr.reset();
  pango_font_description_free(font);
  g_object_unref(layout);
  g_object_unref(context);
  return trimmed(bitmap.get());
}

// Only adds to the current path; the caller begins the path and strokes it. A single point leaves
// just a move.
void smoothPath(cairo_t* cr, const Stroke& p) {
  if (p.empty()) return;
  cairo_move_to(cr, p[0].x, p[0].y);
  if (p.size() == 2) {
    cairo_line_to(cr, p[1].x, p[1].y);
    return;
  }
  // Quadratic curves through the midpoints, written as the cubic curves cairo draws.
  Point from = p[0];
  // Each inner point is a control point and each curve ends halfway to the next, so neighbouring
  // curves meet without a corner. For (0, 0), (10, 10), (20, 0) the one curve ends at (15, 5),
  // with cubic controls near (6.67, 6.67) and (11.67, 8.33).
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    const Point c = p[i];
    const Point to{(p[i].x + p[i + 1].x) / 2, (p[i].y + p[i + 1].y) / 2};
    cairo_curve_to(cr, from.x + 2.0 / 3 * (c.x - from.x), from.y + 2.0 / 3 * (c.y - from.y),
                   to.x + 2.0 / 3 * (c.x - to.x), to.y + 2.0 / 3 * (c.y - to.y), to.x, to.y);
    from = to;
  }
  // The last curve stops at a midpoint; this line reaches the point where the pen was lifted.
  if (p.size() > 2) cairo_line_to(cr, p.back().x, p.back().y);
}

std::optional<Picture> renderStrokes(const std::vector<Stroke>& strokes, double width, double height, Colour ink,
                                     double lineWidth) {
  // Also true for an empty list, so no strokes at all give no picture.
  if (std::all_of(strokes.begin(), strokes.end(), [](const Stroke& s) { return s.empty(); })) return std::nullopt;
  auto bitmap = sigRenderBitmap(width * 3, height * 3);
  SigRenderCairo cr(cairo_create(bitmap.get()), cairo_destroy);
  // The surface's lower-left origin, three times as large.
  cairo_scale(cr.get(), 3, 3);
  // In a height of 140, the point (10, 110) lands on pixel (30, 90). The line width is scaled too:
  // 2.4 becomes 7.2 pixels.
  cairo_translate(cr.get(), 0, height);
  cairo_scale(cr.get(), 1, -1);
  cairo_set_source_rgb(cr.get(), ink.r, ink.g, ink.b);
  cairo_set_line_width(cr.get(), lineWidth);
  cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
  for (const auto& stroke : strokes) {
    if (stroke.empty()) continue;
    if (stroke.size() == 1) {
      cairo_new_path(cr.get());
      cairo_arc(cr.get(), stroke[0].x, stroke[0].y, lineWidth / 2, 0, 2 * M_PI);
      cairo_fill(cr.get());
      continue;
    }
    cairo_new_path(cr.get());
    smoothPath(cr.get(), stroke);
    cairo_stroke(cr.get());
  }
  cr.reset();
  return trimmed(bitmap.get());
}

// The image is only read; the caller keeps its reference.
std::optional<Picture> renderImage(GdkPixbuf* image, int threshold) {
  if (!image) return std::nullopt;
  const double iw = gdk_pixbuf_get_width(image), ih = gdk_pixbuf_get_height(image);
  if (iw <= 0 || ih <= 0) return std::nullopt;
  // The longer side is limited to 1600 and small images are never enlarged: 4000 by 3000 is scaled
  // by 0.4 to 1600 by 1200.
  const double scale = std::min(1.0, 1600.0 / std::max(iw, ih));
  auto bitmap = sigRenderBitmap(iw * scale, ih * scale);
  if (cairo_surface_status(bitmap.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  const int w = cairo_image_surface_get_width(bitmap.get()), h = cairo_image_surface_get_height(bitmap.get());
  SigRenderCairo cr(cairo_create(bitmap.get()), cairo_destroy);
  // White goes down first, so transparent parts of the image count as paper.
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  // The scale comes from the bitmap's whole-pixel size, not from the factor above, so the image
  // fills it exactly although fractions were cut off.
  cairo_scale(cr.get(), w / iw, h / ih);
  gdk_cairo_set_source_pixbuf(cr.get(), image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_BEST);
  cairo_paint(cr.get());
  cr.reset();
  cairo_surface_flush(bitmap.get());
  Signatures::clearPaper(cairo_image_surface_get_data(bitmap.get()), w, h, cairo_image_surface_get_stride(bitmap.get()),
                         threshold);
  // Cairo has to be told that the pixels were changed behind its back, just as it was flushed
  // before.
  cairo_surface_mark_dirty(bitmap.get());
  return trimmed(bitmap.get());
}

// Expects the picture as text under "preset" and "image", with base64 data after the first comma;
// what stands before the comma is not examined. Anything missing or undecodable gives no
// thumbnail.
std::optional<Surface> thumbnail(const Json& entry, double height) {
  if (!entry.is_object() || height <= 0) return std::nullopt;
  auto preset = entry.find("preset");
  if (preset == entry.end() || !preset->is_object()) return std::nullopt;
  auto image = preset->find("image");
  if (image == preset->end() || !image->is_string()) return std::nullopt;
  const std::string& url = image->get_ref<const std::string&>();
  const auto comma = url.find(',');
  if (comma == std::string::npos) return std::nullopt;
  auto bytes = SheetThumbnail::base64(std::string_view(url).substr(comma + 1));
  if (!bytes || bytes->empty()) return std::nullopt;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool loaded = gdk_pixbuf_loader_write(loader, bytes->data(), bytes->size(), nullptr) &&
                      gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* picture = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // When the write fails, the close above is skipped, yet a loader must be closed before its last
  // reference goes.
  if (!loaded) gdk_pixbuf_loader_close(loader, nullptr);
  const double pw = picture ? gdk_pixbuf_get_width(picture) : 0, ph = picture ? gdk_pixbuf_get_height(picture) : 0;
  // The picture belongs to the loader, so the loader is released only on leaving: here, or after
  // the drawing below.
  if (!picture || ph <= 0) {
    g_object_unref(loader);
    return std::nullopt;
  }
  const double width = Signatures::thumbnailWidth(pw, ph, height);
  // Rounded up so that a fractional width does not lose its right edge.
  Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, static_cast<int>(std::ceil(width))),
                                         std::max(1, static_cast<int>(std::ceil(height)))),
              cairo_surface_destroy);
  SigRenderCairo cr(cairo_create(out.get()), cairo_destroy);
  const double r = 2;
  cairo_new_sub_path(cr.get());
  cairo_arc(cr.get(), width - r, r, r, -M_PI / 2, 0);
  cairo_arc(cr.get(), width - r, height - r, r, 0, M_PI / 2);
  cairo_arc(cr.get(), r, height - r, r, M_PI / 2, M_PI);
  cairo_arc(cr.get(), r, r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr.get());
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_fill(cr.get());
  // The picture is inset by 1 on each side, so a card of 90 by 28 holds it at 88 by 26. The test
  // keeps the scale above zero; a smaller card stays blank.
  if (width > 2 && height > 2) {
    cairo_translate(cr.get(), 1, 1);
    cairo_scale(cr.get(), (width - 2) / pw, (height - 2) / ph);
    gdk_cairo_set_source_pixbuf(cr.get(), picture, 0, 0);
    cairo_paint(cr.get());
  }
  cr.reset();
  g_object_unref(loader);
  return out;
}

}  // namespace quova::SignatureRender
