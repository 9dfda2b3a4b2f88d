#pragma once
// A text button in the pill look (the zoom percentage), with a second look for the blue band: no
// shape at rest, a wash while pressed, the title always in the band colour.
#include <gtkmm.h>

#include <string>

#include "app/foundation/ChromeControl.hpp"

namespace quova {

class PillButton : public ChromeControl {
 public:
  explicit PillButton(const std::string& title = "");
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  bool onBand() const { return onBand_; }
  void setOnBand(bool onBand);
  void setFont(const Pango::FontDescription& font);

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;

 private:
  Glib::RefPtr<Pango::Layout> layout() const;
  std::string title_;
  bool onBand_ = false;
  std::optional<Pango::FontDescription> font_;
};

}  // namespace quova
