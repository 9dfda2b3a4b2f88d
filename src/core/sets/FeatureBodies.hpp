#pragma once
// What the engine's feature messages carry, read with typed look-ups: a key that is missing or of
// another type counts as absent.
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::FeatureBodies {

// "viewport": the region drawn to set a sheet's scale from.
struct Viewport {
  long long pageIndex = 0;
  std::vector<double> rect;
};
// None when "rect" is no list of numbers; the sheet is "pageIndex", else `currentPage`.
std::optional<Viewport> viewport(const Json& body, long long currentPage);

// "calibrate": the points of a known length.
struct Calibrate {
  long long pageIndex = 0;
  std::vector<std::vector<double>> points;
};
// None when "points" is no list of lists of numbers.
std::optional<Calibrate> calibrate(const Json& body, long long currentPage);

// "context": where the context menu was asked for and on what.
struct Context {
  double x = 0;
  double y = 0;
  std::vector<std::string> ids;
  std::string text;
};
Context context(const Json& body);

// The informative text of a failed cut-out: the reason with its first letter in upper case, and a
// full stop.
std::string cutoutDetail(const std::optional<std::string>& reason);

}  // namespace quova::FeatureBodies
