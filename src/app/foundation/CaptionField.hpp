#pragma once
// The small one-line caption that heads panes, sections and bars: the text in the caption style with
// 3 pt above and below, a short accent tick under it, an accent ring when its owner marks it as the
// current target, and a click that its owner may take first.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "core/ui/Paint.hpp"

namespace quova {

class CaptionField : public Gtk::Widget {
 public:
  static constexpr double pad = 3;
  static constexpr double tickWidth = 12;
  static constexpr double tickHeight = 1.5;

  // The ring around a caption marked as the current target.
  struct Ring {
    Rect rect;  // in the caption's coordinates; it stands 5 pt outside the sides and 1 pt outside top and bottom
    Colour colour;
    double lineWidth = 2;
  };
  // A click: the button, the position and the modifier keys.
  struct Click {
    unsigned button = 0;
    double x = 0;
    double y = 0;
    Gdk::ModifierType modifiers{};
  };

  explicit CaptionField(const std::string& caption = "");
  ~CaptionField() override;

  void setCaption(const std::string& caption);
  Gtk::Label& label() { return *label_; }

  bool showsTick() const { return showsTick_; }
  void setShowsTick(bool shows);
  bool focusRing() const { return ring_ != nullptr; }
  void setFocusRing(bool on);
  // The ring while it is shown (a new one each time the ring is turned on).
  std::shared_ptr<const Ring> ring() const { return ring_; }

  // Called first on a click; returning true ends the click there.
  std::function<bool(const Click&)> onMouseDown;

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void updateRing();
  int textWidth() const;
  void detach();

  Gtk::Label* label_ = nullptr;
  bool showsTick_ = true;
  bool wantsRing_ = false;
  std::shared_ptr<Ring> ring_;
  int appearanceObserver_ = 0;
};

}  // namespace quova
