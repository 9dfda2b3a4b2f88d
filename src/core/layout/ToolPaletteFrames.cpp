/*
 * Computes the floating palette's frame and splits tool ids into the rows of its grids. The
 * functions hold no state: the caller passes in the current frame or ids and gets a new value
 * back.
 */
#include "core/layout/ToolPaletteFrames.hpp"

#include <algorithm>
#include <cmath>

#include "core/foundation/Tool.hpp"

namespace quova::ToolPaletteFrames {

Rect firstPlace(const std::optional<Rect>& window, double width, double height) {
  if (!window) return {0, 0, width, height};
  // A window at x 300 and a palette 214 wide give 300 - 214 - 8 = 78; a window at x 100 would give
  // -122, which becomes 0.
  return {std::max(0.0, window->x - width - besideGap), window->y, width, height};
}

std::optional<Rect> refit(const Rect& frame, double width, double height) {
  if (std::fabs(frame.width - width) <= 0.5 && std::fabs(frame.height - height) <= 0.5) return std::nullopt;
  return Rect{frame.x, frame.y, width, height};
}

std::vector<std::vector<std::string>> gridRows(const std::vector<std::string>& ids) {
  std::vector<std::vector<std::string>> rows;
  std::size_t n = 0;
  for (const auto& id : ids) {
    if (!Tool::by(id)) continue;
    // The counter advances for known ids alone, so a skipped id leaves no hole. Five known ids
    // give rows of four and one.
    if (n++ % perRow == 0) rows.emplace_back();
    rows.back().push_back(id);
  }
  return rows;
}

std::vector<std::string> markupGridIds() {
  std::vector<std::string> ids{"select", "pan"};
  ids.insert(ids.end(), Tool::markupGroup().begin(), Tool::markupGroup().end());
  return ids;
}

std::vector<std::string> measureGridIds() { return Tool::measureGroup(); }

}  // namespace quova::ToolPaletteFrames
