/*
 * Draws a caption through a child label, with an optional tick along its lower edge and a focus
 * ring around it. The widget does its own measuring and placing: the measured width leaves room
 * for the full text, and the allocation then decides whether the label is cut with an ellipsis.
 * The ring's rectangle and colour are stored, so they are worked out again when the size or the
 * appearance changes.
 */
#include "app/foundation/CaptionField.hpp"

#include "app/foundation/Painter.hpp"
#include "app/foundation/ThemeText.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

CaptionField::CaptionField(const std::string& caption) : Glib::ObjectBase("QuovaCaptionField") {
  label_ = new Gtk::Label();
  label_->set_xalign(0);
  label_->set_single_line_mode(true);
  label_->set_ellipsize(Pango::EllipsizeMode::NONE);
  label_->set_selectable(false);
  label_->set_parent(*this);
  setCaption(caption);

  auto click = Gtk::GestureClick::create();
  // Button 0 listens to all mouse buttons, and the capture phase lets this widget see a press
  // before its label does.
  click->set_button(0);
  click->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  // The gesture is captured as a plain pointer, since a counted one held by its own handler would
  // keep it alive for good.
  click->signal_pressed().connect([this, c = click.get()](int, double x, double y) {
    if (!onMouseDown) return;
    Click event{c->get_current_button(), x, y, c->get_current_event_state()};
    if (onMouseDown(event)) c->set_state(Gtk::EventSequenceState::CLAIMED);
  });
  add_controller(click);
  signal_destroy().connect([this] { detach(); });
  appearanceObserver_ = Theme::addAppearanceObserver([this] {
    if (ring_) updateRing();
  });
}

CaptionField::~CaptionField() {
  Theme::removeAppearanceObserver(appearanceObserver_);
  detach();
}

// The label is not managed, so it has to be unparented and deleted here. Both the destroy signal
// and the destructor call this; the null pointer makes the second call do nothing, and the drawing
// and sizing code tests for it.
void CaptionField::detach() {
  if (label_) {
    label_->unparent();
    delete label_;
    label_ = nullptr;
  }
}

void CaptionField::setCaption(const std::string& caption) { ThemeText::setCaption(*label_, caption); }

void CaptionField::setShowsTick(bool shows) {
  showsTick_ = shows;
  queue_draw();
}

void CaptionField::setFocusRing(bool on) {
  if (on == wantsRing_) return;
  wantsRing_ = on;
  updateRing();
}

// Keeps ring_ present exactly while the ring is wanted, which the other methods use as their test.
// The rectangle extends past the widget, 5 at the sides and 1 above and below.
void CaptionField::updateRing() {
  if (!wantsRing_) {
    ring_.reset();
    queue_draw();
    return;
  }
  if (!ring_) ring_ = std::make_shared<Ring>();
  Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  ring_->rect = bounds.inset(-5, -1);
  ring_->colour = Theme::accent();
  ring_->lineWidth = 2;
  queue_draw();
}

void CaptionField::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  if (!label_) return;
  snapshot_child(*label_, snapshot);
  if (showsTick_) {
    Painter::fill(snapshot, {2, get_height() - 2.0, tickWidth, tickHeight}, 0.75, Theme::accent());
  }
  if (ring_) Painter::stroke(snapshot, ring_->rect, Theme::Radius::md, ring_->colour, ring_->lineWidth);
}

// Measures a fresh layout with the label's attributes, so the result does not depend on whether
// the label is currently cut. Callers must have checked label_ first.
int CaptionField::textWidth() const {
  auto layout = label_->create_pango_layout(label_->get_text());
  auto attributes = label_->get_attributes();
  layout->set_attributes(attributes);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  return w;
}

void CaptionField::measure_vfunc(Gtk::Orientation o, int forSize, int& min, int& nat, int& mb, int& nb) const {
  min = nat = 0;
  mb = nb = -1;
  if (!label_) return;
  if (o == Gtk::Orientation::HORIZONTAL) {
    // The whole text as it is drawn (letter spacing included); narrower than that, it ends in "…".
    nat = textWidth() + 1;
    min = std::min(nat, static_cast<int>(tickWidth) + 2);
    return;
  }
  int lmb = -1, lnb = -1;
  label_->measure(o, forSize, min, nat, lmb, lnb);
  min += static_cast<int>(2 * pad);
  nat += static_cast<int>(2 * pad);
  // The label is placed pad below the top, so its baselines move down by the same amount; -1 means
  // it has none and is passed on unchanged.
  mb = lmb >= 0 ? lmb + static_cast<int>(pad) : -1;
  nb = lnb >= 0 ? lnb + static_cast<int>(pad) : -1;
}

void CaptionField::size_allocate_vfunc(int width, int height, int) {
  int p = static_cast<int>(pad);
  if (label_) {
    auto mode = width <= textWidth() ? Pango::EllipsizeMode::END : Pango::EllipsizeMode::NONE;
    if (label_->get_ellipsize() != mode) label_->set_ellipsize(mode);
    label_->size_allocate(Gtk::Allocation(0, p, width, std::max(0, height - 2 * p)), -1);
  }
  // The ring is built from the widget's size, so a new allocation needs a new rectangle.
  if (ring_) updateRing();
}

}  // namespace quova
