#pragma once
// The small picture of the markup a saved tool makes, as a list of drawing steps: a sample shape of the
// tool's type (or the parts of a placed group) in the tool's stroke, fill, width, dash and opacity, with
// sample text for the text tools, fitted into the picture. Coordinates have y growing upwards from the
// picture's bottom-left corner; whoever paints the steps flips them once. Labels are placed by the painter,
// which measures the text: a step gives the rectangle the text goes in and how it aligns there.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Colour.hpp"
#include "core/foundation/Json.hpp"

namespace quova::ToolChestPreview {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};

// One closed or open figure of a path.
struct Figure {
  enum class Kind { open, closed, rect, oval, rounded };
  Kind kind = Kind::open;
  std::vector<Point> points;  // open and closed figures
  Rect rect;                  // rect, oval and rounded (corner radius 4)
};

// One drawing step.
struct Step {
  enum class Kind { fill, stroke, label, picture };
  Kind kind = Kind::fill;
  std::vector<Figure> figures;  // fill and stroke
  Colour colour;                // alpha included
  double width = 0;             // stroke: line width (round joins and caps)
  std::vector<double> dash;     // stroke: dash and gap, empty for solid
  // label
  std::string text;
  double fontSize = 0;
  bool bold = false;
  double align = 0;             // 0 left, 0.5 centre, 1 right
  std::string valign = "top";   // "top", "middle" or "bottom"
  Rect textRect;                // label: where the text goes; picture: where the picture goes
  std::vector<std::uint8_t> picture;  // picture: the image file's bytes
};

struct Plan {
  double width = 0;
  double height = 0;
  double scale = 0;  // 0 when nothing but the white box is drawn
  std::vector<Step> steps;
};

// The steps of `entry`'s preview in a picture `width` × `height`, after the white background.
Plan plan(const Json& entry, double width, double height);

// The colour of a note without a stroke colour.
Colour noteYellow();
// The fill of a highlight without a fill colour.
Colour highlightFill();

}  // namespace quova::ToolChestPreview
