/*
 * Computes the rectangle behind each group of cells and the width of the whole row, and supplies
 * the wording of the fit cell's tooltip and menu.
 */
#include "core/layout/RowWells.hpp"

#include <algorithm>
#include <cmath>

namespace quova::RowWells {

std::vector<ToolbarBand::Rect> wellRects(const std::vector<std::vector<Member>>& groups) {
  std::vector<ToolbarBand::Rect> wells;
  for (const auto& group : groups) {
    double left = 0, right = 0, top = 0, bottom = 0;
    bool any = false;
    for (const auto& m : group) {
      if (!m.shown || m.frame.width <= 0) continue;
      const double r = m.frame.x + m.frame.width, b = m.frame.y + m.frame.height;
      // The first shown cell sets the bounds outright; starting from the zeros would stretch the
      // well to the row's origin.
      left = any ? std::min(left, m.frame.x) : m.frame.x;
      right = any ? std::max(right, r) : r;
      top = any ? std::min(top, m.frame.y) : m.frame.y;
      bottom = any ? std::max(bottom, b) : b;
      any = true;
    }
    if (!any) continue;
    const double midY = (top + bottom) / 2;
    // Cells spanning x 10 to 61 and y 2 to 26 give a well at (8.5, 0), 54 wide. Only the top edge
    // is rounded.
    wells.push_back({left - inset, std::round(midY - wellHeight / 2), right - left + 2 * inset, wellHeight});
  }
  return wells;
}

double fullWidth(const std::vector<Arranged>& views) {
  double total = 0;
  int n = 0;
  for (const auto& v : views) {
    if (v.hidden && !v.collapsible) continue;
    total += v.fitting > 0 ? v.fitting : v.frameWidth;
    ++n;
  }
  // Three views 24 wide need 72 + 6 + 3 = 81. The max keeps an empty row from subtracting a gap.
  return total + spacing * std::max(0, n - 1) + 2 * inset;
}

std::string fitTip(std::string_view fitPageKey, std::string_view fitWidthKey, std::string_view actualSizeKey) {
  return "Fit Page (" + std::string(fitPageKey) + "); Alt-click: Fit Width (" + std::string(fitWidthKey) +
         "); right-click: Actual Size (" + std::string(actualSizeKey) + ")";
}

const std::vector<FitItem>& fitMenu() {
  static const std::vector<FitItem> items{{"Fit Page", "fitPage"}, {"Fit Width", "fitWidth"}, {"Actual Size", "actualSize"}};
  return items;
}

}  // namespace quova::RowWells
