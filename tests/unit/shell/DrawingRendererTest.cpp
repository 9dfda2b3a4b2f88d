/*
 * Pins how a launch decides what draws its windows and web views, from the name of the OpenGL
 * renderer, the user's environment settings and what an earlier launch remembered. The first tests
 * take the decisions one at a time: GTK's renderer, web view acceleration, GDK_DEBUG for WebKit's
 * processes and the EGL vendor list. startChoice then draws several of them together from a
 * remembered entry, or reports that a probe is needed first. The last tests cover keeping that
 * entry: toRemember says what to store, and toJson and rememberedGlFrom carry it through the
 * settings. An entry counts only for the identity it was made under.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/shell/DrawingRenderer.hpp"

namespace quova {
namespace {

// The result has three sources in order: a choice the user made leaves everything alone, otherwise
// the probed name is looked at, and only a software rasterizer's name gives "cairo". The AMD row
// matters because a hardware driver's name can also contain "LLVM 15.0.6": matching on "LLVM"
// would wrongly turn a graphics card over to cairo.
TEST(DrawingRenderer, CairoOnlyOnASoftwareRasterizerAndNeverOverTheUsersChoice) {
  struct Case {
    std::optional<std::string_view> chosen;
    std::optional<std::string_view> gl;
    // The renderer to set; std::nullopt means that nothing is set and GTK picks for itself.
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
    // Declared inside the loop so that each row starts with no probe made; a flag kept across rows
    // would hide a probe that was skipped.
    bool asked = false;
    // The probe is handed over as a callback, which lets the test see whether it was called as
    // well as what came of its answer. With "ngl" chosen it must stay uncalled; with nothing
    // chosen it answers "softpipe", say, and "cairo" comes back.
    const auto probe = [&]() -> std::optional<std::string> {
      asked = true;
      // The string is built explicitly because a string_view does not convert to std::string by
      // itself.
      return c.gl ? std::optional<std::string>(*c.gl) : std::nullopt;
    };
    const std::string where = "chosen " + std::string(c.chosen.value_or("(unset)")) + ", OpenGL " + std::string(c.gl.value_or("(none)"));
    EXPECT_EQ(DrawingRenderer::rendererFor(c.chosen, probe), c.renderer) << where;
    // Finding the OpenGL renderer costs a context: it is not asked over the user's choice.
    EXPECT_EQ(asked, !c.chosen || c.chosen->empty()) << where;
  }
}

// This decision takes the renderer's name alone and has no parameter for the user's GSK_RENDERER,
// so a choice made for GTK's drawing cannot change what the web views do.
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

// The flag is added to what the user set, so "events" becomes "events,gl-disable" and the user's
// own debugging goes on working in WebKit's processes. The list is compared flag by flag, not by
// substring: "gl-disable-foo" still gets the real flag appended, while "gl-disable;events" already
// has it and comes back unchanged. Without a value from the user there is no leading comma.
TEST(DrawingRenderer, WebProcessesStartGdkWithoutOpenGlOnlyWhereTheWebViewsDrawWithoutAcceleration) {
  struct Case {
    bool withoutAcceleration;
    std::optional<std::string> user;  // the user's GDK_DEBUG
    // std::nullopt and a string equal to the user's are different answers: the first says not to
    // touch the variable, the second gives a value to set.
    std::optional<std::string> web;   // what WebKit's processes see; nothing: left as it is
  };
  const Case cases[] = {
      {true, std::nullopt, "gl-disable"},
      {true, "", "gl-disable"},
      {true, "events", "events,gl-disable"},
      {true, "events:misc", "events:misc,gl-disable"},
      // Already off in the user's own flags, whatever separates them: kept as written.
      {true, "gl-disable", "gl-disable"},
      {true, "events,gl-disable", "events,gl-disable"},
      {true, "gl-disable;events", "gl-disable;events"},
      {true, "events gl-disable", "events gl-disable"},
      // A flag that only begins like it is another flag.
      {true, "gl-disable-foo", "gl-disable-foo,gl-disable"},
      // A graphics card, or no OpenGL at all: WebKit's processes see the user's environment.
      {false, std::nullopt, std::nullopt},
      {false, "events", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DrawingRenderer::webProcessGdkDebug(c.withoutAcceleration, c.user), c.web)
        << (c.withoutAcceleration ? "without acceleration, " : "accelerated, ") << "GDK_DEBUG " << c.user.value_or("(unset)");
}

// Two conditions must hold together before the vendor list is replaced: GDK runs without OpenGL
// and the user has set no list. A list the user did set wins even where GDK has no OpenGL, as the
// Mesa row shows, and with OpenGL in GDK the list is left alone whatever it holds.
TEST(DrawingRenderer, TheWebContextIsMadeWithoutEglVendorsOnlyWhereGdkHasNoOpenGlAndTheUserNamedNone) {
  struct Case {
    bool gdkWithoutGl;
    std::optional<std::string> user;     // the user's own list
    std::optional<std::string> vendors;  // what the web context is made with; nothing: left as it is
  };
  const Case cases[] = {
      {true, std::nullopt, ""},
      {true, "/usr/share/glvnd/egl_vendor.d/50_mesa.json", std::nullopt},
      {true, "", std::nullopt},
      // GDK has OpenGL (a graphics card, or the launch that probed it): EGL is in use in this process.
      {false, std::nullopt, std::nullopt},
      {false, "/usr/share/glvnd/egl_vendor.d/10_nvidia.json", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DrawingRenderer::eglVendorsForTheWebContext(c.gdkWithoutGl, c.user), c.vendors)
        << (c.gdkWithoutGl ? "GDK without OpenGL, " : "GDK with OpenGL, ") << "vendors " << c.user.value_or("(unset)");
}

// A remembered entry is used only if its identity equals the present one. The stale row differs
// from "here" in DISPLAY alone, :1 against :0, and that is enough to ask for a probe again. An
// entry without a renderer is still an answer, "no OpenGL here", and so needs no probe.
TEST(DrawingRenderer, ARendererRememberedForTheSameIdentityDecidesWithoutAProbe) {
  using DrawingRenderer::RememberedGl;
  const std::string here = "gtk 4.8.3;DISPLAY=:0;dri:;";
  const std::string llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  const std::string intel = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
  struct Case {
    const char* what;
    std::optional<std::string_view> chosen;
    std::optional<RememberedGl> remembered;
    bool probeNow;
    std::optional<std::string> renderer;
    // Kept apart from gdkWithoutGl because the two can differ: with "ngl" chosen on llvmpipe the
    // web views go without acceleration while GDK keeps OpenGL.
    bool withoutAcceleration;
    bool gdkWithoutGl;
  };
  const Case cases[] = {
      {"nothing remembered", std::nullopt, std::nullopt, true, std::nullopt, false, false},
      {"a software rasterizer here", std::nullopt, RememberedGl{here, llvmpipe}, false, "cairo", true, true},
      {"a stale entry: another display or driver", std::nullopt, RememberedGl{"gtk 4.8.3;DISPLAY=:1;dri:;", llvmpipe}, true,
       std::nullopt, false, false},
      {"a graphics card here", std::nullopt, RememberedGl{here, intel}, false, std::nullopt, false, false},
      {"no OpenGL here", std::nullopt, RememberedGl{here, std::nullopt}, false, std::nullopt, false, false},
      // The user's renderer may draw with OpenGL: GDK keeps it; the web views still go without.
      {"the user's GSK_RENDERER", "ngl", RememberedGl{here, llvmpipe}, false, std::nullopt, true, false},
      {"an empty GSK_RENDERER is no choice", "", RememberedGl{here, llvmpipe}, false, "cairo", true, true},
  };
  for (const auto& c : cases) {
    const auto choice = DrawingRenderer::startChoice(c.chosen, c.remembered, here);
    EXPECT_EQ(choice.probeNow, c.probeNow) << c.what;
    // The checks below dereference c.remembered, which is empty in the row with nothing
    // remembered; leaving here keeps that row away from them.
    if (choice.probeNow) continue;  // decided after the probe, as rendererFor says
    EXPECT_EQ(choice.gl, c.remembered->renderer) << c.what;
    EXPECT_EQ(choice.renderer, c.renderer) << c.what;
    EXPECT_EQ(choice.webViewsWithoutAcceleration, c.withoutAcceleration) << c.what;
    EXPECT_EQ(choice.gdkWithoutGl, c.gdkWithoutGl) << c.what;
  }
  // Without an identity (nothing could be read) nothing remembered applies.
  EXPECT_TRUE(DrawingRenderer::startChoice(std::nullopt, RememberedGl{"", llvmpipe}, "").probeNow);
}

// Names are relative to /dev, with the content of dri listed as "dri/...". The folder by itself
// proves nothing, so {"null", "dri"} still means software only, while one node inside it, a card
// or a render node, is enough to say that hardware may be there.
TEST(DrawingRenderer, OnlyASoftwareRasterizerCanBeThereWithoutAGraphicsDevice) {
  struct Case {
    const char* what;
    std::vector<std::string> devices;
    bool onlySoftware;
  };
  const Case cases[] = {
      {"a container's /dev", {"null", "zero", "tty", "pts", "shm", "urandom", "fd"}, true},
      {"an empty /dev/dri folder", {"null", "dri"}, true},
      {"a render node", {"null", "dri", "dri/renderD128"}, false},
      {"a card node alone", {"dri", "dri/card0"}, false},
      {"a Windows host's virtual GPU", {"null", "dxg"}, false},
      {"NVIDIA's own driver", {"nvidiactl", "nvidia0", "nvidia-modeset"}, false},
      {"a Mali GPU", {"mali0"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(DrawingRenderer::onlySoftwareGl(c.devices), c.onlySoftware) << c.what;
}

// The fourth argument of startChoice says that no graphics device is there. A launch with no
// usable entry then decides at once under an assumed name instead of asking for a probe: a first
// launch gets the assumed name, "cairo" and GDK without OpenGL. An entry for this identity still
// goes first, so a remembered Intel renderer gives no "cairo" even here.
TEST(DrawingRenderer, WithoutAGraphicsDeviceALaunchDecidesAsForASoftwareRasterizerUntilOneIsRemembered) {
  using DrawingRenderer::RememberedGl;
  const std::string here = "gtk 4.8.3;DISPLAY=:0;dri:;";
  const std::string intel = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
  struct Case {
    const char* what;
    std::optional<std::string_view> chosen;
    std::optional<RememberedGl> remembered;
    std::optional<std::string> gl;
    std::optional<std::string> renderer;
    bool gdkWithoutGl;
  };
  const std::string assumed(DrawingRenderer::assumedSoftwareRasterizer);
  const Case cases[] = {
      {"a first launch", std::nullopt, std::nullopt, assumed, "cairo", true},
      {"a stale entry: another display", std::nullopt, RememberedGl{"gtk 4.8.3;DISPLAY=:1;dri:;", intel}, assumed, "cairo", true},
      // What was found here stands: the renderer found after the first frame is the truth.
      {"a renderer remembered here", std::nullopt, RememberedGl{here, intel}, intel, std::nullopt, false},
      {"the user's GSK_RENDERER", "ngl", std::nullopt, assumed, std::nullopt, false},
  };
  for (const auto& c : cases) {
    const auto choice = DrawingRenderer::startChoice(c.chosen, c.remembered, here, true);
    EXPECT_FALSE(choice.probeNow) << c.what;
    EXPECT_EQ(choice.gl, c.gl) << c.what;
    EXPECT_EQ(choice.renderer, c.renderer) << c.what;
    EXPECT_EQ(choice.gdkWithoutGl, c.gdkWithoutGl) << c.what;
  }
  // The assumed name must itself pass as a software rasterizer, or the decisions drawn from it
  // would come out as for a graphics card.
  EXPECT_TRUE(DrawingRenderer::isSoftwareRasterizer(DrawingRenderer::assumedSoftwareRasterizer));
  // Without an identity the launch finds the renderer as GTK starts, as before.
  EXPECT_TRUE(DrawingRenderer::startChoice(std::nullopt, std::nullopt, "", true).probeNow);
}

// The result is the entry to write, or std::nullopt when the settings already say the same. Both
// halves are compared: llvmpipe found again under "id" writes nothing, but under "old" it is
// written anew with the identity "id". OpenGL that has gone is stored as an entry without a
// renderer, which differs from having no entry.
TEST(DrawingRenderer, TheRendererFoundIsStoredOnlyWhenItChangesWhatIsRemembered) {
  using DrawingRenderer::RememberedGl;
  const std::string llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
  const std::string intel = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
  struct Case {
    const char* what;
    std::optional<RememberedGl> remembered;
    std::optional<std::string> found;
    std::optional<RememberedGl> stored;
  };
  const Case cases[] = {
      {"first launch", std::nullopt, llvmpipe, RememberedGl{"id", llvmpipe}},
      {"the same again", RememberedGl{"id", llvmpipe}, llvmpipe, std::nullopt},
      {"a driver installed", RememberedGl{"id", llvmpipe}, intel, RememberedGl{"id", intel}},
      {"OpenGL gone", RememberedGl{"id", intel}, std::nullopt, RememberedGl{"id", std::nullopt}},
      {"another identity", RememberedGl{"old", llvmpipe}, llvmpipe, RememberedGl{"id", llvmpipe}},
  };
  for (const auto& c : cases) EXPECT_EQ(DrawingRenderer::toRemember(c.remembered, "id", c.found), c.stored) << c.what;
  // Nothing is stored without an identity, which matches startChoice: it would not use such an
  // entry either.
  EXPECT_EQ(DrawingRenderer::toRemember(std::nullopt, "", llvmpipe), std::nullopt);
}

// The round trip goes through text, as dump and parse, so that it covers the stored form and not
// just the object in memory. An entry without OpenGL has to state its missing renderer explicitly:
// {"identity":"id"} alone is refused, yet RememberedGl{"id", std::nullopt} must come back equal.
TEST(DrawingRenderer, TheRememberedRendererSurvivesTheSettingsAndOtherShapesAreRefused) {
  using DrawingRenderer::RememberedGl;
  for (const auto& entry : {RememberedGl{"id", "llvmpipe (LLVM 15.0.6, 256 bits)"}, RememberedGl{"id", std::nullopt}})
    EXPECT_EQ(DrawingRenderer::rememberedGlFrom(Json::parse(DrawingRenderer::toJson(entry).dump())), entry);
  // Each text is valid JSON, so what is tested is the refusal of a wrong shape: not an object, a
  // member missing or a member of the wrong type. A refused entry reads as nothing remembered
  // rather than as an error.
  for (const char* text : {R"("llvmpipe")", R"({"renderer":"llvmpipe"})", R"({"identity":"","renderer":"llvmpipe"})",
                           R"({"identity":"id"})", R"({"identity":"id","renderer":7})", R"({"identity":3,"renderer":"x"})", "null"})
    EXPECT_EQ(DrawingRenderer::rememberedGlFrom(Json::parse(text)), std::nullopt) << text;
  EXPECT_EQ(DrawingRenderer::rememberedGlFrom(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace quova
