#pragma once
// The split view's stage: the first pane (the document's web view) and the second pane side by side or
// one above the other, a one-point seam between them, a seven-point divider over the seam that the user
// drags (a double click evens the panes), and a focus ring around the pane that has the user's focus.
// The frames come from core/layout/SplitStage; ratio changes made with the divider are reported through
// `onRatio`, with `finished` set once at the end of a drag or on a double click.
//
// Made when the split view opens and dropped when it closes; main thread only. The panes are lent: the
// stage holds them between setPanes() and releasePanes().
#include <gtkmm.h>

#include <functional>

#include "core/layout/SplitStage.hpp"

namespace quova {

class SplitStageView;

class SplitDivider : public Gtk::Widget {
 public:
  explicit SplitDivider(SplitStageView& stage);
  bool hot() const { return hot_; }
  void setVertical(bool vertical);

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  // Moves the seam to a point given in the divider's coordinates.
  double dragTo(double x, double y);
  SplitStageView& stage_;
  bool vertical_ = true;
  bool hot_ = false;
  bool dragging_ = false;
  bool evened_ = false;
  double last_ = 0.5;
};

class SplitFocusRing : public Gtk::Widget {
 public:
  SplitFocusRing();

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
};

class SplitStageView : public Gtk::Widget {
 public:
  // The narrowest stage: two panes of 160 and the seam.
  static constexpr int minWidth = 321;

  SplitStageView(bool vertical, double ratio);
  ~SplitStageView() override;

  void setPanes(Gtk::Widget& first, Gtk::Widget& second);
  void releasePanes();
  Gtk::Widget* first() const { return first_; }
  Gtk::Widget* second() const { return second_; }
  SplitDivider& divider() { return divider_; }
  SplitFocusRing& ring() { return ring_; }

  bool vertical() const { return vertical_; }
  void setVertical(bool vertical);
  // The first pane's share as set; clamped only when laid out.
  double ratio() const { return ratio_; }
  void setRatio(double ratio);
  bool focusedSecond() const { return focusedSecond_; }
  void setFocusedSecond(bool focused);
  // The frames for the stage's current size.
  SplitStage::Frames frames() const;

  std::function<void(double ratio, bool finished)> onRatio;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  Gtk::Widget* first_ = nullptr;
  Gtk::Widget* second_ = nullptr;
  SplitDivider divider_;
  SplitFocusRing ring_;
  bool vertical_;
  double ratio_;
  bool focusedSecond_ = false;
};

}  // namespace quova
