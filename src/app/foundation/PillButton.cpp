/*
 * Draws a text button in two looks, chosen by onBand_: a filled and outlined pill, or bare text
 * that gains a wash while pressed. Measuring and drawing both build their text through layout(),
 * so the size asked for and the text painted come from the same font rules. The setters only store
 * state and queue a pass, which reads that state afresh.
 */
#include "app/foundation/PillButton.hpp"

#include <cmath>

#include "app/foundation/FormRules.hpp"
#include "app/foundation/Painter.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

PillButton::PillButton(const std::string& title)
    : Glib::ObjectBase("QuovaPillButton"), ChromeControl(GTK_ACCESSIBLE_ROLE_BUTTON), title_(title) {}

void PillButton::setTitle(const std::string& title) {
  title_ = title;
  queue_resize();
}

void PillButton::setOnBand(bool onBand) {
  onBand_ = onBand;
  queue_draw();
}

void PillButton::setFont(const Pango::FontDescription& font) {
  font_ = font;
  queue_resize();
}

// The band look has its own semibold font and ignores font_; off the band font_ wins over the
// medium default. The const_cast is there because create_pango_layout is not const.
Glib::RefPtr<Pango::Layout> PillButton::layout() const {
  auto l = const_cast<PillButton*>(this)->create_pango_layout("");
  l->set_text(title_);
  if (onBand_) {
    l->set_font_description(Painter::systemFont(11, Pango::Weight::SEMIBOLD));
  } else {
    l->set_font_description(font_.value_or(Painter::systemFont(11, Pango::Weight::MEDIUM)));
  }
  auto digits = Painter::tabularDigits();
  // Figures of one width keep a changing number from shifting; a font from setFont is used without
  // them, except on the band.
  if (onBand_ || !font_) l->set_attributes(digits);
  return l;
}

void PillButton::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  auto l = layout();
  int w = 0, h = 0;
  l->get_pixel_size(w, h);
  double x = bounds.midX() - w * 0.5;
  double y = bounds.midY() - h * 0.5;
  Colour colour;
  if (onBand_) {
    if (isHighlighted()) {
      Painter::fill(snapshot, bounds.inset(0, 1), Theme::Radius::md, Theme::barForeground().withAlpha(0.19));
    }
    // Centring can land on half a pixel: a 61-wide button with 40-wide text gives 10.5, rounded
    // here to 11.
    x = std::round(x);
    y = std::round(y);
    colour = Theme::barForeground();
  } else {
    // At a height of 22 the inset leaves 21, so the radius is 10.5 and the ends are half circles.
    Rect r = bounds.inset(0.5, 0.5);
    Painter::fill(snapshot, r, r.height / 2, isHighlighted() ? Theme::border() : Theme::surface());
    Painter::stroke(snapshot, r, r.height / 2, Theme::border(), 1);
    colour = Theme::text();
  }
  snapshot->save();
  graphene_point_t at = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y));
  gtk_snapshot_translate(snapshot->gobj(), &at);
  snapshot->append_layout(l, Painter::rgba(colour));
  snapshot->restore();
  if (showsFocusRing()) {
    Painter::stroke(snapshot, bounds.inset(1, 1), Theme::Radius::md, onBand_ ? Theme::barForeground() : Theme::accent(), 2);
  }
}

void PillButton::measure_vfunc(Gtk::Orientation o, int, int& min, int& nat, int& mb, int& nb) const {
  int w = 0, h = 0;
  layout()->get_pixel_size(w, h);
  mb = nb = -1;
  if (o == Gtk::Orientation::HORIZONTAL) {
    min = nat = w + 16;
  } else {
    // Text 15 high gives 19, which the floor lifts to 22.
    min = nat = std::max(h + 4, 22);
  }
  FormRules::clamp(*this, o, min, nat);
}

}  // namespace quova
