#pragma once
// A pill-shaped text field (usually a short number): the pill is drawn under GTK's own text, outlined in
// the accent colour while the field is being edited.
#include <gtkmm.h>

#include <optional>

#include "app/foundation/PaneView.hpp"

namespace quova {

class PillField : public Gtk::Entry {
 public:
  static constexpr double hpad = 8;
  PillField();

  // Styles the field in place: no frame or background of its own, the system font with figures of
  // one width at `size` and `weight`.
  PillField& pill(double size = 11, Pango::Weight weight = Pango::Weight::NORMAL);

  const std::optional<ColourRef>& pillFill() const { return fill_; }
  void setPillFill(std::optional<ColourRef> fill);
  const ColourRef& pillStroke() const { return stroke_; }
  void setPillStroke(ColourRef stroke);
  // Being edited: the focus is inside the field.
  bool isEditing() const { return editing_; }
  // The outline colour it draws now.
  Colour outlineColour() const;

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;

 private:
  std::optional<ColourRef> fill_ = ColourRef(Theme::Token::surface);
  ColourRef stroke_ = Theme::Token::borderStrong;
  bool editing_ = false;
};

}  // namespace quova
