#pragma once
// The pointer and keyboard of the X server's test extension over a document window's drawing: points of
// sheet 1, in PDF units, turned into places on the X screen, with clicks, drags and key presses there.
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "app/document/Doc.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/support/XTest.hpp"

namespace quova::test {

// The pointer and the keyboard of the X server's test extension.
class Input {
 public:
  using XWindow = XTest::XWindow;

  bool usable() const { return x_.usable(); }
  // Where a point of an X window is on the screen.
  std::pair<int, int> onScreen(XWindow window, int x, int y) const { return x_.onScreen(window, x, y); }
  void moveTo(int x, int y) { x_.motion(x, y); x_.flush(); }
  void press(bool down, unsigned button = 1) { x_.button(button, down); x_.flush(); }
  void type(unsigned long keysym) {
    x_.key(keysym, true);
    x_.key(keysym, false);
    x_.flush();
  }

 private:
  const XTest& x_ = XTest::get();
};

// Moves the X server's pointer to the point (px, py) of a widget, in whichever window or popover shows it.
inline void pointAt(Input& input, Gtk::Widget& widget, double px, double py) {
  auto* native = gtk_widget_get_native(widget.gobj());
  ASSERT_NE(native, nullptr);
  graphene_point_t point = GRAPHENE_POINT_INIT(static_cast<float>(px), static_cast<float>(py));
  graphene_point_t at;
  ASSERT_TRUE(gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(native), &point, &at));
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(native, &sx, &sy);
  auto xid = gdk_x11_surface_get_xid(gtk_native_get_surface(native));
  auto [x, y] = input.onScreen(xid, static_cast<int>(at.x + sx), static_cast<int>(at.y + sy));
  input.moveTo(x, y);
}

// Moves the X server's pointer to the middle of a widget.
inline void pointAtMiddle(Input& input, Gtk::Widget& widget) {
  pointAt(input, widget, widget.get_width() / 2.0, widget.get_height() / 2.0);
}

// Clicks the point (px, py) of a widget with the X server's pointer; nothing when the widget is not shown.
// The pointer comes to the point from a pixel beside it: a window shown where the last one stood, under
// a pointer that has not moved since, hears of the pointer only once it moves.
inline void clickAt(Input& input, Gtk::Widget& widget, double px, double py) {
  pointAt(input, widget, px + 1, py);
  if (::testing::Test::HasFatalFailure()) return;
  pump(0.05);
  pointAt(input, widget, px, py);
  pump(0.1);
  input.press(true);
  pump(0.05);
  input.press(false);
  pump(0.3);
}

// Clicks the middle of a widget, in whichever window or popover shows it, with the X server's pointer.
inline void clickWidget(Input& input, Gtk::Widget& widget) {
  clickAt(input, widget, widget.get_width() / 2.0, widget.get_height() / 2.0);
}

// Where the presses of the pointer's button that reach a widget (or one inside it) land while this is
// held: on the widget, or outside it (a window just shown can still be on its way to its place on the
// screen, so that a press aimed at one of its buttons lands at its corner).
class PressSeen {
 public:
  explicit PressSeen(Gtk::Widget& widget)
      : widget_(GTK_WIDGET(g_object_ref(widget.gobj()))),
        controller_(GTK_EVENT_CONTROLLER(g_object_ref(gtk_event_controller_legacy_new()))) {
    gtk_event_controller_set_propagation_phase(controller_, GTK_PHASE_CAPTURE);
    g_signal_connect(controller_, "event", G_CALLBACK(&PressSeen::event), this);
    gtk_widget_add_controller(widget_, controller_);
  }
  ~PressSeen() {
    g_signal_handlers_disconnect_by_data(controller_, this);
    // A widget destroyed meanwhile has let go of its controllers already.
    if (gtk_event_controller_get_widget(controller_) == widget_) gtk_widget_remove_controller(widget_, controller_);
    g_object_unref(controller_);
    g_object_unref(widget_);
  }
  PressSeen(const PressSeen&) = delete;
  PressSeen& operator=(const PressSeen&) = delete;
  bool onWidget() const { return onWidget_; }
  bool outside() const { return outside_; }

 private:
  static gboolean event(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
    auto* self = static_cast<PressSeen*>(data);
    if (gdk_event_get_event_type(event) != GDK_BUTTON_PRESS) return FALSE;
    (self->lands(event) ? self->onWidget_ : self->outside_) = true;
    return FALSE;
  }
  bool lands(GdkEvent* event) const {
    auto* native = gtk_widget_get_native(widget_);
    double x = 0;
    double y = 0;
    // Where it can't be told, the press counts as on the widget: it is given its time.
    if (!native || !gdk_event_get_position(event, &x, &y)) return true;
    double sx = 0;
    double sy = 0;
    gtk_native_get_surface_transform(native, &sx, &sy);
    graphene_point_t point = GRAPHENE_POINT_INIT(static_cast<float>(x - sx), static_cast<float>(y - sy));
    graphene_point_t at;
    if (!gtk_widget_compute_point(GTK_WIDGET(native), widget_, &point, &at)) return true;
    return at.x >= 0 && at.y >= 0 && at.x < gtk_widget_get_width(widget_) && at.y < gtk_widget_get_height(widget_);
  }

  GtkWidget* widget_;
  GtkEventController* controller_;
  bool onWidget_ = false;
  bool outside_ = false;
};

// Clicks a widget until `done` holds (within `seconds` after each click), at most three times: a loaded
// machine can lose a click. A click whose press landed beside the widget is made again at once, within
// three times `seconds` in all; one whose press has not come yet is given its time (it may only be late).
// Only for controls whose effect a second click would not repeat.
inline bool clickUntil(Input& input, Gtk::Widget& widget, const std::function<bool()>& done, double seconds = 10) {
  using Clock = std::chrono::steady_clock;
  const auto limit = Clock::now() + std::chrono::duration<double>(3 * seconds);
  for (int received = 0; received < 3 && Clock::now() < limit;) {
    if (!widget.get_mapped()) return runUntil(done, seconds);
    PressSeen press(widget);
    clickWidget(input, widget);
    bool missed = false;
    if (runUntil(
            [&] {
              if (done()) return true;
              missed = !press.onWidget() && press.outside();
              return missed;
            },
            seconds) &&
        !missed)
      return true;
    if (!missed) ++received;
  }
  return done();
}

// Turns points of sheet 1 (PDF units) into places on the X screen, and works the pointer there.
class PointerSheet {
 public:
  PointerSheet(Doc& doc, Input& input) : doc_(doc), input_(input) {}

  bool measure() {
    auto m = evaluate(doc_,
                      "JSON.stringify((() => { const s = document.querySelector('.sheet'); const r = "
                      "s.getBoundingClientRect(); const t = s.querySelector('svg.overlay g').getAttribute('transform'); "
                      "return { left: r.left, top: r.top, m: t.slice(7, -1).split(' ').map(Number) }; })())");
    if (!m) return false;
    left_ = (*m)["left"].get<double>();
    top_ = (*m)["top"].get<double>();
    for (int i = 0; i < 6; i++) m_[i] = (*m)["m"][i].get<double>();
    auto* web = GTK_WIDGET(doc_.web());
    auto* window = GTK_WIDGET(doc_.window().gobj());
    graphene_point_t zero = GRAPHENE_POINT_INIT(0, 0);
    graphene_point_t at;
    if (!gtk_widget_compute_point(web, window, &zero, &at)) return false;
    double sx = 0, sy = 0;
    gtk_native_get_surface_transform(GTK_NATIVE(window), &sx, &sy);
    xid_ = gdk_x11_surface_get_xid(gtk_native_get_surface(GTK_NATIVE(window)));
    webX_ = at.x + sx;
    webY_ = at.y + sy;
    return true;
  }

  bool calibrate() {
    if (!measure()) return false;
    // What the page has seen of the pointer, counted before the drawing's own handlers run, so that each
    // step waits for the page rather than for a fixed time: a loaded machine delivers late.
    if (!watching_)
      evaluate(doc_,
               "window.seenPointer = { downs: 0, ups: 0 };"
               "window.addEventListener('pointermove', (e) => { window.lastPointer = [e.clientX, e.clientY]; }, true);"
               "window.addEventListener('pointerdown', () => { window.seenPointer.downs++; }, true);"
               "window.addEventListener('pointerup', () => { window.seenPointer.ups++; }, true); '[]'");
    watching_ = true;
    // Where the pointer lands in the page, against where it was sent: what the window manager's frame
    // and the window's own margins move it by. The second place is read only once the page has seen the
    // pointer there, so that a late event of the first one is not taken for it.
    std::string first;
    for (int k = 0; k < 2; k++) {
      evaluate(doc_, "window.lastPointer = null; '[]'");
      auto [px, py] = input_.onScreen(xid_, static_cast<int>(webX_ + 300 + k), static_cast<int>(webY_ + 200 + k));
      input_.moveTo(px, py);
      if (k == 0 && waitForPage("window.lastPointer")) {
        auto at = evaluate(doc_, "JSON.stringify(window.lastPointer)");
        if (at && at->is_array()) first = at->dump();
      } else if (k == 1) {
        waitForPage(first.empty() ? "window.lastPointer"
                                  : "(p => p && p[0] === " + first + "[0] + 1 && p[1] === " + first + "[1] + 1)(window.lastPointer)",
                    first.empty() ? 10.0 : 3.0);
      }
    }
    auto landed = evaluate(doc_, "JSON.stringify(window.lastPointer || null)");
    if (!landed || !landed->is_array()) return false;
    offsetX_ = 301 - (*landed)[0].get<double>();
    offsetY_ = 201 - (*landed)[1].get<double>();
    return true;
  }

  std::pair<int, int> screen(double x, double y) const {
    auto [cx, cy] = client(x, y);
    return input_.onScreen(xid_, static_cast<int>(webX_ + cx + offsetX_ + 0.5),
                           static_cast<int>(webY_ + cy + offsetY_ + 0.5));
  }

  // Moves the pointer to a point of the sheet and waits until the page has seen it there. When it lands
  // elsewhere, the sheet moved since it was measured (a bar above it came or went, the view was fitted
  // again) or a late event was read as where the pointer lands: the sheet is measured and the pointer's
  // landing read again, and the pointer sent once more.
  void move(double x, double y) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      auto [sx, sy] = screen(x, y);
      input_.moveTo(sx, sy);
      if (!watching_) return;
      auto [cx, cy] = client(x, y);
      if (waitForPage("(p => p && Math.abs(p[0] - " + std::to_string(cx) + ") <= 1.5 && Math.abs(p[1] - " +
                      std::to_string(cy) + ") <= 1.5)(window.lastPointer)",
                      attempt < 2 ? 3.0 : 10.0))
        return;
      // With the button held the pointer stays on its way: only the sheet is measured again.
      if (!(held_ ? measure() : calibrate())) return;
    }
  }
  // A click is as quick as a hand's: what it sets off (a question, say) comes after the button is up.
  void click(double x, double y) {
    move(x, y);
    int before = seen("ups");
    input_.press(true);
    pump(0.03);
    input_.press(false);
    if (before >= 0) waitForPage("window.seenPointer.ups > " + std::to_string(before));
    pump(0.6);  // longer than a double click takes
  }
  // The right button, as a hand presses it for the context menu.
  void rightClick(double x, double y) {
    move(x, y);
    input_.press(true, 3);
    pump(0.03);
    input_.press(false, 3);
    pump(0.6);
  }
  void drag(double x1, double y1, double x2, double y2) {
    move(x1, y1);
    press(true);
    for (int k = 1; k <= 8; k++) move(x1 + (x2 - x1) * k / 8, y1 + (y2 - y1) * k / 8);
    press(false);
    pump(0.6);
  }
  void doubleClickEnd(double x, double y) {
    move(x, y);
    int before = seen("ups");
    for (int k = 0; k < 2; k++) {
      input_.press(true);
      pump(0.02);
      input_.press(false);
      pump(0.02);
    }
    if (before >= 0) waitForPage("window.seenPointer.ups >= " + std::to_string(before + 2));
    pump(0.6);
  }

 private:
  // Where a point of sheet 1 is in the page's own coordinates.
  std::pair<double, double> client(double x, double y) const {
    return {left_ + m_[0] * x + m_[2] * y + m_[4], top_ + m_[1] * x + m_[3] * y + m_[5]};
  }
  int seen(const char* what) {
    if (!watching_) return -1;
    auto n = evaluate(doc_, std::string("JSON.stringify([window.seenPointer ? window.seenPointer.") + what + " : -1])");
    return n && n->at(0).is_number() ? n->at(0).get<int>() : -1;
  }
  // Presses or lets go of the button, then waits until the page has had the event.
  void press(bool down) {
    const char* what = down ? "downs" : "ups";
    int before = watching_ ? seen(what) : -1;
    input_.press(down);
    held_ = down;
    if (before >= 0) waitForPage(std::string("window.seenPointer.") + what + " > " + std::to_string(before));
    pump(0.03);
  }
  // Polls the page until the condition holds; gives up after `seconds` and lets the test's own checks
  // say what went wrong.
  bool waitForPage(const std::string& condition, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      auto ok = evaluate(doc_, "JSON.stringify([!!(" + condition + ")])");
      if (ok && ok->at(0).is_boolean() && ok->at(0).get<bool>()) return true;
      pump(0.02);
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }

  Doc& doc_;
  Input& input_;
  double left_ = 0, top_ = 0, m_[6] = {};
  double webX_ = 0, webY_ = 0, offsetX_ = 0, offsetY_ = 0;
  XTest::XWindow xid_ = 0;
  bool watching_ = false;
  bool held_ = false;  // the button is down, between press(true) and press(false)
};

}  // namespace quova::test
