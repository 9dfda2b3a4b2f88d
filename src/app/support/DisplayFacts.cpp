/*
 * Walks GDK's monitor list in its own order and copies out plain numbers, so the result holds no
 * GDK objects.
 */
#include "app/support/DisplayFacts.hpp"

#include <gtk/gtk.h>

namespace quova::DisplayFacts {

std::vector<BugReport::Display> read() {
  std::vector<BugReport::Display> displays;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return displays;
  GListModel* monitors = gdk_display_get_monitors(display);
  const guint count = g_list_model_get_n_items(monitors);
  for (guint i = 0; i < count; ++i) {
    // The list hands over a new reference, which is why each monitor is unreferenced once its
    // numbers are copied.
    auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, i));
    if (!monitor) continue;
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    displays.push_back({geometry.width, geometry.height, gdk_monitor_get_scale_factor(monitor)});
    g_object_unref(monitor);
  }
  return displays;
}

}  // namespace quova::DisplayFacts
