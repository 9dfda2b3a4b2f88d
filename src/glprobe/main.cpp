// quova-gl-probe: prints the name of the OpenGL renderer GDK finds on the default display, for the
// application to remember. It runs apart because the application itself may have set up GDK without
// OpenGL (see DrawingRenderer::StartChoice). Exit status 0 with the name, or with nothing printed when
// the display has no usable OpenGL; 1 without a display.
#include <gtk/gtk.h>

#include <cstdio>

#include "platform/display/GlRenderer.hpp"

int main() {
  if (!gtk_init_check()) return 1;
  const auto name = quova::GlRenderer::nameOn(gdk_display_get_default());
  if (name) std::printf("%s\n", name->c_str());
  return 0;
}
