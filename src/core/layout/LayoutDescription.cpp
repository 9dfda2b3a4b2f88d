/*
 * Turns a LayoutFacts into one line of text, passing each length through whole() and listing the
 * sides left before right, since the set and the map sort by the enum's order.
 */
#include "core/layout/LayoutDescription.hpp"

#include <cmath>

namespace quova::layout {

namespace {
// Truncates toward zero, so 859.9 prints as 859. The finite check comes first because converting
// NaN or infinity to an integer is undefined.
std::string whole(double value) {
  if (!std::isfinite(value)) return "0";
  return std::to_string(static_cast<long long>(std::trunc(value)));
}
}  // namespace

std::string layoutDescription(const LayoutFacts& f) {
  std::string floating;
  for (PanelSide side : f.floating) {
    if (!floating.empty()) floating += ",";
    floating += rawValue(side);
  }
  std::string pinned;
  for (const auto& [side, docked] : f.pinned) {
    if (!pinned.empty()) pinned += ", ";
    pinned += "\"" + std::string(rawValue(side)) + "=" + (docked ? "dock" : "float") + "\"";
  }
  // A zoom of 1.255 prints near 126%, a non-finite one 0%.
  const double percent = std::isfinite(f.zoom) ? std::round(f.zoom * 100) : 0;
  return "mode " + std::string(rawValue(f.mode)) + " (" + f.overlayPanels + ", below " + whole(f.overlayPanelsBelow) +
         ", content " + whole(f.contentWidth) + ") floating [" + floating + "] pinned [" + pinned + "] sheets " +
         f.sheetsPlacement + " strip " + whole(f.stripHeight) + " search " + (f.searchOpen ? "true" : "false") +
         " stage " + whole(f.stageWidth) + "x" + whole(f.stageHeight) + " zoom " +
         std::to_string(static_cast<long long>(percent)) + "%";
}

}  // namespace quova::layout
