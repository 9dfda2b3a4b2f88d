#pragma once
// The application's colour well: a small pill filled with its colour; a click connects it to the shared
// colour chooser, which offers the recently applied colours as its palette and whose choice arrives as
// the well's colour.
#include <gtkmm.h>

#include "app/foundation/ChromeControl.hpp"
#include "core/foundation/Colour.hpp"

namespace quova {

class ColourPill : public ChromeControl {
 public:
  ColourPill();
  ~ColourPill() override;

  const Colour& colour() const { return colour_; }
  void setColour(const Colour& colour);
  void setEnabled(bool enabled);

  bool isActive() const { return active_; }
  // Connects the well to the shared colour chooser and shows it; `exclusive` is accepted for the
  // callers' sake (only one well is ever connected).
  void activate(bool exclusive = true);
  void deactivate();

  // The colour the user chose.
  sigc::signal<void(const Colour&)>& signalColourChanged() { return changed_; }

  static constexpr int width = 36;
  static constexpr int height = 22;

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;

 private:
  Colour colour_{1, 1, 1, 1};
  bool active_ = false;
  sigc::signal<void(const Colour&)> changed_;
};

}  // namespace quova
