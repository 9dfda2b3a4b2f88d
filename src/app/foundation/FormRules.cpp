/*
 * Keeps the size rules of a widget on the widget itself, as doubles stored as GObject data, so no
 * separate table has to follow its lifetime. Pinning stores the exact length and also puts it,
 * rounded, into GTK's size request; clamp later reads the stored length back while a control is
 * being measured.
 */
#include "app/foundation/FormRules.hpp"

#include <cmath>

namespace quova::FormRules {

namespace {

std::optional<double> read(const Gtk::Widget& widget, const char* key) {
  auto* value = static_cast<double*>(g_object_get_data(G_OBJECT(const_cast<GtkWidget*>(widget.gobj())), key));
  if (!value) return std::nullopt;
  return *value;
}

void write(Gtk::Widget& widget, const char* key, double v) {
  // Storing under a key that is already set runs the deleter on the old double, so pinning again
  // does not leak.
  g_object_set_data_full(G_OBJECT(widget.gobj()), key, new double(v), [](gpointer p) { delete static_cast<double*>(p); });
}

}  // namespace

std::optional<double> width(const Gtk::Widget& widget) { return read(widget, "form.w"); }
std::optional<double> height(const Gtk::Widget& widget) { return read(widget, "form.h"); }

void pinWidth(Gtk::Widget& widget, double w) {
  write(widget, "form.w", w);
  int h = -1;
  int oldW = -1;
  // Reads the current request first so that the height survives: set_size_request replaces both
  // lengths at once.
  widget.get_size_request(oldW, h);
  widget.set_size_request(static_cast<int>(std::lround(w)), h);
  // GTK's text controls ask for room for many characters; let the pinned width decide.
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&widget)) {
    entry->set_width_chars(1);
    entry->set_max_width_chars(1);
  } else if (auto* spin = dynamic_cast<Gtk::SpinButton*>(&widget)) {
    spin->set_width_chars(1);
  } else if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) {
    // A wrapping label can break its lines to fit; one that does not wrap needs the ellipsis to
    // shrink below its text.
    if (!label->get_wrap()) label->set_ellipsize(Pango::EllipsizeMode::END);
    label->set_max_width_chars(1);
  }
  widget.queue_resize();
}

void pinHeight(Gtk::Widget& widget, double h) {
  write(widget, "form.h", h);
  int w = -1;
  int oldH = -1;
  widget.get_size_request(w, oldH);
  widget.set_size_request(w, static_cast<int>(std::lround(h)));
  widget.queue_resize();
}

void clamp(const Gtk::Widget& widget, Gtk::Orientation orientation, int& minimum, int& natural) {
  auto pinned = orientation == Gtk::Orientation::HORIZONTAL ? width(widget) : height(widget);
  // Without a pin both values stay as measured. A pin of 120.6 gives 121 for both.
  if (pinned) minimum = natural = static_cast<int>(std::lround(*pinned));
}

}  // namespace quova::FormRules
