#include "app/doctools/HeaderFooterAbove.hpp"

// After gtkmm: the X11 headers define macros (None, True, False …) that gtkmm's headers must not see.
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

namespace quova::DocToolsRuns {

namespace {

#ifdef GDK_WINDOWING_X11
// The window manager's "above" state asked for the window's X window; false off X11 or unmapped.
bool hfAskAbove(Gtk::Window& window) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display) || !window.get_mapped()) return false;
  auto surface = window.get_surface();
  if (!surface || !GDK_IS_X11_SURFACE(surface->gobj())) return false;
  Display* x = gdk_x11_display_get_xdisplay(display);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gdk_x11_surface_get_xid(surface->gobj());
  event.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // add
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_ABOVE", False));
  event.xclient.data.l[2] = 0;
  event.xclient.data.l[3] = 1;  // from an application
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(x);
  return true;
}
#endif

}  // namespace

void presentAbove(Gtk::Window& window) {
  window.present();
#ifdef GDK_WINDOWING_X11
  if (window.get_mapped()) {
    hfAskAbove(window);
    return;
  }
  auto asked = std::make_shared<sigc::connection>();
  *asked = window.signal_map().connect([&window, asked] {
    asked->disconnect();
    hfAskAbove(window);
  });
#endif
}

}  // namespace quova::DocToolsRuns
