/*
 * Caps a label's natural width at a preferred width and, after layout, takes the allocated width
 * as the new preference, so the next measurement wraps for the room it really has.
 */
#include "app/foundation/WrapLabel.hpp"

#include <cmath>

namespace quova {

WrapLabel* WrapLabel::make(const std::string& text, double width) { return Gtk::make_managed<WrapLabel>(text, width); }

WrapLabel::WrapLabel(const std::string& text, double width) : Glib::ObjectBase("QuovaWrapLabel"), preferred_(width) {
  set_use_markup(false);
  set_text(text);
  set_wrap(true);
  set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  set_xalign(0);
}

void WrapLabel::setPreferredMaxLayoutWidth(double width) {
  if (width == preferred_) return;
  preferred_ = width;
  queue_resize();
}

void WrapLabel::measure_vfunc(Gtk::Orientation o, int forSize, int& min, int& nat, int& mb, int& nb) const {
  // A height asked for without a width is worked out for the preferred width, so it counts the
  // wrapped lines.
  if (o == Gtk::Orientation::VERTICAL && forSize < 0) forSize = static_cast<int>(preferred_);
  Gtk::Label::measure_vfunc(o, forSize, min, nat, mb, nb);
  if (o == Gtk::Orientation::HORIZONTAL) {
    int cap = static_cast<int>(preferred_);
    nat = std::max(min, std::min(nat, cap));
  }
}

void WrapLabel::size_allocate_vfunc(int width, int height, int baseline) {
  Gtk::Label::size_allocate_vfunc(width, height, baseline);
  double w = std::floor(static_cast<double>(width));
  // The threshold ends the loop: once the preference equals the allocation, no further resize is
  // queued.
  if (w > 1 && std::fabs(preferred_ - w) >= 1) {
    preferred_ = w;
    queue_resize();
  }
}

}  // namespace quova
