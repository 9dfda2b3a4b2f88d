/*
 * Sizes, colours and line positions for the welcome window's drawing, each worked out from the
 * arguments alone with no shared state.
 */
#include "core/welcome/WelcomeShapes.hpp"

#include <cmath>

namespace quova::WelcomeShapes {

double linkWidth(double textWidth, bool hasSymbol, std::optional<double> badgeWidth) {
  double width = std::ceil(textWidth) + 12;
  if (hasSymbol) width += 22;
  if (badgeWidth) width += std::ceil(*badgeWidth) + 16;
  return width;
}

Colour primaryFill(const Colour& accent, double hover, bool pressed) {
  const Colour white{1, 1, 1, accent.alpha};
  Colour fill = accent.blended(white, pressed ? 0 : hover * 0.1);
  return fill.withAlpha(pressed ? 0.85 : 1.0);
}

std::optional<double> secondaryWash(double hover, bool pressed) {
  if (pressed) return 1.0;
  if (hover > 0) return hover * 0.8;
  return std::nullopt;
}

GridLines blueprintGrid(double cx, double cy, double width, double height) {
  GridLines lines;
  // With cx 100 and width 40 the lines fall at 4.5, 20.5 and 36.5; a cx of -100 starts at -3.5,
  // just outside the view.
  for (double x = std::fmod(cx, 16.0) + 0.5; x < width; x += 16) lines.xs.push_back(x);
  for (double y = std::fmod(cy, 16.0) + 0.5; y < height; y += 16) lines.ys.push_back(y);
  return lines;
}

}  // namespace quova::WelcomeShapes
