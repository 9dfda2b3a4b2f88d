#include "core/shell/DrawingRenderer.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace quova::DrawingRenderer {

bool isSoftwareRasterizer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 4> kSoftware{"llvmpipe", "softpipe", "software rasterizer", "swrast"};
  return std::any_of(kSoftware.begin(), kSoftware.end(), [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

std::optional<std::string> rendererFor(std::optional<std::string_view> chosen,
                                       const std::function<std::optional<std::string>()>& glRenderer) {
  if (chosen && !chosen->empty()) return std::nullopt;
  const auto gl = glRenderer();
  if (!gl || !isSoftwareRasterizer(*gl)) return std::nullopt;
  return std::string("cairo");
}

bool webViewsWithoutAcceleration(const std::optional<std::string>& glRenderer) {
  return glRenderer && isSoftwareRasterizer(*glRenderer);
}

}  // namespace quova::DrawingRenderer
