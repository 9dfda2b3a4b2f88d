#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/shell/DrawingRenderer.hpp"

namespace quova {
namespace {

TEST(DrawingRenderer, CairoOnlyOnASoftwareRasterizerAndNeverOverTheUsersChoice) {
  struct Case {
    std::optional<std::string_view> chosen;
    std::optional<std::string_view> gl;
    std::optional<std::string> renderer;
  };
  const Case cases[] = {
      {std::nullopt, "llvmpipe (LLVM 15.0.6, 256 bits)", "cairo"},
      {std::nullopt, "softpipe", "cairo"},
      {std::nullopt, "Software Rasterizer", "cairo"},
      {std::nullopt, "Mesa X11 swrast", "cairo"},
      {"", "llvmpipe (LLVM 15.0.6, 256 bits)", "cairo"},  // set but empty: no choice
      {std::nullopt, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", std::nullopt},
      {std::nullopt, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", std::nullopt},
      {std::nullopt, "NVIDIA GeForce RTX 3060/PCIe/SSE2", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},  // no OpenGL: GTK draws with cairo by itself
      {"ngl", "llvmpipe (LLVM 15.0.6, 256 bits)", std::nullopt},
      {"gl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", std::nullopt},
  };
  for (const auto& c : cases) {
    bool asked = false;
    const auto probe = [&]() -> std::optional<std::string> {
      asked = true;
      return c.gl ? std::optional<std::string>(*c.gl) : std::nullopt;
    };
    const std::string where = "chosen " + std::string(c.chosen.value_or("(unset)")) + ", OpenGL " + std::string(c.gl.value_or("(none)"));
    EXPECT_EQ(DrawingRenderer::rendererFor(c.chosen, probe), c.renderer) << where;
    // Finding the OpenGL renderer costs a context: it is not asked over the user's choice.
    EXPECT_EQ(asked, !c.chosen || c.chosen->empty()) << where;
  }
}

TEST(DrawingRenderer, WebViewsDrawWithoutAccelerationOnlyOnASoftwareRasterizer) {
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {std::nullopt, false},  // no OpenGL: WebKit draws without it by itself
  };
  for (const auto& [gl, without] : cases)
    EXPECT_EQ(DrawingRenderer::webViewsWithoutAcceleration(gl), without) << gl.value_or("(none)");
}

}  // namespace
}  // namespace quova
