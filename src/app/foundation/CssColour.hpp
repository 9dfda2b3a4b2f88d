#pragma once
// A theme colour as a CSS rgba() value, for the style sheets the views build from the theme.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/foundation/Theme.hpp"

namespace quova {

inline std::string cssRgba(const Colour& c, double alpha) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%.3f)", int(std::lround(c.red * 255)), int(std::lround(c.green * 255)),
                int(std::lround(c.blue * 255)), alpha);
  return buf;
}

}  // namespace quova
