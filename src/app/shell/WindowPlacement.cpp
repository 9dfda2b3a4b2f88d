/*
 * Keeps a frame for each document's window, measured from the bottom left of the screen, and
 * translates it to GTK sizes and X11 positions. setFrame records a frame and applies it; frameOf
 * reads it back, taking the current size from the window. fitToScreen combines the two with the
 * working area. Positions reach the screen only on X11, so elsewhere the recorded frame is the
 * only place they exist.
 */
#include "app/shell/WindowPlacement.hpp"

#include "app/document/Doc.hpp"
#include "core/layout/LayoutRules.hpp"
#include "core/shell/DocumentWindows.hpp"
#include "platform/glib/GLibPtr.hpp"

#include <gdk/gdk.h>
// After gtkmm: the X11 headers define macros (None, True, False …) that gtkmm's headers must not see.
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include <cmath>
#include <memory>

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
    // Frames grow upwards from y, so a height change must shift y: with y 100 and height 800,
    // shrinking to 600 gives y 300, and the top stays at 900.
    f.y += f.height - h;  // the top edge stays where it was
    f.width = w;
    f.height = h;
  }
  return f;
}

void WindowPlacement::setFrame(Doc& doc, const WindowFrame& frame) {
  frames_[&doc] = frame;
  doc.window().set_default_size(static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
  place(doc.window(), frame);
}

void WindowPlacement::fitToScreen(Doc& doc) {
  auto area = workingArea();
  if (!area) return;
  WindowFrame fitted = layout::fitToScreen(frameOf(doc), *area);
  // The layout is resolved for the fitted width even when the frame turns out unchanged; only a
  // real difference resizes and moves the window.
  doc.layout().resolve(fitted.width);
  if (fitted != frameOf(doc)) setFrame(doc, fitted);
}

std::optional<WindowFrame> WindowPlacement::screenWorkingArea() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GListModel* monitors = gdk_display_get_monitors(display);
  if (!monitors || g_list_model_get_n_items(monitors) == 0) return std::nullopt;
  // The list hands out a new reference to its item, which the smart pointer releases.
  GObjectPtr<GdkMonitor> monitor(GDK_MONITOR(g_list_model_get_item(monitors, 0)));
  GdkRectangle screen{};
  gdk_monitor_get_geometry(monitor.get(), &screen);
  // The full monitor area stands in where no X11 work area can be asked for.
  GdkRectangle visible = screen;
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_MONITOR(monitor.get())) gdk_x11_monitor_get_workarea(monitor.get(), &visible);
#endif
  monitor.reset();
  if (visible.width <= 0 || visible.height <= 0) return std::nullopt;
  // GDK counts from the top left; frames count from the bottom left of the screen.
  double bottom = screen.y + screen.height - (visible.y + visible.height);
  // On a screen 1080 high at y 0, a work area from y 30 with height 1000 gives a bottom of 50.
  return WindowFrame{double(visible.x), bottom, double(visible.width), double(visible.height)};
}

void WindowPlacement::place(Gtk::Window& window, const WindowFrame& frame) {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return;
  GListModel* monitors = gdk_display_get_monitors(display);
  if (!monitors || g_list_model_get_n_items(monitors) == 0) return;
  GdkRectangle screen{};
  gdk_monitor_get_geometry(GObjectPtr<GdkMonitor>(GDK_MONITOR(g_list_model_get_item(monitors, 0))).get(), &screen);
  // Back from the bottom-left origin of frames to the display's top-left one.
  const int left = static_cast<int>(std::lround(frame.x));
  // The reverse of screenWorkingArea's conversion: on that 1080 screen, a maxY of 1050 gives a top
  // of 30.
  const int top = static_cast<int>(std::lround(screen.y + screen.height - frame.maxY()));
  auto move = [&window, display, left, top] {
    auto surface = window.get_surface();
    if (!surface || !GDK_IS_X11_SURFACE(surface->gobj())) return;
    XMoveWindow(gdk_x11_display_get_xdisplay(display), gdk_x11_surface_get_xid(surface->gobj()), left, top);
  };
  if (window.get_mapped()) {
    move();
    return;
  }
  // An unmapped window is moved when it first maps. The callback needs its own connection, which
  // exists only after connect returns, hence the shared holder; disconnecting keeps later maps
  // from moving the window again.
  auto once = std::make_shared<sigc::connection>();
  *once = window.signal_map().connect([once, move] {
    once->disconnect();
    move();
  });
#else
  (void)window;
  (void)frame;
#endif
}

}  // namespace quova
