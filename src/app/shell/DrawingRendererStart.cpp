#include "app/shell/DrawingRendererStart.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtkmm.h>

#include "core/foundation/FileSettingsStore.hpp"
#include "core/shell/DrawingRenderer.hpp"
#include "platform/display/GlRenderer.hpp"
#include "platform/glib/Environment.hpp"
#include "platform/process/ChildProcess.hpp"
#include "platform/process/StartupTiming.hpp"
#include "platform/web/EngineWebContext.hpp"

namespace fs = std::filesystem;

namespace quova::DrawingRendererStart {

namespace {

// The drawing renderers: decided before GTK starts from the OpenGL renderer remembered for this display
// and these drivers, or else found as GTK starts, from a context made for the purpose.
struct RendererStart {
  std::string identity;  // empty: the launch did not go through run()
  std::optional<DrawingRenderer::RememberedGl> remembered;
  DrawingRenderer::StartChoice choice;
  bool gdkDebugChanged = false;
  std::optional<std::string> userGdkDebug;
  std::optional<std::string> found;  // what the probe at start found, when it ran
};

RendererStart& rendererStart() {
  static auto& start = *new RendererStart;
  return start;
}

// Before GTK starts. With the renderer remembered to be a software rasterizer nothing in the process
// draws with OpenGL, and GDK is started without it: loading and starting the rasterizer was most of
// GTK's start.
}  // namespace

void prepare() {
  auto& start = rendererStart();
  start.identity = GlRenderer::identity();
  start.remembered =
      DrawingRenderer::rememberedGlFrom(FileSettingsStore::standard().object(DrawingRenderer::rememberedGlKey));
  // Where no graphics device is there, only a software rasterizer can be: the launch needs no OpenGL
  // context to know it, also before anything is remembered (a first launch, a new display).
  start.choice = DrawingRenderer::startChoice(environmentVariable("GSK_RENDERER"), start.remembered, start.identity,
                                              DrawingRenderer::onlySoftwareGl(GlRenderer::deviceNames()));
  if (!start.choice.gdkWithoutGl) return;
  start.userGdkDebug = environmentVariable("GDK_DEBUG");
  g_setenv("GDK_DEBUG", DrawingRenderer::gdkDebugWithoutGl(start.userGdkDebug).c_str(), TRUE);
  start.gdkDebugChanged = true;
}

// The web views draw without hardware acceleration, and WebKit's processes start GDK without OpenGL. With
// GDK's OpenGL off in this process too, the web context is made without EGL.
namespace {

void drawWebViewsWithoutAcceleration(bool gdkWithoutGl) {
  EngineWebContext::drawWithoutAcceleration(true);
  EngineWebContext::startWebProcessesWith("GDK_DEBUG", DrawingRenderer::webProcessGdkDebug(true, environmentVariable("GDK_DEBUG")));
  EngineWebContext::makeContextWith(DrawingRenderer::eglVendorsVariable,
                                    DrawingRenderer::eglVendorsForTheWebContext(gdkWithoutGl, environmentVariable(DrawingRenderer::eglVendorsVariable)));
  StartupTiming::mark("web views drawn without hardware acceleration");
}

// Before the first window is shown: GTK picks its renderer once, as it shows the first window. A
// renderer the user has chosen stands. The web views made from now on draw as the OpenGL allows.
}  // namespace

void choose() {
  auto& start = rendererStart();
  // GDK has read its variable: the processes started from now on see the user's own.
  if (start.gdkDebugChanged) {
    if (start.userGdkDebug)
      g_setenv("GDK_DEBUG", start.userGdkDebug->c_str(), TRUE);
    else
      g_unsetenv("GDK_DEBUG");
  }
  if (!start.identity.empty() && !start.choice.probeNow) {
    const auto gl = start.choice.gl.value_or("not available") +
                    (start.remembered && start.remembered->identity == start.identity ? ", as remembered" : ", assumed");
    if (start.choice.renderer) {
      g_setenv("GSK_RENDERER", start.choice.renderer->c_str(), TRUE);
      StartupTiming::mark("windows drawn with " + *start.choice.renderer + " (OpenGL is " + gl + ")");
    } else {
      StartupTiming::mark("windows drawn with GTK's choice (OpenGL is " + gl + ")");
    }
    if (start.choice.webViewsWithoutAcceleration) drawWebViewsWithoutAcceleration(start.choice.gdkWithoutGl);
    return;
  }
  // The OpenGL renderer's name is read once, from a context made for the purpose, and only when asked.
  bool probed = false;
  std::optional<std::string> gl;
  const auto probe = [&] {
    if (!probed) gl = GlRenderer::nameOn(gdk_display_get_default());
    probed = true;
    return gl;
  };
  const auto renderer = DrawingRenderer::rendererFor(environmentVariable("GSK_RENDERER"), probe);
  if (renderer) {
    g_setenv("GSK_RENDERER", renderer->c_str(), TRUE);
    StartupTiming::mark("windows drawn with " + *renderer + " (OpenGL is " + gl.value_or("") + ")");
  } else if (probed) {
    StartupTiming::mark("windows drawn with GTK's choice (OpenGL is " + gl.value_or("not available") + ")");
  }
  if (DrawingRenderer::webViewsWithoutAcceleration(probe())) drawWebViewsWithoutAcceleration(false);
  start.found = gl;
}

namespace {

void storeDrawingRenderer(const std::optional<std::string>& found) {
  auto& start = rendererStart();
  if (auto entry = DrawingRenderer::toRemember(start.remembered, start.identity, found)) {
    FileSettingsStore::standard().set(DrawingRenderer::rememberedGlKey, DrawingRenderer::toJson(*entry));
    start.remembered = entry;
  }
}

// Once the launch's window is on screen and the engine has started, the renderer is found again for the
// next launch: a driver changed since the entry was made is then taken into account. In this process
// while GDK has OpenGL, else by the probe program beside this one, on a thread of its own.
}  // namespace

void remember() {
  auto& start = rendererStart();
  if (start.identity.empty()) return;
  if (start.choice.probeNow) return storeDrawingRenderer(start.found);
  if (!start.choice.gdkWithoutGl) return storeDrawingRenderer(GlRenderer::nameOn(gdk_display_get_default()));
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec).parent_path() / GlRenderer::probeProgramName;
  if (ec || !fs::exists(program, ec)) return;
  StartupTiming::mark("renderer asked of the probe program");
  ChildRequest request;
  request.argv = {program.string()};
  request.outputLimit = 4096;
  // The environment as it is here, on the main thread: a web view made meanwhile sets its processes'
  // variables (GDK without OpenGL among them) for a moment, and the probe must not start with them.
  request.environment.emplace();
  if (gchar** environment = g_get_environ()) {
    for (gchar** entry = environment; *entry; ++entry) request.environment->emplace_back(*entry);
    g_strfreev(environment);
  }
  std::thread([request = std::move(request)] {
    auto out = ChildProcess::run(request);
    StartupTiming::mark("renderer probe answered: " + (out ? (out->empty() ? std::string("no OpenGL") : *out) : "failed, " + out.error()));
    if (!out) return;
    std::string name = *out;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    std::optional<std::string> found = name.empty() ? std::nullopt : std::optional<std::string>(name);
    Glib::MainContext::get_default()->invoke([found] {
      storeDrawingRenderer(found);
      return false;
    });
  }).detach();
}

}  // namespace quova::DrawingRendererStart
