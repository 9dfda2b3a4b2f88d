#pragma once
// Drawing as data: the shapes a self-drawn control paints, in order, so that the look can be worked out
// (and checked) without a display, and painted by the view layer.
#include <string_view>
#include <vector>

#include "core/foundation/Colour.hpp"

namespace quova {

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  double midX() const { return x + width / 2; }
  double midY() const { return y + height / 2; }
  Rect inset(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct PaintOp {
  enum class Kind { fill, stroke };
  Kind kind = Kind::fill;
  Rect rect;
  // Corner radius; an oval is a rectangle whose radius is half its shorter side.
  double radius = 0;
  Colour colour;
  // Width of a stroke, centred on the shape's outline.
  double lineWidth = 1;
  // What the shape is for ("on", "hover", "press", "focus", "dot", "outline" …).
  std::string_view layer;

  static PaintOp fill(std::string_view layer, Rect r, double radius, Colour c) {
    return {Kind::fill, r, radius, c, 0, layer};
  }
  static PaintOp stroke(std::string_view layer, Rect r, double radius, Colour c, double width) {
    return {Kind::stroke, r, radius, c, width, layer};
  }
};

using PaintList = std::vector<PaintOp>;

// The first shape of the given layer, or nullptr.
const PaintOp* findLayer(const PaintList& ops, std::string_view layer);

}  // namespace quova
