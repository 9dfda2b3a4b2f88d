#pragma once
// The fixed tables behind a firm standard's default scale and measurement labels: the label displays
// with their precisions, the 22 built-in scale presets, and the two queries that read a standard's
// scale items. A scale dictionary holds "name", "kind", "pageUnit", "pageLength", "worldUnit",
// "worldLength", "precision" and "display": "pageLength" "pageUnit" on the sheet stand for
// "worldLength" "worldUnit" in the world, labelled with "display" at "precision".
#include <optional>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

namespace MeasureFormat {

struct Display {
  std::string_view key;    // "ftin", "decimalFt", "in", "mm", "cm", "m"
  std::string_view title;  // "Feet and inches" ...
  bool imperial;
};
// The label displays in order: the imperial ones, then the metric ones.
const std::vector<Display>& displays();
// The precisions of "ftin": the denominator of the smallest fraction of an inch shown.
const std::vector<int>& fractions();
// The precisions of every other display: decimal places.
const std::vector<int>& decimals();

}  // namespace MeasureFormat

namespace ScalePresets {

// The 22 built-in scales in order: 11 architectural, 6 engineering, 5 metric.
const std::vector<Json>& all();

}  // namespace ScalePresets

namespace Standards {

// The standard's default scale: the "scale" item's "scale" dictionary; none otherwise.
std::optional<Json> defaultScale(const std::optional<Json>& standard);
// The scale with the standard's measurement labels for its side (imperial when its "worldUnit",
// "ft" when missing, is "in", "ft", "yd" or "mi"; metric otherwise): that side's "display" text and
// "precision" number replace the scale's. Unchanged when the standard gives no such side.
Json formatted(Json measure, const std::optional<Json>& standard);

}  // namespace Standards

}  // namespace quova
