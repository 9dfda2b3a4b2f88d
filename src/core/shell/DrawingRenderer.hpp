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
#include <vector>

#include "core/foundation/Json.hpp"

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

// GDK_DEBUG with GDK's own OpenGL turned off ("gl-disable"), keeping the flags already in `gdkDebug`.
std::string gdkDebugWithoutGl(const std::optional<std::string>& gdkDebug);

// The GDK_DEBUG that WebKit's processes start with, given the user's own (nothing: unset), or nothing to
// leave it as it is. A web process starts GTK for itself, and GTK on X11 sets up OpenGL as it opens the
// display: on a software rasterizer that loads it, makes a context and starts its eight threads in every
// web process, although nothing there draws through GDK (the pages paint into WebKit's own buffers).
// Where the web views draw without acceleration the web processes start GDK without OpenGL.
std::optional<std::string> webProcessGdkDebug(bool webViewsWithoutAcceleration,
                                              const std::optional<std::string>& userGdkDebug);

// The EGL vendor libraries (libglvnd) this process sees while it makes its web context, or nothing to
// leave the variable as it is. libglvnd reads the list once, at the process's first EGL call, and WebKit
// makes that call as the context is made: it checks whether pages could hand it their frames as GPU
// buffers, and later, as it starts each web process, looks for the drawing device. With GDK's OpenGL off
// it opens EGL displays of its own for both, which on a software rasterizer loads the rasterizer and LLVM
// into this process (about 9 MB of relocated data, 50 MB mapped), although web views drawn without
// acceleration hand their frames over in shared memory and nothing here draws with OpenGL. Where GDK has
// no OpenGL, an empty list: WebKit finds no EGL in this process and draws as it does without it. A list
// the user has set stands; WebKit's processes never see the change (the variable is put back once the
// context is made, before any of them starts).
inline constexpr const char* eglVendorsVariable = "__EGL_VENDOR_LIBRARY_FILENAMES";
std::optional<std::string> eglVendorsForTheWebContext(bool gdkWithoutGl, const std::optional<std::string>& userVendors);

// The OpenGL renderer found on an earlier launch, with the identity of the display and the drivers it
// was found on. Finding it costs an OpenGL context, and on a software rasterizer GTK's own set-up of
// OpenGL (loading the rasterizer) is most of GTK's start: a launch whose identity is the same decides
// from the renderer remembered, and finds it again once its window is on screen for the next launch.
struct RememberedGl {
  std::string identity;
  std::optional<std::string> renderer;  // nothing: no usable OpenGL
  bool operator==(const RememberedGl&) const = default;
};

// The settings key and its value: {"identity": "...", "renderer": "..." or null}.
inline constexpr std::string_view rememberedGlKey = "drawingRendererGl";
Json toJson(const RememberedGl& remembered);
// Nothing for a value of another shape.
std::optional<RememberedGl> rememberedGlFrom(const std::optional<Json>& value);

// Whether the OpenGL here can only be a software rasterizer: no graphics device is there for a driver
// to reach. `devices` names what /dev holds ("dri/card0", "dri/renderD128", "dxg", "nvidia0", ...): the
// render and card nodes of the kernel's drivers, the virtual GPU of a Windows host, and the device nodes
// of the drivers that bring their own (NVIDIA, Mali, Vivante, Adreno).
bool onlySoftwareGl(const std::vector<std::string>& devices);

// The renderer a launch assumes where only a software rasterizer can be there and none is remembered
// yet; the renderer itself is found once the window is on screen, for the next launch.
inline constexpr std::string_view assumedSoftwareRasterizer = "a software rasterizer (no graphics device)";

// What a launch does before GTK starts.
struct StartChoice {
  // Whether the OpenGL renderer must be found now, before the first window (nothing is remembered for
  // this identity); the fields below are then decided from what is found, as rendererFor and
  // webViewsWithoutAcceleration say.
  bool probeNow = true;
  // The OpenGL renderer taken from the remembered entry when probeNow is false.
  std::optional<std::string> gl;
  // GSK_RENDERER to set (rendererFor over the remembered renderer).
  std::optional<std::string> renderer;
  bool webViewsWithoutAcceleration = false;
  // GDK sets up no OpenGL of its own: windows draw with cairo and web views without acceleration, so
  // nothing in the process draws with OpenGL.
  bool gdkWithoutGl = false;
};
// Where nothing is remembered for this identity and `onlySoftware` (onlySoftwareGl) holds, the launch
// decides as for a remembered software rasterizer instead of finding the renderer before its first
// window: making that OpenGL context loads and starts the rasterizer, most of GTK's start there.
StartChoice startChoice(std::optional<std::string_view> chosen, const std::optional<RememberedGl>& remembered,
                        std::string_view identity, bool onlySoftware = false);

// The entry to store once the renderer has been found on this identity: nothing when the remembered
// one says the same.
std::optional<RememberedGl> toRemember(const std::optional<RememberedGl>& remembered, std::string_view identity,
                                       const std::optional<std::string>& found);

}  // namespace quova::DrawingRenderer
