#pragma once
// Shared by the widget tests: GTK set-up, running the main loop until something happens, windows that
// are shown and active, and real pointer and key input through the X server's test extension.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "tests/support/UiTestSupport.hpp"
// After gtkmm: the X11 headers define macros (None, True, False …) that gtkmm's headers must not see.
#include <gdk/x11/gdkx.h>

#include <memory>

namespace quova::uitest {

inline void initGtk() {
  // Settings in memory: the colour chooser would otherwise start the desktop's settings service, which
  // outlives the test and keeps its output open.
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  test::startGtk();
}

using test::pump;
using test::runUntil;

// A window with `child`, shown, laid out and active.
inline std::unique_ptr<Gtk::Window> showWindow(Gtk::Widget& child, int width = 320, int height = 120) {
  auto window = std::make_unique<Gtk::Window>();
  window->set_default_size(width, height);
  window->set_child(child);
  window->present();
  runUntil([&] { return window->is_active() && child.get_width() > 0; });
  pump(0.05);
  return window;
}

// Pointer and keys through XTest, looked up at run time from the libraries GTK already uses.
class XInput {
 public:
  static XInput& get() {
    static XInput input;
    return input;
  }
  bool available() const { return fakeKey_ && fakeButton_ && fakeMotion_; }

  // Moves the pointer to (x, y) in the widget's coordinates.
  void moveTo(Gtk::Widget& widget, double x, double y) {
    auto [rx, ry] = rootPoint(widget, x, y);
    fakeMotion_(display(), -1, rx, ry, 0);
    flush();
    pump(0.06);
  }
  void click(Gtk::Widget& widget, double x, double y, guint modifierKeysym = 0) {
    moveTo(widget, x, y);
    if (modifierKeysym) keyEvent(modifierKeysym, true);
    fakeButton_(display(), 1, True, 0);
    flush();
    pump(0.04);
    fakeButton_(display(), 1, False, 0);
    flush();
    if (modifierKeysym) keyEvent(modifierKeysym, false);
    pump(0.08);
  }
  // Presses at (x0, y0), moves in steps to (x1, y1) and releases there, all in the widget's coordinates.
  void drag(Gtk::Widget& widget, double x0, double y0, double x1, double y1, int steps = 8) {
    moveTo(widget, x0, y0);
    fakeButton_(display(), 1, True, 0);
    flush();
    pump(0.04);
    for (int i = 1; i <= steps; ++i) moveTo(widget, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    // A drop lands where the last motion the toolkit handled was: on a busy machine that can lag behind
    // the pointer, so the pointer rests at the end before the button goes up.
    pump(0.3);
    fakeButton_(display(), 1, False, 0);
    flush();
    pump(0.08);
  }
  void clickCentre(Gtk::Widget& widget, guint modifierKeysym = 0) {
    click(widget, widget.get_width() / 2.0, widget.get_height() / 2.0, modifierKeysym);
  }
  // Two clicks at (x, y) sent together, so that they make a double click however busy the loop is.
  void doubleClick(Gtk::Widget& widget, double x, double y) {
    moveTo(widget, x, y);
    for (int i = 0; i < 2; ++i) {
      fakeButton_(display(), 1, True, 0);
      fakeButton_(display(), 1, False, 0);
    }
    flush();
    pump(0.12);
  }
  // Presses the keys in order and releases them in reverse order, as a hand makes a chord.
  void chord(std::initializer_list<guint> keysyms) {
    for (guint k : keysyms) keyEvent(k, true);
    for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it) keyEvent(*it, false);
  }
  // Presses and releases a key, with `modifier` (a keysym such as GDK_KEY_Shift_L) held when given.
  void tap(guint keysym, guint modifier = 0) {
    if (modifier) keyEvent(modifier, true);
    keyEvent(keysym, true);
    keyEvent(keysym, false);
    if (modifier) keyEvent(modifier, false);
    pump(0.08);
  }

 private:
  using FakeKey = int (*)(Display*, unsigned, int, unsigned long);
  using FakeButton = int (*)(Display*, unsigned, int, unsigned long);
  using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
  using KeysymToKeycode = KeyCode (*)(Display*, KeySym);
  using Translate = int (*)(Display*, Window, Window, int, int, int*, int*, Window*);

  XInput() {
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (!xtst || !x11) return;
    fakeKey_ = reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
    fakeButton_ = reinterpret_cast<FakeButton>(dlsym(xtst, "XTestFakeButtonEvent"));
    fakeMotion_ = reinterpret_cast<FakeMotion>(dlsym(xtst, "XTestFakeMotionEvent"));
    keycode_ = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
    translate_ = reinterpret_cast<Translate>(dlsym(x11, "XTranslateCoordinates"));
    flush_ = dlsym(x11, "XSync");
  }
  static Display* display() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }
  void flush() {
    using Sync = int (*)(Display*, int);
    reinterpret_cast<Sync>(flush_)(display(), False);
  }
  void keyEvent(guint keysym, bool down) {
    fakeKey_(display(), keycode_(display(), keysym), down ? True : False, 0);
    flush();
  }
  std::pair<int, int> rootPoint(Gtk::Widget& widget, double x, double y) {
    auto* native = widget.get_native();
    double nx = 0, ny = 0;
    native->get_surface_transform(nx, ny);
    graphene_point_t in = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y)), out;
    if (!gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(native->gobj()), &in, &out)) out = in;
    Window xid = gdk_x11_surface_get_xid(native->get_surface()->gobj());
    int rx = 0, ry = 0;
    Window child = 0;
    translate_(display(), xid, DefaultRootWindow(display()), static_cast<int>(out.x + nx),
               static_cast<int>(out.y + ny), &rx, &ry, &child);
    return {rx, ry};
  }

  FakeKey fakeKey_ = nullptr;
  FakeButton fakeButton_ = nullptr;
  FakeMotion fakeMotion_ = nullptr;
  KeysymToKeycode keycode_ = nullptr;
  Translate translate_ = nullptr;
  void* flush_ = nullptr;
};

// Widget tests share one GTK set-up; each starts from the light appearance and a main-loop host.
class UiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { initGtk(); }
  XInput& input() {
    auto& x = XInput::get();
    if (!x.available()) ADD_FAILURE() << "the X test extension is not available";
    return x;
  }
};

}  // namespace quova::uitest
