#pragma once
// Paints the shapes of the self-drawn controls (fills and centred strokes of rounded rectangles and
// ovals) and turns theme colours into GDK colours.
#include <gtkmm.h>

#include "core/foundation/Colour.hpp"
#include "core/ui/Paint.hpp"

namespace quova::Painter {

Gdk::RGBA rgba(const Colour& c);
Colour colour(const Gdk::RGBA& c);
// Sets `cr`'s source to `c`, at `alpha` when one is given (0…1), else at the colour's own alpha.
void source(cairo_t* cr, const Colour& c, double alpha = -1);
graphene_rect_t rect(const Rect& r);

void fill(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& r, double radius, const Colour& c);
// A stroke of `width` centred on the outline of the rounded rectangle.
void stroke(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& r, double radius, const Colour& c,
            double width);
void paint(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const PaintOp& op);
void paint(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const PaintList& ops);

// Draws `paintable` at `r` as a template image in colour `c` (symbolic paintables: the desktop's icons
// and the drawn glyphs); any other paintable is drawn as it is.
void tinted(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Glib::RefPtr<Gdk::Paintable>& paintable,
            const Rect& r, const Colour& c);

// A Pango layout of plain text (never markup) in the given font.
Glib::RefPtr<Pango::Layout> plainLayout(Gtk::Widget& widget, const Glib::ustring& text,
                                        const Pango::FontDescription& font);
// The system font at an absolute size in pixels and a weight; `tabularDigits` asks for figures of one width.
Pango::FontDescription systemFont(double size, Pango::Weight weight = Pango::Weight::NORMAL);
// Attributes that give text figures of equal width.
Pango::AttrList tabularDigits();

}  // namespace quova::Painter
