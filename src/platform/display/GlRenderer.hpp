#pragma once
// The name of the OpenGL renderer GDK would draw with on a display (GL_RENDERER), read from a context
// made for the purpose; nothing when the display has no usable OpenGL.
#include <optional>
#include <string>

typedef struct _GdkDisplay GdkDisplay;

namespace quova::GlRenderer {

std::optional<std::string> nameOn(GdkDisplay* display);

}  // namespace quova::GlRenderer
