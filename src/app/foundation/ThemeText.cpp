/*
 * Builds the caption style as upper-cased plain text plus Pango attributes, and puts it on labels.
 * The attributes carry a resolved colour, so a captioned label registers an appearance observer
 * that rebuilds them; the observer's record hangs on the label's GObject and goes when the label
 * does.
 */
#include "app/foundation/ThemeText.hpp"

#include "app/foundation/Painter.hpp"

namespace quova::ThemeText {

Glib::ustring captionText(std::string_view text) { return Glib::ustring(std::string(text)).uppercase(); }

Pango::AttrList captionAttributes(const Colour& colour) {
  Pango::AttrList list;
  // Pango counts in units of 1/PANGO_SCALE (1/1024), and an absolute size is not scaled by the
  // screen's resolution: 10 px becomes 10240.
  auto size = Pango::Attribute::create_attr_size_absolute(static_cast<int>(Theme::Caption::size * PANGO_SCALE));
  list.insert(size);
  auto weight = Pango::Attribute::create_attr_weight(static_cast<Pango::Weight>(Theme::Caption::weight));
  list.insert(weight);
  auto kerning = Pango::Attribute::create_attr_letter_spacing(static_cast<int>(Theme::Caption::kerning * PANGO_SCALE));
  list.insert(kerning);
  // Maps 0..1 to Pango's 0..65535, rounding to nearest: 0.5 gives 32768.
  auto to16 = [](double v) { return static_cast<guint16>(v * 65535 + 0.5); };
  auto fg = Pango::Attribute::create_attr_foreground(to16(colour.red), to16(colour.green), to16(colour.blue));
  list.insert(fg);
  auto alpha = Pango::Attribute::create_attr_foreground_alpha(to16(colour.alpha));
  list.insert(alpha);
  return list;
}

namespace {

// A caption label's colour, kept so the caption follows the appearance; freed with the label.
struct CaptionColour {
  Theme::Token token;
  int observer = 0;
};

}  // namespace

void setCaption(Gtk::Label& label, std::string_view text, Theme::Token colour) {
  label.set_use_markup(false);
  label.set_text(captionText(text));
  auto attributes = captionAttributes(Theme::colour(colour));
  label.set_attributes(attributes);
  auto* data = static_cast<CaptionColour*>(g_object_get_data(G_OBJECT(label.gobj()), "quova-caption"));
  // A label that already has its record only gets a new token in it, so repeated calls never add a
  // second observer.
  if (data) {
    data->token = colour;
    return;
  }
  data = new CaptionColour{colour};
  GtkLabel* raw = label.gobj();
  data->observer = Theme::addAppearanceObserver([raw, data] {
    auto* wrapper = Glib::wrap(raw);
    auto attributes = captionAttributes(Theme::colour(data->token));
    wrapper->set_attributes(attributes);
  });
  // The destroy notify takes the observer away with the label, as the observer holds a raw pointer
  // to it.
  g_object_set_data_full(G_OBJECT(raw), "quova-caption", data, [](gpointer p) {
    auto* d = static_cast<CaptionColour*>(p);
    Theme::removeAppearanceObserver(d->observer);
    delete d;
  });
}

}  // namespace quova::ThemeText
