/*
 * Turns the stage size, orientation and ratio into whole-point pane, divider and ring frames.
 */
#include "core/layout/SplitStage.hpp"

#include <algorithm>
#include <cmath>

namespace quova::SplitStage {

double clampedRatio(double ratio, double extent) {
  // Beyond 320, `low` stays under 0.5, which keeps the clamp's bounds in order; a NaN extent also
  // lands here.
  if (!(extent > 2 * minPane)) return 0.5;
  const double low = minPane / extent;
  if (std::isnan(ratio)) return 0.5;
  return std::clamp(ratio, low, 1 - low);
}

Frames frames(double width, double height, bool vertical, double ratio, bool focusedSecond) {
  Frames f;
  const double extent = vertical ? width : height;
  const double a = std::round(clampedRatio(ratio, extent) * extent);  // halves go away from zero
  // One point goes to the seam: an extent of 1000 at 0.5 gives panes of 500 and 499, with the
  // divider from 497 to 504.
  const double rest = std::max(extent - a - 1, 0.0);
  if (vertical) {
    f.first = {0, 0, a, height};
    f.second = {a + 1, 0, rest, height};
    f.divider = {a - dividerLine, 0, dividerThickness, height};
  } else {
    f.first = {0, 0, width, a};
    f.second = {0, a + 1, width, rest};
    f.divider = {0, a - dividerLine, width, dividerThickness};
  }
  f.ring = focusedSecond ? f.second : f.first;
  return f;
}

double dragRatio(double position, double extent) { return clampedRatio(position / extent, extent); }

}  // namespace quova::SplitStage
