#pragma once
// The renderers of signature pictures: typed in a script face, drawn with the pointer, or taken from a
// scan of a signature on white paper. Each draws into a transparent cairo ARGB32 picture, crops it to
// the ink with its margin and gives the PNG and its aspect; nothing when there is no ink.
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SignatureRender {

struct Picture {
  std::string png;
  double aspect = 1;
};

struct Colour {
  double r = 0, g = 0, b = 0;
};
// A colour from "#RRGGBB"; black when the text is not one.
Colour colourOf(std::string_view hex);

// The first installed script face, else the plain face.
std::string defaultFace();
// Whether a font family of that name is installed.
bool isInstalled(std::string_view family);

struct Point {
  double x = 0, y = 0;
};
using Stroke = std::vector<Point>;

// The text trimmed, in the face at 120 pixels, with 80 pixels of room beside and 60 above and below.
std::optional<Picture> renderTyped(std::string_view text, std::string_view face, Colour ink);
// Strokes in a surface of `width` × `height` (origin at the lower left), drawn three times as large.
std::optional<Picture> renderStrokes(const std::vector<Stroke>& strokes, double width, double height, Colour ink,
                                     double lineWidth = 2.4);
// Adds one stroke's smoothed path to `cr`: through the midpoints of successive points, from the first to the last.
void smoothPath(cairo_t* cr, const Stroke& points);
// A scan reduced to 1600 pixels on its longer side, its paper at or above `threshold` made transparent.
std::optional<Picture> renderImage(GdkPixbuf* image, int threshold = 205);
// The picture cropped to its ink and written as PNG.
std::optional<Picture> trimmed(cairo_surface_t* surface);

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
// A signature entry's picture for menus and lists, `height` high and in proportion up to 90 wide: white
// with rounded corners of 2, the picture inset by 1. None for an entry without a picture that decodes.
std::optional<Surface> thumbnail(const Json& entry, double height = 16);

}  // namespace quova::SignatureRender
