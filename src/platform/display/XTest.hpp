#pragma once
// The X server's test extension and the few Xlib calls that drive the pointer and keyboard as a user
// does (the window tests, and developer runs that check input end to end), looked up at run time from
// the libraries GTK already uses. GDK's X11 functions are declared here so that no Xlib header (and its
// macros: None, True, KeyPress …) comes into a test.
#include <dlfcn.h>
#include <gtk/gtk.h>

#include <initializer_list>
#include <iterator>
#include <utility>

extern "C" {
GType gdk_x11_display_get_type(void);
void* gdk_x11_display_get_xdisplay(GdkDisplay* display);
unsigned long gdk_x11_surface_get_xid(GdkSurface* surface);
}

namespace quova {

class XTest {
 public:
  using XWindow = unsigned long;

  static const XTest& get() {
    static const XTest calls;
    return calls;
  }
  // Whether every call was found and the default display is an X display.
  bool usable() const {
    return motion_ && button_ && key_ && keycode_ && flush_ && sync_ && translate_ && root_ && display();
  }

  // The X display of GDK's default display, or none when GDK does not run on X.
  static void* display() {
    GdkDisplay* d = gdk_display_get_default();
    return d && G_TYPE_CHECK_INSTANCE_TYPE(d, gdk_x11_display_get_type()) ? gdk_x11_display_get_xdisplay(d) : nullptr;
  }
  // The X window of a GDK surface.
  static XWindow window(GdkSurface* surface) { return gdk_x11_surface_get_xid(surface); }

  // Where a point of an X window is on the screen.
  std::pair<int, int> onScreen(XWindow window, int x, int y) const {
    int rx = 0, ry = 0;
    XWindow child = 0;
    translate_(display(), window, root_(display()), x, y, &rx, &ry, &child);
    return {rx, ry};
  }
  void motion(int x, int y) const { motion_(display(), -1, x, y, 0); }
  void button(unsigned button, bool down) const { button_(display(), button, down ? 1 : 0, 0); }
  void key(unsigned long keysym, bool down) const { key_(display(), keycode_(display(), keysym), down ? 1 : 0, 0); }
  // Sends what is queued; `sync` also waits until the server has handled it.
  void flush() const { flush_(display()); }
  // Presses the keys in order and releases them in reverse.
  void chord(std::initializer_list<unsigned long> keysyms) const {
    for (auto k : keysyms) key(k, true);
    for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it) key(*it, false);
    flush();
  }
  void sync() const { sync_(display(), 0); }

 private:
  using Motion = int (*)(void*, int, int, int, unsigned long);
  using Button = int (*)(void*, unsigned int, int, unsigned long);
  using Key = int (*)(void*, unsigned int, int, unsigned long);
  using ToCode = unsigned char (*)(void*, unsigned long);
  using Flush = int (*)(void*);
  using Sync = int (*)(void*, int);
  using Translate = int (*)(void*, XWindow, XWindow, int, int, int*, int*, XWindow*);
  using Root = XWindow (*)(void*);

  XTest() {
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (xtst) {
      motion_ = reinterpret_cast<Motion>(dlsym(xtst, "XTestFakeMotionEvent"));
      button_ = reinterpret_cast<Button>(dlsym(xtst, "XTestFakeButtonEvent"));
      key_ = reinterpret_cast<Key>(dlsym(xtst, "XTestFakeKeyEvent"));
    }
    if (x11) {
      keycode_ = reinterpret_cast<ToCode>(dlsym(x11, "XKeysymToKeycode"));
      flush_ = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
      sync_ = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
      translate_ = reinterpret_cast<Translate>(dlsym(x11, "XTranslateCoordinates"));
      root_ = reinterpret_cast<Root>(dlsym(x11, "XDefaultRootWindow"));
    }
  }

  Motion motion_ = nullptr;
  Button button_ = nullptr;
  Key key_ = nullptr;
  ToCode keycode_ = nullptr;
  Flush flush_ = nullptr;
  Sync sync_ = nullptr;
  Translate translate_ = nullptr;
  Root root_ = nullptr;
};

}  // namespace quova
