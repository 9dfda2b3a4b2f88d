#pragma once
// The welcome window's backgrounds and its drop target. WelcomeRootView is the window's content: a flat
// theme background that takes PDFs and folders dropped on it (WelcomeDrop decides which), lights its
// DropZoneView while an acceptable drag is over it, and hands the accepted paths to `onDrop` on a later
// turn of the main loop, after answering the drop. WelcomeSurface is the rounded panel, BetaCardView the
// tinted card behind the beta and sample cards; both place their children at fixed points. EdgeFadeView,
// HairlineView and BlueprintGlowView are decorations; the drop zone, the fades and the glow let clicks
// through. Main thread only.
#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "app/welcome/WelcomeDraw.hpp"

namespace quova {

class DropZoneView : public Gtk::Widget {
 public:
  DropZoneView();
  double active() const { return lit_.value(); }
  // Lights the zone (true) or puts it out, animated.
  void setActive(bool on) { lit_.to(on ? 1 : 0); }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  WelcomeDraw::Fade lit_{*this};
};

class WelcomeRootView : public Gtk::Fixed {
 public:
  WelcomeRootView();
  ~WelcomeRootView() override;

  // The zone to light; it may stay unset.
  void setDropZone(DropZoneView* zone) { dropZone_ = zone; }
  // Receives the accepted paths of a drop.
  std::function<void(std::vector<std::string>)> onDrop;
  Glib::RefPtr<Gtk::DropTarget> dropTarget() const { return target_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  // Tab and Shift+Tab go through the window's controls in the order of their places: rows from the top,
  // each left to right, whichever card or column holds them.
  static gboolean focusStep(GtkWidget* widget, GtkDirectionType direction);

 private:
  std::vector<std::string> accepted(const Glib::ValueBase& value) const;
  void light(bool on);

  Glib::RefPtr<Gtk::DropTarget> target_;
  DropZoneView* dropZone_ = nullptr;
  std::shared_ptr<WelcomeRootView*> self_;
};

class WelcomeSurface : public Gtk::Fixed {
 public:
  WelcomeSurface();

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
};

class BetaCardView : public Gtk::Fixed {
 public:
  BetaCardView();

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
};

class EdgeFadeView : public Gtk::Widget {
 public:
  explicit EdgeFadeView(bool fromTop = true);
  bool fromTop() const { return fromTop_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  bool fromTop_ = true;
};

class HairlineView : public Gtk::Widget {
 public:
  HairlineView();

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
};

class BlueprintGlowView : public Gtk::Widget {
 public:
  BlueprintGlowView();
  void setCenter(double x, double y) {
    cx_ = x;
    cy_ = y;
  }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  double cx_ = 0;
  double cy_ = 0;
};

}  // namespace quova
