/*
 * Reads the OpenGL renderer's name from a short-lived context and, separately and without touching
 * OpenGL, describes the surroundings that decide which renderer is found. The identity is a text
 * to compare as a whole, so its parts come in a fixed order and absent ones leave a mark of their
 * own. Nothing is kept between calls.
 */
#include "platform/display/GlRenderer.hpp"

#include <epoxy/gl.h>
#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/glib/GLibPtr.hpp"

namespace quova::GlRenderer {

std::optional<std::string> nameOn(GdkDisplay* display) {
  if (!display) return std::nullopt;
  GErrorPtr error;
  GObjectPtr<GdkGLContext> context(gdk_display_create_gl_context(display, outParam(error)));
  // A context has to be realized before it can be made current; a failure of either step means the
  // display has no usable OpenGL.
  if (!context || !gdk_gl_context_realize(context.get(), outParam(error))) return std::nullopt;
  gdk_gl_context_make_current(context.get());
  // glGetString needs a current context, and its text belongs to OpenGL, so it is copied before
  // the context is cleared.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::optional<std::string> out;
  if (name) out = std::string(name);
  gdk_gl_context_clear_current();
  return out;
}

namespace {

void glIdentityAppendTime(std::string& out, const std::filesystem::path& path) {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  // A folder whose time can't be read is written too, as in "/usr/lib/dri=-;", so its later
  // appearance changes the identity.
  out += path.string() + "=" + (ec ? std::string("-") : std::to_string(time.time_since_epoch().count())) + ";";
}

}  // namespace

std::string identity() {
  // The variables GDK and the OpenGL loaders (Mesa, libglvnd) read to pick a display and a driver.
  constexpr std::array<std::string_view, 16> kVariables{
      "DISPLAY",        "WAYLAND_DISPLAY",           "GDK_BACKEND",
      "GDK_DEBUG",      "XDG_SESSION_TYPE",          "LIBGL_ALWAYS_SOFTWARE",
      "LIBGL_ALWAYS_INDIRECT", "LIBGL_DRIVERS_PATH", "GALLIUM_DRIVER",
      "MESA_LOADER_DRIVER_OVERRIDE", "MESA_GL_VERSION_OVERRIDE", "__GLX_VENDOR_LIBRARY_NAME",
      "__EGL_VENDOR_LIBRARY_FILENAMES", "__EGL_VENDOR_LIBRARY_DIRS", "LD_LIBRARY_PATH",
      "DRI_PRIME"};
  std::string out = "gtk " + std::to_string(gtk_get_major_version()) + "." + std::to_string(gtk_get_minor_version()) +
                    "." + std::to_string(gtk_get_micro_version()) + ";";
  for (auto name : kVariables) {
    const char* value = g_getenv(std::string(name).c_str());
    // Unset and empty stay distinct: "DRI_PRIME!;" against "DRI_PRIME=;".
    out += std::string(name) + (value ? "=" + std::string(value) : std::string("!")) + ";";
  }
  // The graphics devices, by name: a card added or taken away changes the renderer.
  std::vector<std::string> devices;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) devices.push_back(entry.path().filename().string());
  // Directory order is unspecified, so unsorted names could give two texts for the same devices.
  // With card0 and renderD128 this part reads "dri:card0,renderD128,;", and without /dev/dri it
  // reads "dri:;".
  std::sort(devices.begin(), devices.end());
  out += "dri:";
  for (const auto& d : devices) out += d + ",";
  out += ";";
  // Installing or updating a driver changes its folder.
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri", "/usr/lib64/dri",
                             "/usr/lib/dri", "/usr/share/glvnd/egl_vendor.d", "/etc/glvnd/egl_vendor.d"})
    glIdentityAppendTime(out, folder);
  return out;
}

std::vector<std::string> deviceNames() {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that can't be opened adds no names.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) names.push_back(entry.path().filename().string());
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    names.push_back("dri/" + entry.path().filename().string());
  return names;
}

}  // namespace quova::GlRenderer
