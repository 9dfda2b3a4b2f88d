#pragma once
// A round button showing one hot colour; the options bar shows a row of them. A click chooses the
// stroke colour and an Alt-click the fill colour (the owner reads the modifiers of the click); the
// swatch of the current stroke colour is ringed in the accent colour.
#include <gtkmm.h>

#include <string>

#include "app/foundation/ChromeControl.hpp"
#include "core/ui/FlatButtonLook.hpp"

namespace quova {

class HotSwatch : public ChromeControl {
 public:
  HotSwatch(std::string hex, const std::string& name, double size = 18);

  const std::string& hex() const { return hex_; }
  bool selected() const { return selected_; }
  // Marks this swatch as the current stroke colour; announced to assistive technologies on change.
  void setSelected(bool selected);

  SwatchLook look() const;

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;

 private:
  std::string hex_;
  double size_;
  bool selected_ = false;
};

}  // namespace quova
