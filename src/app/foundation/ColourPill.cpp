/*
 * Draws a pill filled with a colour and lends one process-wide colour dialog to whichever pill was
 * activated last. A click toggles between activate and deactivate; activating takes the dialog
 * from the previous pill and loads it with the recent colours and the pill's own. An OK response
 * goes to the pill connected at that moment, which stores the colour and then emits its signal.
 * Every response ends the connection, while the dialog stays for the next use.
 */
#include "app/foundation/ColourPill.hpp"

#include "app/foundation/Painter.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Theme.hpp"
#include "core/ui/Pill.hpp"

namespace quova {

namespace {

// The one colour chooser of the process and the well it serves.
struct SharedChooser {
  // Created on the first activation and reused afterwards.
  Gtk::ColorChooserDialog* dialog = nullptr;
  // Not owned; null while no pill is connected.
  ColourPill* well = nullptr;
};

SharedChooser& shared() {
  static SharedChooser s;
  return s;
}

}  // namespace

ColourPill::ColourPill() : Glib::ObjectBase("QuovaColourPill"), ChromeControl(GTK_ACCESSIBLE_ROLE_BUTTON) {
  setTooltipText(*this, "Colour");
  signalClicked().connect([this](Gdk::ModifierType) {
    if (active_) {
      deactivate();
    } else {
      activate(true);
    }
  });
}

ColourPill::~ColourPill() {
  // The dialog outlives the pill, so the pointer is cleared before the pill goes and a later
  // response finds no well. A dialog serving another pill is left alone.
  if (shared().well == this) {
    shared().well = nullptr;
    if (shared().dialog) shared().dialog->hide();
  }
}

// Repaints but emits nothing; only a choice in the dialog emits the change signal.
void ColourPill::setColour(const Colour& colour) {
  colour_ = colour;
  queue_draw();
}

void ColourPill::setEnabled(bool enabled) {
  set_sensitive(enabled);
  queue_draw();
}

void ColourPill::activate(bool) {
  auto& s = shared();
  // The previous pill hides the dialog as it lets go; present() below shows it again for this one.
  if (s.well && s.well != this) s.well->deactivate();
  if (!s.dialog) {
    s.dialog = new Gtk::ColorChooserDialog("Colours");
    s.dialog->set_hide_on_close(true);
    s.dialog->set_modal(false);
    // Connected once for all pills, so it captures none and looks up the current well on each
    // response.
    s.dialog->signal_response().connect([](int response) {
      auto& sh = shared();
      if (response == Gtk::ResponseType::OK && sh.well) {
        auto rgba = sh.dialog->get_rgba();
        Colour c{rgba.get_red(), rgba.get_green(), rgba.get_blue(), rgba.get_alpha()};
        // Stored before the signal, so a listener that reads colour() gets the new value.
        sh.well->setColour(c);
        sh.well->changed_.emit(c);
      }
      sh.dialog->hide();
      if (sh.well) sh.well->deactivate();
    });
  }
  s.well = this;
  active_ = true;
  // The colours most recently applied as a stroke, offered first, as one row.
  std::vector<GdkRGBA> recent;
  for (const auto& text : Settings::recentColors())
    if (auto c = Colour::fromHex(text)) recent.push_back(*Painter::rgba(*c).gobj());
  auto* chooser = GTK_COLOR_CHOOSER(s.dialog->gobj());
  // A null palette removes those added before; without it each activation would add another row.
  gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, 0, 0, nullptr);
  if (!recent.empty())
    gtk_color_chooser_add_palette(chooser, GTK_ORIENTATION_HORIZONTAL, static_cast<int>(recent.size()),
                                  static_cast<int>(recent.size()), recent.data());
  s.dialog->set_use_alpha(true);
  s.dialog->set_rgba(Painter::rgba(colour_));
  if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) s.dialog->set_transient_for(*window);
  s.dialog->present();
  queue_draw();
}

void ColourPill::deactivate() {
  auto& s = shared();
  // Only the connected pill may hide the dialog; on any other this just resets its own flag.
  if (s.well == this) {
    s.well = nullptr;
    if (s.dialog && s.dialog->get_visible()) s.dialog->hide();
  }
  active_ = false;
  queue_draw();
}

void ColourPill::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  bool dim = !is_sensitive();
  if (dim) snapshot->push_opacity(0.45);
  // The theme surface goes under the colour, so a translucent colour blends with it. All three
  // layers share the dimming of a disabled pill.
  Painter::paint(snapshot, Pill::fillOp(bounds, Theme::surface()));
  Painter::paint(snapshot, Pill::fillOp(bounds, colour_));
  Painter::paint(snapshot, Pill::strokeOp(bounds, active_));
  if (dim) snapshot->pop();
  if (showsFocusRing()) {
    // The negative inset puts the ring outside the pill: 36 by 22 gives a ring of 40 by 26.
    auto s = Pill::shape(bounds.inset(-2, -2));
    Painter::stroke(snapshot, s.rect, s.radius, Theme::accent().withAlpha(0.6), 2);
  }
}

void ColourPill::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                               int& naturalBaseline) const {
  minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? width : height;
  minimumBaseline = naturalBaseline = -1;
}

}  // namespace quova
