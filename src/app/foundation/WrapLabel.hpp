#pragma once
// A label that wraps at whatever width layout gives it: it starts at a preferred width (140 by default)
// and then keeps its wrapping width equal to its laid-out width, ignoring changes under a point.
#include <gtkmm.h>

#include <string>

namespace quova {

class WrapLabel : public Gtk::Label {
 public:
  static WrapLabel* make(const std::string& text = "", double width = 140);
  explicit WrapLabel(const std::string& text = "", double width = 140);

  double preferredMaxLayoutWidth() const { return preferred_; }
  void setPreferredMaxLayoutWidth(double width);

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  double preferred_;
};

}  // namespace quova
