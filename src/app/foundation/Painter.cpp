/*
 * Translates the toolkit-independent shapes and colours of the core into GTK snapshot nodes, and
 * prepares fonts and text layouts to go with them. A paint list is drawn in order, so later
 * operations cover earlier ones; each goes to fill or stroke by its kind.
 */
#include "app/foundation/Painter.hpp"

#include <algorithm>

namespace quova::Painter {

Gdk::RGBA rgba(const Colour& c) { return Gdk::RGBA(c.red, c.green, c.blue, c.alpha); }

Colour colour(const Gdk::RGBA& c) { return Colour{c.get_red(), c.get_green(), c.get_blue(), c.get_alpha()}; }

void source(cairo_t* cr, const Colour& c, double alpha) {
  // A negative alpha, the default, means none was given; 0 is a real value and draws fully
  // transparent.
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, alpha >= 0 ? alpha : c.alpha);
}

graphene_rect_t rect(const Rect& r) {
  graphene_rect_t g;
  graphene_rect_init(&g, static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                     static_cast<float>(r.height));
  return g;
}

namespace {

GskRoundedRect rounded(const Rect& r, double radius) {
  GskRoundedRect rr;
  auto g = rect(r);
  // Corners cannot be rounder than half the shorter side: a radius of 20 on a 30 by 16 rectangle
  // becomes 8. An oversized radius thus gives a pill or circle, and a negative one gives square
  // corners.
  double maxRadius = std::max(0.0, std::min(r.width, r.height) / 2);
  gsk_rounded_rect_init_from_rect(&rr, &g, static_cast<float>(std::clamp(radius, 0.0, maxRadius)));
  return rr;
}

}  // namespace

void fill(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& r, double radius, const Colour& c) {
  if (r.width <= 0 || r.height <= 0) return;
  auto rr = rounded(r, radius);
  auto g = rect(r);
  GdkRGBA colour{static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                 static_cast<float>(c.alpha)};
  // The clip gives the plain colour rectangle its round corners. Every push needs its pop, or the
  // snapshot's later nodes would land inside the clip.
  gtk_snapshot_push_rounded_clip(snapshot->gobj(), &rr);
  gtk_snapshot_append_color(snapshot->gobj(), &colour, &g);
  gtk_snapshot_pop(snapshot->gobj());
}

void stroke(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& r, double radius, const Colour& c,
            double width) {
  // GTK draws a border inward from its outline, so the outline is first moved out by half the
  // width. For a rectangle starting at x = 10 and a width of 2, the border covers 9 to 11 and is
  // centred on 10.
  Rect outer = r.inset(-width / 2, -width / 2);
  if (outer.width <= 0 || outer.height <= 0) return;
  // The outer corner grows by the same half width, which keeps the middle of the stroke on the
  // asked radius.
  auto rr = rounded(outer, radius + width / 2);
  float widths[4];
  GdkRGBA colours[4];
  // GTK takes a width and a colour for each of the four sides; here they are all the same.
  for (int i = 0; i < 4; ++i) {
    widths[i] = static_cast<float>(width);
    colours[i] = GdkRGBA{static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                         static_cast<float>(c.alpha)};
  }
  gtk_snapshot_append_border(snapshot->gobj(), &rr, widths, colours);
}

void paint(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const PaintOp& op) {
  if (op.kind == PaintOp::Kind::fill) {
    fill(snapshot, op.rect, op.radius, op.colour);
  } else {
    stroke(snapshot, op.rect, op.radius, op.colour, op.lineWidth);
  }
}

void paint(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const PaintList& ops) {
  for (const auto& op : ops) paint(snapshot, op);
}

void tinted(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Glib::RefPtr<Gdk::Paintable>& paintable,
            const Rect& r, const Colour& c) {
  if (!paintable || r.width <= 0 || r.height <= 0) return;
  auto* s = snapshot->gobj();
  // Paintables draw from the origin, so the position is given by moving the snapshot; the restore
  // at the end undoes this for whatever is drawn next.
  gtk_snapshot_save(s);
  graphene_point_t at = GRAPHENE_POINT_INIT(static_cast<float>(r.x), static_cast<float>(r.y));
  gtk_snapshot_translate(s, &at);
  if (GTK_IS_SYMBOLIC_PAINTABLE(paintable->gobj())) {
    // Symbolic images (the desktop's icons and our drawn glyphs) take their colours when drawn.
    GdkRGBA colours[4];
    // Symbolic images can use four colours: foreground, error, warning and success. Setting them
    // all to one makes the image a single tint.
    for (auto& colour : colours) {
      colour = GdkRGBA{static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                       static_cast<float>(c.alpha)};
    }
    gtk_symbolic_paintable_snapshot_symbolic(GTK_SYMBOLIC_PAINTABLE(paintable->gobj()), GDK_SNAPSHOT(s), r.width,
                                             r.height, colours, 4);
  } else {
    gdk_paintable_snapshot(paintable->gobj(), GDK_SNAPSHOT(s), r.width, r.height);
  }
  gtk_snapshot_restore(s);
}

Glib::RefPtr<Pango::Layout> plainLayout(Gtk::Widget& widget, const Glib::ustring& text,
                                        const Pango::FontDescription& font) {
  auto layout = widget.create_pango_layout("");
  // set_text takes the characters literally, so "<" or "&" in a user's text is shown and not
  // parsed.
  layout->set_text(text);
  layout->set_font_description(font);
  return layout;
}

Pango::FontDescription systemFont(double size, Pango::Weight weight) {
  Pango::FontDescription font;
  if (auto settings = Gtk::Settings::get_default()) {
    Glib::ustring name = settings->property_gtk_font_name().get_value();
    if (!name.empty()) font = Pango::FontDescription(name);
  }
  // Covers both missing settings and a font name without a family.
  if (font.get_family().empty()) font.set_family("Sans");
  // Overrides the size that came with the desktop's font name. Pango counts in units of 1/1024, so
  // 13 pixels are passed as 13312.
  font.set_absolute_size(size * PANGO_SCALE);
  font.set_weight(weight);
  return font;
}

Pango::AttrList tabularDigits() {
  Pango::AttrList list;
  // "tnum" is the OpenType feature for tabular figures; a font without it keeps its usual digits.
  auto attr = Pango::Attribute::create_attr_font_features("tnum=1");
  list.insert(attr);
  return list;
}

}  // namespace quova::Painter
