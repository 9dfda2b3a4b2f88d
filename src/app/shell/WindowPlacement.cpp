#include "app/shell/WindowPlacement.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include <algorithm>
#include <cmath>

#include "app/document/Doc.hpp"
#include "core/shell/DocumentWindows.hpp"

namespace quova {

WindowFrame WindowPlacement::newWindowFrame(const Doc* last) const {
  std::optional<WindowFrame> lastFrame;
  if (last) lastFrame = frameOf(*last);
  return DocumentWindows::newWindowFrame(lastFrame, workingArea());
}

WindowFrame WindowPlacement::frameOf(const Doc& doc) const {
  auto it = frames_.find(&doc);
  WindowFrame f = it == frames_.end() ? WindowFrame{} : it->second;
  // The window keeps its default size in step with the size the user gives it.
  int w = 0, h = 0;
  const_cast<Doc&>(doc).window().get_default_size(w, h);
  if (w > 0 && h > 0) {
    f.y += f.height - h;  // the top edge stays where it was
    f.width = w;
    f.height = h;
  }
  return f;
}

void WindowPlacement::setFrame(Doc& doc, const WindowFrame& frame) {
  frames_[&doc] = frame;
  doc.window().set_default_size(static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
}

void WindowPlacement::fitToScreen(Doc& doc) {
  if (auto area = workingArea()) setFrame(doc, fitInside(frameOf(doc), *area));
}

std::optional<WindowFrame> WindowPlacement::screenWorkingArea() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GListModel* monitors = gdk_display_get_monitors(display);
  if (!monitors || g_list_model_get_n_items(monitors) == 0) return std::nullopt;
  auto* monitor = GDK_MONITOR(g_list_model_get_item(monitors, 0));
  GdkRectangle screen{};
  gdk_monitor_get_geometry(monitor, &screen);
  GdkRectangle visible = screen;
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_MONITOR(monitor)) gdk_x11_monitor_get_workarea(monitor, &visible);
#endif
  g_object_unref(monitor);
  if (visible.width <= 0 || visible.height <= 0) return std::nullopt;
  // GDK counts from the top left; frames count from the bottom left of the screen.
  double bottom = screen.y + screen.height - (visible.y + visible.height);
  return WindowFrame{double(visible.x), bottom, double(visible.width), double(visible.height)};
}

WindowFrame WindowPlacement::fitInside(const WindowFrame& frame, const WindowFrame& area) {
  WindowFrame f = frame;
  f.width = std::min(f.width, area.width);
  f.height = std::min(f.height, area.height);
  f.x = std::clamp(f.x, area.x, area.x + area.width - f.width);
  f.y = std::clamp(f.y, area.y, area.maxY() - f.height);
  return f;
}

}  // namespace quova
