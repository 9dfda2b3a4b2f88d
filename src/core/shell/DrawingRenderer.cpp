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

std::string gdkDebugWithoutGl(const std::optional<std::string>& gdkDebug) {
  if (!gdkDebug || gdkDebug->empty()) return "gl-disable";
  // GDK reads the variable as flags separated by commas, colons, semicolons, spaces or tabs.
  std::string_view rest(*gdkDebug);
  while (!rest.empty()) {
    const auto end = rest.find_first_of(",:; \t");
    if (rest.substr(0, end) == "gl-disable") return *gdkDebug;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return *gdkDebug + ",gl-disable";
}

std::optional<std::string> webProcessGdkDebug(bool webViewsWithoutAcceleration,
                                              const std::optional<std::string>& userGdkDebug) {
  if (!webViewsWithoutAcceleration) return std::nullopt;
  return gdkDebugWithoutGl(userGdkDebug);
}

std::optional<std::string> eglVendorsForTheWebContext(bool gdkWithoutGl, const std::optional<std::string>& userVendors) {
  if (!gdkWithoutGl || userVendors) return std::nullopt;
  return std::string();
}

Json toJson(const RememberedGl& remembered) {
  return Json{{"identity", remembered.identity},
              {"renderer", remembered.renderer ? Json(*remembered.renderer) : Json(nullptr)}};
}

std::optional<RememberedGl> rememberedGlFrom(const std::optional<Json>& value) {
  if (!value || !value->is_object()) return std::nullopt;
  const auto* identity = json::text(*value, "identity");
  const auto renderer = value->find("renderer");
  if (!identity || identity->empty() || renderer == value->end()) return std::nullopt;
  if (renderer->is_null()) return RememberedGl{*identity, std::nullopt};
  if (!renderer->is_string()) return std::nullopt;
  return RememberedGl{*identity, renderer->get<std::string>()};
}

StartChoice startChoice(std::optional<std::string_view> chosen, const std::optional<RememberedGl>& remembered,
                        std::string_view identity) {
  StartChoice choice;
  if (!remembered || identity.empty() || remembered->identity != identity) return choice;
  choice.probeNow = false;
  choice.gl = remembered->renderer;
  choice.renderer = rendererFor(chosen, [&] { return remembered->renderer; });
  choice.webViewsWithoutAcceleration = webViewsWithoutAcceleration(remembered->renderer);
  choice.gdkWithoutGl = choice.renderer == "cairo" && choice.webViewsWithoutAcceleration;
  return choice;
}

std::optional<RememberedGl> toRemember(const std::optional<RememberedGl>& remembered, std::string_view identity,
                                       const std::optional<std::string>& found) {
  if (identity.empty()) return std::nullopt;
  RememberedGl now{std::string(identity), found};
  if (remembered == now) return std::nullopt;
  return now;
}

}  // namespace quova::DrawingRenderer
