#pragma once
// Shared by the widget tests: GTK set-up, running the main loop until something happens, windows that
// are shown and active, and real pointer and key input through the X server's test extension.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "tests/support/UiTestSupport.hpp"
#include "tests/support/XTest.hpp"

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

// Pointer and keys through the X server's test extension (tests/support/XTest.hpp: no Xlib header, so a
// test that uses this header can share a translation unit with others).
class XInput {
 public:
  static XInput& get() {
    static XInput input;
    return input;
  }
  bool available() const { return x_.usable(); }

  // Moves the pointer to (x, y) in the widget's coordinates.
  void moveTo(Gtk::Widget& widget, double x, double y) {
    auto [rx, ry] = rootPoint(widget, x, y);
    x_.motion(rx, ry);
    x_.sync();
    pump(0.06);
  }
  void click(Gtk::Widget& widget, double x, double y, guint modifierKeysym = 0) {
    moveTo(widget, x, y);
    if (modifierKeysym) keyEvent(modifierKeysym, true);
    x_.button(1, true);
    x_.sync();
    pump(0.04);
    x_.button(1, false);
    x_.sync();
    if (modifierKeysym) keyEvent(modifierKeysym, false);
    pump(0.08);
  }
  // Presses at (x0, y0), moves in steps to (x1, y1) and releases there, all in the widget's coordinates.
  void drag(Gtk::Widget& widget, double x0, double y0, double x1, double y1, int steps = 8) {
    moveTo(widget, x0, y0);
    x_.button(1, true);
    x_.sync();
    pump(0.04);
    for (int i = 1; i <= steps; ++i) moveTo(widget, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    // A drop lands where the last motion the toolkit handled was: on a busy machine that can lag behind
    // the pointer, so the pointer rests at the end before the button goes up.
    pump(0.3);
    x_.button(1, false);
    x_.sync();
    pump(0.08);
  }
  void clickCentre(Gtk::Widget& widget, guint modifierKeysym = 0) {
    click(widget, widget.get_width() / 2.0, widget.get_height() / 2.0, modifierKeysym);
  }
  // Two clicks at (x, y) sent together, so that they make a double click however busy the loop is.
  void doubleClick(Gtk::Widget& widget, double x, double y) {
    moveTo(widget, x, y);
    for (int i = 0; i < 2; ++i) {
      x_.button(1, true);
      x_.button(1, false);
    }
    x_.sync();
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
  XInput() : x_(test::XTest::get()) {}
  void keyEvent(guint keysym, bool down) {
    x_.key(keysym, down);
    x_.sync();
  }
  std::pair<int, int> rootPoint(Gtk::Widget& widget, double x, double y) {
    auto* native = widget.get_native();
    double nx = 0, ny = 0;
    native->get_surface_transform(nx, ny);
    graphene_point_t in = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y)), out;
    if (!gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(native->gobj()), &in, &out)) out = in;
    return x_.onScreen(test::XTest::window(native->get_surface()->gobj()), static_cast<int>(out.x + nx),
                       static_cast<int>(out.y + ny));
  }

  const test::XTest& x_;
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
