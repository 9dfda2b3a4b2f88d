/*
 * Paints a pill beneath a frameless Gtk::Entry and widens the entry's own measurements to make
 * room for it. The focus handlers flip editing_, and outlineColour turns that into the accent or
 * the set stroke at the next draw. Colours are held as references and resolved while drawing, so
 * theme tokens follow the current theme.
 */
#include "app/foundation/PillField.hpp"

#include <algorithm>

#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormRules.hpp"
#include "app/foundation/Painter.hpp"
#include "core/ui/Pill.hpp"

namespace quova {

PillField::PillField() : Glib::ObjectBase("QuovaPillField") {
  AppCss::install();
  add_css_class("quova-pill-field");
  set_has_frame(false);
  // The controller also reports focus on descendants, which matters because an entry hands its
  // focus to an inner text widget.
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_enter().connect([this] {
    editing_ = true;
    queue_draw();
  });
  focus->signal_leave().connect([this] {
    editing_ = false;
    queue_draw();
  });
  add_controller(focus);
}

// Returns the field itself so that calls can be chained; the attributes set here replace earlier
// ones.
PillField& PillField::pill(double size, Pango::Weight weight) {
  set_has_frame(false);
  add_css_class("quova-pill-field");
  AppCss::addFont(*this, size, static_cast<int>(weight));
  auto digits = Painter::tabularDigits();
  set_attributes(digits);
  return *this;
}

void PillField::setPillFill(std::optional<ColourRef> fill) {
  fill_ = std::move(fill);
  queue_draw();
}

void PillField::setPillStroke(ColourRef stroke) {
  stroke_ = std::move(stroke);
  queue_draw();
}

Colour PillField::outlineColour() const { return editing_ ? Theme::accent() : stroke_.resolve(); }

void PillField::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  auto shape = Pill::shape(bounds);
  if (fill_) Painter::fill(snapshot, shape.rect, shape.radius, fill_->resolve());
  Painter::stroke(snapshot, shape.rect, shape.radius, outlineColour(), Pill::border);
  // Comes last, since the fill would otherwise cover the text.
  Gtk::Entry::snapshot_vfunc(snapshot);
}

void PillField::measure_vfunc(Gtk::Orientation o, int forSize, int& min, int& nat, int& mb, int& nb) const {
  Gtk::Entry::measure_vfunc(o, forSize, min, nat, mb, nb);
  if (o == Gtk::Orientation::HORIZONTAL) {
    min += static_cast<int>(2 * hpad);
    nat += static_cast<int>(2 * hpad);
  } else {
    // The baselines move down by half the growth to stay with the centred text: a natural height
    // of 17 becomes 21, so a baseline of 13 becomes 15. A baseline of -1 means none and is left as
    // it is.
    int grow = std::max(20, nat + 4) - nat;
    min = std::max(20, min + 4);
    nat += grow;
    if (mb >= 0) mb += grow / 2;
    if (nb >= 0) nb += grow / 2;
  }
  FormRules::clamp(*this, o, min, nat);
}

}  // namespace quova
