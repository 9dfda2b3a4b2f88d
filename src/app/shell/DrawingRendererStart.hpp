#pragma once
// The renderers windows and web views draw with, chosen as the application starts: from the OpenGL renderer
// remembered for this display and these drivers, or else found as GTK starts, from a context made for the
// purpose. On a software rasterizer windows draw with cairo and web views without hardware acceleration.

namespace quova::DrawingRendererStart {

// Before GTK starts: reads what is remembered, and starts GDK without OpenGL where the remembered renderer
// is a software rasterizer.
void prepare();

// Once GTK has started, before the first window is shown: sets the renderers (a renderer the user chose
// in GSK_RENDERER stands). Without prepare() the OpenGL renderer is found now.
void choose();

// Once the launch's window is on screen: finds the renderer again and remembers it for the next launch.
void remember();

}  // namespace quova::DrawingRendererStart
