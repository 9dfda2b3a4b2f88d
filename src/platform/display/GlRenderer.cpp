#include "platform/display/GlRenderer.hpp"

#include <epoxy/gl.h>
#include <gdk/gdk.h>

#include "platform/glib/GLibPtr.hpp"

namespace quova::GlRenderer {

std::optional<std::string> nameOn(GdkDisplay* display) {
  if (!display) return std::nullopt;
  GErrorPtr error;
  GObjectPtr<GdkGLContext> context(gdk_display_create_gl_context(display, outParam(error)));
  if (!context || !gdk_gl_context_realize(context.get(), outParam(error))) return std::nullopt;
  gdk_gl_context_make_current(context.get());
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::optional<std::string> out;
  if (name) out = std::string(name);
  gdk_gl_context_clear_current();
  return out;
}

}  // namespace quova::GlRenderer
