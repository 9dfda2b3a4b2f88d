#pragma once
// The name of the OpenGL renderer GDK would draw with on a display (GL_RENDERER), read from a context
// made for the purpose; nothing when the display has no usable OpenGL.
#include <optional>
#include <string>
#include <vector>

typedef struct _GdkDisplay GdkDisplay;

namespace quova::GlRenderer {

std::optional<std::string> nameOn(GdkDisplay* display);

// What decides which OpenGL renderer GDK finds, read without loading any OpenGL: the variables that
// pick the display and the driver, GTK's version, the graphics devices and the times the driver
// folders last changed. Two launches with the same identity find the same renderer.
std::string identity();

// The names of what /dev holds, with the entries of /dev/dri as "dri/NAME", for
// DrawingRenderer::onlySoftwareGl: read without loading any OpenGL.
std::vector<std::string> deviceNames();

// The program beside this one that prints the renderer's name on the default display, or nothing when
// the display has no usable OpenGL (exit status 0 both); it fails without a display.
inline constexpr const char* probeProgramName = "quova-gl-probe";

}  // namespace quova::GlRenderer
