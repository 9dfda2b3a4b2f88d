#pragma once
// The soft shade along a floating panel's inner edge: the theme's shade colour fading to nothing over
// its width, dark at its left edge (`darkAtMinX`) or at its right. Clicks pass through it.
#include <gtkmm.h>

namespace quova {

class EdgeShade : public Gtk::Widget {
 public:
  explicit EdgeShade(bool darkAtMinX);
  const bool darkAtMinX;

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
};

}  // namespace quova
