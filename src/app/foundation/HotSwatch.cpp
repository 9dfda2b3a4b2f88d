/*
 * Shows one colour as a button whose appearance is computed afresh for each drawing from its size,
 * colour, selection and focus. Changing the selection therefore needs just a redraw and a new
 * accessible value; no picture is kept that could go stale.
 */
#include "app/foundation/HotSwatch.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/Tooltip.hpp"

namespace quova {

HotSwatch::HotSwatch(std::string hex, const std::string& name, double size)
    : Glib::ObjectBase("QuovaHotSwatch"), ChromeControl(GTK_ACCESSIBLE_ROLE_BUTTON), hex_(std::move(hex)), size_(size) {
  setTooltipText(*this, name);
  axLabel(*this, name + " swatch, click for stroke, Alt-click for fill");
  axHelp(*this, "Sets the stroke colour; with Alt, the fill colour");
  set_size_request(static_cast<int>(size), static_cast<int>(size));
}

void HotSwatch::setSelected(bool selected) {
  // An unchanged state returns early, so assistive technologies are not told the same thing again.
  if (selected == selected_) return;
  selected_ = selected;
  queue_draw();
  // Passes no value when deselected, rather than a text saying so.
  axValue(*this, selected ? std::optional<AxValue>(std::string("current stroke colour")) : std::nullopt);
}

SwatchLook HotSwatch::look() const {
  return SwatchLook::of({.bounds = {0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())},
                         .hex = hex_,
                         .selected = selected_,
                         .focused = showsFocusRing()});
}

void HotSwatch::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) { Painter::paint(snapshot, look().ops); }

void HotSwatch::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                              int& naturalBaseline) const {
  // Minimum and natural are equal in both directions, so the swatch asks for a square, 18 by 18 by
  // default.
  minimum = natural = static_cast<int>(size_);
  // In GTK -1 means that the widget has no baseline.
  minimumBaseline = naturalBaseline = -1;
}

}  // namespace quova
