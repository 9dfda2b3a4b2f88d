#include "app/shell/WindowPlacement.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

namespace quova::WindowPlacement {

std::optional<WindowFrame> workingArea() {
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

}  // namespace quova::WindowPlacement
