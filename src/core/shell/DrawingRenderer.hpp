#pragma once
// Which renderers draw the windows and the drawing engine's web views. GTK 4.8 draws with OpenGL
// whenever it can, also when the OpenGL is Mesa's software rasterizer (a machine or virtual display
// without a graphics card): there the first frames wait for shaders compiled on the processor, and
// GTK's own cairo renderer draws the same windows sooner and with less memory. WebKit likewise paints
// its pages through OpenGL wherever there is one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quova::DrawingRenderer {

// Whether an OpenGL renderer name (GL_RENDERER) is a software rasterizer: "llvmpipe (LLVM 15.0.6,
// 256 bits)", "softpipe", "Software Rasterizer" (swrast).
bool isSoftwareRasterizer(std::string_view glRenderer);

// The GSK_RENDERER to set before the first window is shown: "cairo" on a software rasterizer; nothing
// when the user has chosen one (`chosen`, the variable's value) or the OpenGL is a graphics card's.
// `glRenderer` names the OpenGL renderer (nothing without OpenGL); it is asked only when the user has
// made no choice, since finding out costs an OpenGL context.
std::optional<std::string> rendererFor(std::optional<std::string_view> chosen,
                                       const std::function<std::optional<std::string>()>& glRenderer);

// Whether the web views draw without hardware acceleration, given the OpenGL renderer's name (nothing
// without OpenGL): on a software rasterizer WebKit's painting through OpenGL runs on the processor, and
// the first frame of a 2,000-sheet set waited more than half a second for it, where WebKit's painting
// without acceleration draws the sheet at once. Elsewhere WebKit keeps its own choice.
bool webViewsWithoutAcceleration(const std::optional<std::string>& glRenderer);

}  // namespace quova::DrawingRenderer
