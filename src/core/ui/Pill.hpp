#pragma once
// The pill: the rounded shape of the compact controls (fields, pop-ups, combo boxes, colour wells).
#include <algorithm>

#include "core/foundation/Theme.hpp"
#include "core/ui/Paint.hpp"

namespace quova::Pill {

inline constexpr double height = 22;
inline constexpr double radius = 11;
inline constexpr double border = 1;
inline constexpr double colourWidth = 36;
// Horizontal inset of text inside a pill.
inline constexpr double inset = 8;

inline Colour fill() { return Theme::surface(); }
inline Colour ring() { return Theme::borderStrong(); }

// The pill shape of a rectangle: inset by half a point, corners of half the shorter side.
struct Shape {
  Rect rect;
  double radius;
};
inline Shape shape(const Rect& r) {
  Rect in = r.inset(0.5, 0.5);
  return {in, std::min(in.width, in.height) / 2};
}
inline PaintOp fillOp(const Rect& r, const Colour& c) {
  auto s = shape(r);
  return PaintOp::fill("fill", s.rect, s.radius, c);
}
// The outline: accent while active (being edited, connected to the colour chooser), else borderStrong.
inline PaintOp strokeOp(const Rect& r, bool active = false) {
  auto s = shape(r);
  return PaintOp::stroke("outline", s.rect, s.radius, active ? Theme::accent() : ring(), border);
}

}  // namespace quova::Pill
