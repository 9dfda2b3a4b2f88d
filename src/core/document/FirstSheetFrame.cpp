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

bool smoothsPicture(double xx, double yx, double xy, double yy, int scale) {
  // The transform's two singular values: how far a picture's pixel stretches along its two axes.
  const double sum = xx * xx + yx * yx + xy * xy + yy * yy;
  const double det = xx * yy - yx * xy;
  const double root = std::sqrt(std::max(0.0, sum * sum - 4 * det * det));
  const double larger = std::sqrt((sum + root) / 2);
  if (!std::isfinite(larger)) return true;
  // The renderer's limit, 96/72 CSS pixels to a pixel, in single precision as it reckons.
  const float limit = static_cast<float>(std::max(1, scale) * 96.0 / 72.0);
  return static_cast<float>(larger) <= limit;
}

AheadStage aheadStage(int windowWidth, int windowHeight, const std::optional<StageChrome>& chrome) {
  AheadStage out{windowWidth, windowHeight, {}, 1};
  const StageChrome& left = chrome ? *chrome : firstLaunchChrome;
  const int width = windowWidth - left.width, height = windowHeight - left.height;
  if (width <= 0 || height <= 0) return out;
  return {width, height, left.insets, left.scale};
}

Json toJson(const StageChrome& chrome) {
  return Json{{"width", chrome.width},
              {"height", chrome.height},
              {"insets", Json{{"left", chrome.insets.left},
                              {"top", chrome.insets.top},
                              {"right", chrome.insets.right},
                              {"bottom", chrome.insets.bottom}}},
              {"scale", chrome.scale}};
}

std::optional<StageChrome> stageChromeFrom(const std::optional<Json>& value) {
  if (!value || !value->is_object()) return std::nullopt;
  // Larger than any screen: not a size this program measured.
  constexpr double most = 100000;
  const auto width = json::integer(*value, "width"), height = json::integer(*value, "height");
  const auto scale = json::integer(*value, "scale");
  const Json* insets = json::object(*value, "insets");
  if (!width || !height || !scale || !insets) return std::nullopt;
  if (*width < 0 || *height < 0 || *width > most || *height > most || *scale < 1 || *scale > 8) return std::nullopt;
  StageChrome chrome;
  chrome.width = static_cast<int>(*width);
  chrome.height = static_cast<int>(*height);
  chrome.scale = static_cast<int>(*scale);
  double* sides[] = {&chrome.insets.left, &chrome.insets.top, &chrome.insets.right, &chrome.insets.bottom};
  const char* names[] = {"left", "top", "right", "bottom"};
  for (int i = 0; i < 4; ++i) {
    const auto side = json::num(*insets, names[i]);
    if (!side || !std::isfinite(*side) || *side < 0 || *side > most) return std::nullopt;
    *sides[i] = *side;
  }
  return chrome;
}

}  // namespace quova::firstsheet
