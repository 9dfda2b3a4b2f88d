/*
 * Lays out two lent panes with a divider and a focus ring over them, and turns pointer input on
 * the divider into a ratio. The divider's gestures call setRatio() on the stage, which queues a
 * new allocation, and size_allocate_vfunc() then asks SplitStage for the frames of all four
 * children. onRatio carries the same ratio to the owner. The divider and ring are members of the
 * stage, whereas the panes belong to others and must be released before the stage goes.
 */
#include "app/layout/SplitStageView.hpp"

#include <utility>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Painter.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

namespace {
// Fractions are cut off, not rounded: a width of 160.7 becomes 160.
Gtk::Allocation allocation(const SplitStage::Rect& r) {
  return Gtk::Allocation(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                         static_cast<int>(r.height));
}
}  // namespace

// --- SplitDivider ----------------------------------------------------------------------------------------

SplitDivider::SplitDivider(SplitStageView& stage) : Glib::ObjectBase("QuovaSplitDivider"), stage_(stage) {
  axRole(*this, Gtk::Accessible::Role::SEPARATOR);
  axLabel(*this, std::string("Split View divider"));
  setVertical(true);
  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_enter().connect([this](double, double) {
    hot_ = true;
    queue_draw();
  });
  motion->signal_leave().connect([this] {
    // During a drag the pointer may leave the narrow divider, which stays highlighted until the
    // drag ends.
    hot_ = dragging_;
    queue_draw();
  });
  add_controller(motion);

  // A double click evens the panes.
  auto twice = Gtk::GestureClick::create();
  twice->signal_pressed().connect([this](int count, double, double) {
    // Exactly the second press counts, so a third quick press does not report the even ratio
    // again.
    if (count != 2) return;
    // The same press also feeds the drag gesture below; the flag makes that gesture leave the even
    // ratio alone.
    evened_ = true;
    stage_.setRatio(0.5);
    if (stage_.onRatio) stage_.onRatio(0.5, true);
  });
  add_controller(twice);

  // A drag moves the seam with the pointer; its release is applied too, so a click moves the seam there.
  // The divider moves under the pointer, so each point is taken where the event is, in the stage.
  auto drag = Gtk::GestureDrag::create();
  // A plain pointer is captured because the gesture owns these handlers: a RefPtr inside them
  // would keep the gesture alive for good.
  auto* gesture = drag.get();
  auto current = [gesture](double& x, double& y) {
    return gtk_gesture_get_point(GTK_GESTURE(gesture->gobj()),
                                 gtk_gesture_single_get_current_sequence(GTK_GESTURE_SINGLE(gesture->gobj())), &x, &y);
  };
  drag->signal_drag_begin().connect([this](double, double) {
    dragging_ = hot_ = true;
    queue_draw();
    // Starting from the present ratio gives the release something valid to report when no point
    // can be read.
    last_ = stage_.ratio();
  });
  drag->signal_drag_update().connect([this, current](double, double) {
    if (evened_) return;
    double x = 0, y = 0;
    if (!current(x, y)) return;
    // A negative result means the point could not be converted, and the last good ratio is kept.
    if (double m = dragTo(x, y); m >= 0) {
      last_ = m;
      if (stage_.onRatio) stage_.onRatio(m, false);
    }
  });
  drag->signal_drag_end().connect([this, current](double, double) {
    dragging_ = false;
    hot_ = false;
    queue_draw();
    // The second press of a double click has evened the panes and reported it.
    if (std::exchange(evened_, false)) return;
    double x = 0, y = 0;
    if (current(x, y)) {
      if (double m = dragTo(x, y); m >= 0) last_ = m;
    }
    // The end is reported even when the last point was unusable, because the owner stores the
    // ratio on a finished report.
    if (stage_.onRatio) stage_.onRatio(last_, true);
  });
  add_controller(drag);
}

// Converts the point to the stage's coordinates, where x 4 in a divider whose left edge is at 500
// becomes 504, and lets SplitStage turn that and the stage's extent into a ratio. Returns the
// ratio it set, or -1 when the conversion fails or the stage has no size yet.
double SplitDivider::dragTo(double x, double y) {
  graphene_point_t in = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y)), out;
  if (!gtk_widget_compute_point(gobj(), stage_.gobj(), &in, &out)) return -1;
  const double extent = vertical_ ? stage_.get_width() : stage_.get_height();
  if (extent <= 0) return -1;
  const double m = SplitStage::dragRatio(vertical_ ? out.x : out.y, extent);
  stage_.setRatio(m);
  return m;
}

void SplitDivider::setVertical(bool vertical) {
  vertical_ = vertical;
  gtk_widget_set_cursor_from_name(gobj(), vertical ? "col-resize" : "row-resize");
  queue_draw();
}

void SplitDivider::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const double w = get_width(), h = get_height();
  Rect line = vertical_ ? Rect{SplitStage::dividerLine, 0, 1, h} : Rect{0, SplitStage::dividerLine, w, 1};
  Painter::fill(snapshot, line, 0, hot_ ? Theme::borderStrong() : Theme::border());
}

// --- SplitFocusRing --------------------------------------------------------------------------------------

SplitFocusRing::SplitFocusRing() : Glib::ObjectBase("QuovaSplitFocusRing") {
  set_can_target(false);  // clicks reach the pane below
  set_can_focus(false);
}

void SplitFocusRing::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  Painter::stroke(snapshot, bounds.inset(1, 1), 0, Theme::accent().withAlpha(0.8), 2);
}

// --- SplitStageView --------------------------------------------------------------------------------------

SplitStageView::SplitStageView(bool vertical, double ratio)
    : Glib::ObjectBase("QuovaSplitStageView"), divider_(*this), vertical_(vertical), ratio_(ratio) {
  set_hexpand(true);
  set_vexpand(true);
  set_overflow(Gtk::Overflow::HIDDEN);
  divider_.setVertical(vertical);
  // The divider and ring are members rather than managed children, so they are parented here by
  // hand and unparented in the destructor.
  divider_.set_parent(*this);
  ring_.set_parent(*this);
}

// GTK expects a widget to have no children left when it is finalised, so the lent panes go first
// and then the stage's own two.
SplitStageView::~SplitStageView() {
  releasePanes();
  ring_.unparent();
  divider_.unparent();
}

// Both panes must be without a parent when they arrive. Each is inserted directly before the
// divider, so the second lands between the first and the divider.
void SplitStageView::setPanes(Gtk::Widget& first, Gtk::Widget& second) {
  releasePanes();
  first_ = &first;
  second_ = &second;
  // Back to front: first pane, second pane, divider, ring.
  first.insert_before(*this, divider_);
  second.insert_before(*this, divider_);
  queue_allocate();
}

void SplitStageView::releasePanes() {
  // The parent is checked because a pane may have moved to another container since, and
  // unparenting it would tear it out of there.
  if (first_ && first_->get_parent() == this) first_->unparent();
  if (second_ && second_->get_parent() == this) second_->unparent();
  first_ = second_ = nullptr;
}

void SplitStageView::setVertical(bool vertical) {
  vertical_ = vertical;
  divider_.setVertical(vertical);
  queue_allocate();
}

void SplitStageView::setRatio(double ratio) {
  ratio_ = ratio;
  queue_allocate();
}

void SplitStageView::setFocusedSecond(bool focused) {
  focusedSecond_ = focused;
  // The ring's frame depends on which pane has the focus, so a new allocation is needed and not
  // just a redraw.
  queue_allocate();
}

SplitStage::Frames SplitStageView::frames() const {
  return SplitStage::frames(get_width(), get_height(), vertical_, ratio_, focusedSecond_);
}

void SplitStageView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                   int& naturalBaseline) const {
  // The minimum width holds for both orientations of the split; the height has no minimum. A
  // baseline of -1 means none.
  minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? minWidth : 0;
  minimumBaseline = naturalBaseline = -1;
}

void SplitStageView::size_allocate_vfunc(int width, int height, int) {
  auto f = SplitStage::frames(width, height, vertical_, ratio_, focusedSecond_);
  // Children are measured before they are placed, as GTK asks.
  auto place = [](Gtk::Widget* w, const SplitStage::Rect& r) {
    if (!w) return;
    int min = 0, nat = 0, mb = 0, nb = 0;
    w->measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, mb, nb);
    w->size_allocate(allocation(r), -1);
  };
  place(first_, f.first);
  place(second_, f.second);
  place(&divider_, f.divider);
  place(&ring_, f.ring);
  divider_.queue_draw();
  ring_.queue_draw();
}

void SplitStageView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  // Only the seam shows through between the panes.
  Painter::fill(snapshot, Rect{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())}, 0,
                Theme::border());
  // The base class draws the children, so it runs after the fill, which would otherwise cover
  // them.
  Gtk::Widget::snapshot_vfunc(snapshot);
}

}  // namespace quova
