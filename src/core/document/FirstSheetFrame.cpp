#include "core/document/FirstSheetFrame.hpp"

#include <algorithm>
#include <cmath>

namespace quova::firstsheet {

std::optional<Frame> frameOf(double stageWidth, double stageHeight, double sheetWidth, double sheetHeight,
                             Insets insets) {
  if (!(stageWidth > 0) || !(stageHeight > 0) || !(sheetWidth > 0) || !(sheetHeight > 0)) return std::nullopt;
  if (!std::isfinite(sheetWidth) || !std::isfinite(sheetHeight)) return std::nullopt;
  // The engine never fits into less than 100 pixels either way.
  const double room = std::max(100.0, stageWidth - 2 * sheetGap - insets.left - insets.right);
  const double tall = std::max(100.0, stageHeight - 2 * sheetGap - insets.top - insets.bottom);
  Frame frame;
  frame.zoom = std::min(room / sheetWidth, tall / sheetHeight);
  frame.width = static_cast<int>(std::floor(sheetWidth * frame.zoom));
  frame.height = static_cast<int>(std::floor(sheetHeight * frame.zoom));
  // Centred in the column, which grows to a sheet wider than the stage and starts at its left edge;
  // a half pixel rounds up, as the web view snaps it.
  frame.x = static_cast<int>(std::floor(std::max(0.0, (std::floor(stageWidth) - frame.width) / 2) + 0.5));
  frame.y = static_cast<int>(sheetGap);
  return frame;
}

}  // namespace quova::firstsheet
