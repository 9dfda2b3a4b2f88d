/*
 * Formats the split view's offset, picks the toggle symbols and works out how far the side panels
 * cover a pane.
 */
#include "core/layout/SplitBand.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quova::SplitBand {

namespace {
// "%+.0f" with the minus sign, and a value that rounds to zero written "+0".
std::string signedWhole(double v) {
  double whole = std::nearbyint(v);
  if (whole == 0 || !std::isfinite(whole)) whole = 0;  // −0 (and −0.4) read as +0
  char text[64];
  std::snprintf(text, sizeof text, "%+.0f", whole);
  std::string out(text);
  if (!out.empty() && out.front() == '-') out.replace(0, 1, "\u2212");
  return out;
}
}  // namespace

std::string_view syncSymbol(bool on) { return on ? "link.circle.fill" : "link.circle"; }

std::string_view sheetsSymbol(bool on) { return on ? "rectangle.split.2x1.fill" : "rectangle.split.2x1"; }

std::optional<std::string> offsetText(SplitOffset offset) {
  // The test is exact, so an offset of (0.3, 0) still gives a text, reading "+0, +0".
  if (offset.x == 0 && offset.y == 0) return std::nullopt;
  return "\u0394 " + signedWhole(-offset.x) + ", " + signedWhole(offset.y) + " pt";
}

PaneInsets paneInsets(double paneMinX, double paneMaxX, double stageWidth, double left, double right) {
  // Never negative, which keeps the bounds of the clamp below in order. For a pane from 400 to
  // 1000 on a stage 1000 wide, with panels of 250 and 350, half is 300: the left cover is -150,
  // raised to 0, and the right one 350, cut to 300.
  const double half = std::max(paneMaxX - paneMinX, 0.0) / 2;
  auto cover = [half](double c) { return static_cast<int>(std::trunc(std::clamp(c, 0.0, half))); };
  return {cover(left - paneMinX), cover(paneMaxX - (stageWidth - right))};
}

std::string insetsCall(PaneInsets insets) {
  return "window.quova.setStageInsets(" + std::to_string(insets.left) + ", 0, " + std::to_string(insets.right) +
         ", 0)";
}

}  // namespace quova::SplitBand
