#pragma once
// The size rules the form kit puts on a control: one pinned width ("form.w") and one pinned height
// ("form.h") at most. Pinning again replaces the earlier rule, so the last call wins. Controls drawn by
// the application honour a pinned width exactly; GTK's own controls get it as their size request.
#include <gtkmm.h>

#include <optional>

namespace quova::FormRules {

std::optional<double> width(const Gtk::Widget& widget);
std::optional<double> height(const Gtk::Widget& widget);
void pinWidth(Gtk::Widget& widget, double width);
void pinHeight(Gtk::Widget& widget, double height);
// Applies pinned sizes to a measured size: a pinned length is both minimum and natural.
void clamp(const Gtk::Widget& widget, Gtk::Orientation orientation, int& minimum, int& natural);

}  // namespace quova::FormRules
