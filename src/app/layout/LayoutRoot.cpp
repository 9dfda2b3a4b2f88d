/*
 * Passes measuring and allocation straight through to a single child and reports a new width once
 * that child has been allocated.
 */
#include "app/layout/LayoutRoot.hpp"

namespace quova {

LayoutRoot::LayoutRoot() : Glib::ObjectBase("QuovaLayoutRoot") {
  set_hexpand(true);
  set_vexpand(true);
  signal_destroy().connect([this] { setChild(nullptr); });
}

LayoutRoot::~LayoutRoot() { setChild(nullptr); }

void LayoutRoot::setChild(Gtk::Widget* child) {
  if (child_) child_->unparent();
  child_ = child;
  if (child_) child_->set_parent(*this);
  queue_resize();
}

void LayoutRoot::measure_vfunc(Gtk::Orientation o, int forSize, int& min, int& nat, int& mb, int& nb) const {
  min = nat = 0;
  mb = nb = -1;
  if (child_ && child_->get_visible()) child_->measure(o, forSize, min, nat, mb, nb);
}

void LayoutRoot::size_allocate_vfunc(int width, int height, int baseline) {
  if (child_ && child_->get_visible()) child_->size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
  // width_ starts at -1, so the first allocation is reported too. A change of height alone reports
  // nothing.
  if (width != width_) {
    width_ = width;
    if (onWidthChanged) onWidthChanged(width);
  }
}

}  // namespace quova
