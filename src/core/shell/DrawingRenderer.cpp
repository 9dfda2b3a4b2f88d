/*
 * Decides how windows and web views are drawn from the strings and values handed in, and leaves
 * applying the result to the caller. startChoice settles on an OpenGL renderer name, remembered or
 * assumed, and passes it through the same rules that serve a freshly found one. Once a renderer
 * has been found, toRemember tells whether the stored entry must change, and toJson and
 * rememberedGlFrom carry that entry to and from the settings.
 */
#include "core/shell/DrawingRenderer.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace quova::DrawingRenderer {

bool isSoftwareRasterizer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 4> kSoftware{"llvmpipe", "softpipe", "software rasterizer", "swrast"};
  return std::any_of(kSoftware.begin(), kSoftware.end(), [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

std::optional<std::string> rendererFor(std::optional<std::string_view> chosen,
                                       const std::function<std::optional<std::string>()>& glRenderer) {
  // A variable set to nothing counts as no choice.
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
    // Whole flags are compared, so a longer flag that merely contains the name does not count.
    // "events" becomes "events,gl-disable"; "events:gl-disable" comes back unchanged.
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
  // Only presence is tested here, so even an empty value counts as the user's own, unlike in
  // rendererFor.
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
  // A missing renderer key makes the entry invalid, while an explicit null is a valid finding: no
  // usable OpenGL.
  if (!identity || identity->empty() || renderer == value->end()) return std::nullopt;
  if (renderer->is_null()) return RememberedGl{*identity, std::nullopt};
  if (!renderer->is_string()) return std::nullopt;
  return RememberedGl{*identity, renderer->get<std::string>()};
}

bool onlySoftwareGl(const std::vector<std::string>& devices) {
  constexpr std::array<std::string_view, 6> kGraphics{"dri/", "dxg", "nvidia", "mali", "galcore", "kgsl"};
  // Names match by prefix only: "nvidia0" counts as a graphics device, "snd/nvidia" does not. An
  // empty list gives true.
  return std::none_of(devices.begin(), devices.end(), [&](const std::string& device) {
    return std::any_of(kGraphics.begin(), kGraphics.end(), [&](std::string_view g) { return device.rfind(g, 0) == 0; });
  });
}

StartChoice startChoice(std::optional<std::string_view> chosen, const std::optional<RememberedGl>& remembered,
                        std::string_view identity, bool onlySoftware) {
  StartChoice choice;
  // Without an identity nothing can be matched, so the launch probes even where onlySoftware
  // holds.
  if (identity.empty()) return choice;
  // A remembered entry for this identity wins over onlySoftware. The assumed name must keep
  // containing "software rasterizer", since isSoftwareRasterizer has to recognise it below.
  std::optional<std::string> gl;
  if (remembered && remembered->identity == identity)
    gl = remembered->renderer;
  else if (onlySoftware)
    gl = std::string(assumedSoftwareRasterizer);
  else
    return choice;
  choice.probeNow = false;
  choice.gl = gl;
  choice.renderer = rendererFor(chosen, [&] { return gl; });
  choice.webViewsWithoutAcceleration = webViewsWithoutAcceleration(gl);
  // When the user has chosen a renderer, choice.renderer is empty, so GDK keeps its OpenGL, which
  // that renderer may need.
  choice.gdkWithoutGl = choice.renderer == "cairo" && choice.webViewsWithoutAcceleration;
  return choice;
}

std::optional<RememberedGl> toRemember(const std::optional<RememberedGl>& remembered, std::string_view identity,
                                       const std::optional<std::string>& found) {
  if (identity.empty()) return std::nullopt;
  RememberedGl now{std::string(identity), found};
  // An empty remembered never equals now, so a first finding is returned for storing, even one
  // without OpenGL.
  if (remembered == now) return std::nullopt;
  return now;
}

}  // namespace quova::DrawingRenderer
