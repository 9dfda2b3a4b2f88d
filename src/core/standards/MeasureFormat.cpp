/*
 * Holds the fixed tables of displays, precisions and scales, and applies a firm standard's choices
 * to a scale. Each table is built on the first call and then handed out by reference, so callers
 * share one copy. The presets carry the same fields that formatted reads and replaces, so a preset
 * can be passed through it to take on a standard's labels. A missing standard or entry counts as
 * nothing to apply, not as an error.
 */
#include "core/standards/MeasureFormat.hpp"

#include <string>

namespace quova {

namespace MeasureFormat {

// The summary of measurement labels looks its titles up here by key; a display missing from this
// list is shown there as its bare key.
const std::vector<Display>& displays() {
  static const std::vector<Display> list = {
      {"ftin", "Feet and inches", true}, {"decimalFt", "Decimal feet", true}, {"in", "Inches", true},
      {"mm", "Millimetres", false},      {"cm", "Centimetres", false},        {"m", "Metres", false},
  };
  return list;
}

const std::vector<int>& fractions() {
  static const std::vector<int> list = {2, 4, 8, 16, 32, 64};
  return list;
}

const std::vector<int>& decimals() {
  static const std::vector<int> list = {0, 1, 2, 3};
  return list;
}

}  // namespace MeasureFormat

namespace ScalePresets {

namespace {

// The lengths come in as Json so that each keeps its number type: 0.25 stays a decimal and 1 a
// whole number.
Json preset(std::string name, std::string_view kind, std::string_view pageUnit, Json pageLength,
            std::string_view worldUnit, Json worldLength, int precision, std::string_view display) {
  return {{"name", std::move(name)},         {"kind", kind},
          {"pageUnit", pageUnit},            {"pageLength", std::move(pageLength)},
          {"worldUnit", worldUnit},          {"worldLength", std::move(worldLength)},
          {"precision", precision},          {"display", display}};
}

}  // namespace

const std::vector<Json>& all() {
  static const std::vector<Json> list = [] {
    std::vector<Json> out;
    // Each row gives the length twice, as written in the name and as a number, and the two must
    // agree: 3/32 is 0.09375. The "1/4" row sets 0.25 in against 1 ft, a ratio of 1 to 48.
    const std::pair<std::string_view, double> architectural[] = {
        {"1/16", 0.0625}, {"3/32", 0.09375}, {"1/8", 0.125}, {"3/16", 0.1875}, {"1/4", 0.25}, {"3/8", 0.375},
        {"1/2", 0.5},     {"3/4", 0.75},     {"1", 1.0},     {"1 1/2", 1.5},   {"3", 3.0}};
    for (const auto& [written, length] : architectural)
      out.push_back(preset(std::string(written) + "\" = 1'-0\"", "architectural", "in", length, "ft", 1, 16, "ftin"));
    for (int feet : {10, 20, 30, 40, 50, 100})
      out.push_back(preset("1\" = " + std::to_string(feet) + "'", "engineering", "in", 1, "ft", feet, 2, "decimalFt"));
    // Both lengths are in millimetres, so the ratio is the world length itself: 100 gives "1:100".
    for (int millimetres : {20, 50, 100, 200, 500})
      out.push_back(preset("1:" + std::to_string(millimetres), "metric", "mm", 1, "mm", millimetres, 0, "mm"));
    return out;
  }();
  return list;
}

}  // namespace ScalePresets

namespace Standards {

std::optional<Json> defaultScale(const std::optional<Json>& standard) {
  const Json* item = standard ? json::object(*standard, "scale") : nullptr;
  const Json* scale = item ? json::object(*item, "scale") : nullptr;
  if (!scale) return std::nullopt;
  return *scale;
}

Json formatted(Json measure, const std::optional<Json>& standard) {
  const Json* formats = standard ? json::object(*standard, "measureFormats") : nullptr;
  if (!formats || !measure.is_object()) return measure;
  const std::string unit = json::str(measure, "worldUnit").value_or("ft");
  const bool imperial = unit == "in" || unit == "ft" || unit == "yd" || unit == "mi";
  const Json* side = json::object(*formats, imperial ? "imperial" : "metric");
  if (!side) return measure;
  // Display and precision are replaced independently: a side that gives only one of them leaves
  // the scale's other value in place.
  if (auto display = json::str(*side, "display")) measure["display"] = *display;
  if (const Json* precision = json::member(*side, "precision"); precision && precision->is_number())
    measure["precision"] = *precision;
  return measure;
}

}  // namespace Standards

}  // namespace quova
