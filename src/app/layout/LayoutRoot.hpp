#pragma once
// The content of a document window: holds one child and tells its owner when its width changes, after
// the layout pass that changed it (the window was resized, maximised or restored).
#include <gtkmm.h>

#include <functional>

namespace quova {

class LayoutRoot : public Gtk::Widget {
 public:
  LayoutRoot();
  ~LayoutRoot() override;
  void setChild(Gtk::Widget* child);
  std::function<void(int width)> onWidthChanged;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  Gtk::Widget* child_ = nullptr;
  int width_ = -1;
};

}  // namespace quova
