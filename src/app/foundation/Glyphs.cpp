/*
 * Makes small images that are drawn by a callback and take the colour of the control showing them.
 * A GObject type registered by hand implements GdkPaintable and GtkSymbolicPaintable; both
 * snapshot entries end in glyphDraw, which opens a cairo node, sets the colour and runs the stored
 * callback. The public functions wrap a drawing lambda through drawn, except icon, which asks the
 * desktop's theme instead.
 */
#include "app/foundation/Glyphs.hpp"

#include <cmath>

namespace quova::Glyphs {

namespace {

// A paintable drawn with cairo that is also symbolic: it takes the colour it is drawn in, like the
// desktop's symbolic icons.
struct QuovaGlyph {
  // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
  // parent.
  GObject parent;
  int width;
  int height;
  Draw* draw;
};
struct QuovaGlyphClass {
  GObjectClass parent;
};

// The one place where a glyph is painted. The colour is set before the callback runs, so a
// callback needs to give shapes and line widths but no colour.
void glyphDraw(QuovaGlyph* self, GdkSnapshot* snapshot, double width, double height, const GdkRGBA& colour) {
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, 0, 0, static_cast<float>(width), static_cast<float>(height));
  cairo_t* cr = gtk_snapshot_append_cairo(GTK_SNAPSHOT(snapshot), &bounds);
  // The snapshot hands over a reference to the cairo context; passing true lets the wrapper own it
  // and release it, which finishes the drawing.
  auto context = Cairo::make_refptr_for_instance<Cairo::Context>(new Cairo::Context(cr, true));
  context->set_source_rgba(colour.red, colour.green, colour.blue, colour.alpha);
  (*self->draw)(context, width, height);
}

GType quovaGlyphType();

QuovaGlyph* asGlyph(gpointer p) { return G_TYPE_CHECK_INSTANCE_CAST(p, quovaGlyphType(), QuovaGlyph); }

void glyphSnapshot(GdkPaintable* paintable, GdkSnapshot* snapshot, double width, double height) {
  GdkRGBA black{0, 0, 0, 1};
  glyphDraw(asGlyph(paintable), snapshot, width, height, black);
}

void glyphSnapshotSymbolic(GtkSymbolicPaintable* paintable, GdkSnapshot* snapshot, double width, double height,
                           const GdkRGBA* colours, gsize count) {
  GdkRGBA black{0, 0, 0, 1};
  // The first colour of a symbolic paintable is the foreground; the rest are not used here. An
  // empty list falls back to black.
  glyphDraw(asGlyph(paintable), snapshot, width, height, count > 0 ? colours[0] : black);
}

int glyphWidth(GdkPaintable* paintable) { return asGlyph(paintable)->width; }
int glyphHeight(GdkPaintable* paintable) { return asGlyph(paintable)->height; }
GdkPaintableFlags glyphFlags(GdkPaintable*) {
  // Size and contents are set before drawn returns the glyph, so GTK may keep what it has
  // rendered.
  return static_cast<GdkPaintableFlags>(GDK_PAINTABLE_STATIC_SIZE | GDK_PAINTABLE_STATIC_CONTENTS);
}

void glyphPaintableInit(gpointer g, gpointer) {
  auto* iface = static_cast<GdkPaintableInterface*>(g);
  iface->snapshot = glyphSnapshot;
  iface->get_intrinsic_width = glyphWidth;
  iface->get_intrinsic_height = glyphHeight;
  iface->get_flags = glyphFlags;
}

void glyphSymbolicInit(gpointer g, gpointer) {
  static_cast<GtkSymbolicPaintableInterface*>(g)->snapshot_symbolic = glyphSnapshotSymbolic;
}

void glyphFinalize(GObject* object) {
  // The callback was allocated with new in drawn, and GObject knows nothing of it, so it has to be
  // deleted before the parent's finalize ends the instance.
  delete asGlyph(object)->draw;
  G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

GType quovaGlyphType() {
  // A GType name can be registered once per process; the static initialiser runs on the first call
  // and later calls reuse the result.
  static GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(QuovaGlyphClass);
    // Instances come from GObject's allocator zeroed, with no C++ constructor run, so draw is a
    // plain pointer and finalize is the place that cleans up.
    info.class_init = [](gpointer klass, gpointer) { G_OBJECT_CLASS(klass)->finalize = glyphFinalize; };
    info.instance_size = sizeof(QuovaGlyph);
    GType t = g_type_register_static(G_TYPE_OBJECT, "QuovaGlyph", &info, GTypeFlags(0));
    GInterfaceInfo paintable{glyphPaintableInit, nullptr, nullptr};
    g_type_add_interface_static(t, GDK_TYPE_PAINTABLE, &paintable);
    GInterfaceInfo symbolic{glyphSymbolicInit, nullptr, nullptr};
    g_type_add_interface_static(t, GTK_TYPE_SYMBOLIC_PAINTABLE, &symbolic);
    return t;
  }();
  return type;
}

void chevron(const Cairo::RefPtr<Cairo::Context>& cr, double cx, double cy, double halfWidth, double rise, double line) {
  cr->set_line_width(line);
  cr->set_line_cap(Cairo::Context::LineCap::ROUND);
  cr->set_line_join(Cairo::Context::LineJoin::ROUND);
  // The tip lies half the rise below cy and the ends half above it, so the mark is centred on (cx,
  // cy) and points down.
  cr->move_to(cx - halfWidth, cy - rise / 2);
  cr->line_to(cx, cy + rise / 2);
  cr->line_to(cx + halfWidth, cy - rise / 2);
  cr->stroke();
}

}  // namespace

Glib::RefPtr<Gdk::Paintable> drawn(int width, int height, Draw draw) {
  auto* glyph = asGlyph(g_object_new(quovaGlyphType(), nullptr));
  glyph->width = width;
  glyph->height = height;
  glyph->draw = new Draw(std::move(draw));
  return Glib::wrap(GDK_PAINTABLE(glyph));
}

Glib::RefPtr<Gdk::Paintable> moon(bool filled, int size) {
  return drawn(size, size, [filled](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    // At size 10 the radius is 5 - 0.75 = 4.25. The margin of 0.75 holds the outer half of the 1.2
    // wide outline, 0.6, inside the image.
    double r = std::min(w, h) / 2 - 0.75;
    double cx = w / 2;
    double cy = h / 2;
    // A crescent: the disc less a disc shifted up and to the right.
    cr->begin_new_path();
    cr->arc(cx, cy, r, 0, 2 * M_PI);
    cr->close_path();
    cr->arc_negative(cx + r * 0.55, cy - r * 0.45, r * 0.78, 2 * M_PI, 0);
    cr->close_path();
    // With the even-odd rule the area covered by both circles counts as outside and stays empty.
    cr->set_fill_rule(Cairo::Context::FillRule::EVEN_ODD);
    if (filled) {
      cr->fill();
    } else {
      cr->set_line_width(1.2);
      cr->stroke();
    }
  });
}

Glib::RefPtr<Gdk::Paintable> chevronUpDown(int size) {
  // Integer arithmetic: size 8 gives 8 * 5 / 8 + 1 = 6 wide, and the height below becomes 11. Very
  // small sizes stop at 5 wide.
  int width = std::max(5, size * 5 / 8 + 1);
  return drawn(width, size + 3, [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    // The inset of 0.9 leaves room for half the 1.4 line and its round caps, so the ends are not
    // cut off.
    double hw = w / 2 - 0.9;
    cr->save();
    cr->translate(0, 0);
    // Up chevron (pointing up) and down chevron (pointing down).
    cr->set_line_width(1.4);
    cr->set_line_cap(Cairo::Context::LineCap::ROUND);
    cr->set_line_join(Cairo::Context::LineJoin::ROUND);
    cr->move_to(w / 2 - hw, h * 0.38);
    cr->line_to(w / 2, h * 0.14);
    cr->line_to(w / 2 + hw, h * 0.38);
    cr->stroke();
    cr->restore();
    // At height 11 this one runs from 6.82 down to 9.46, while the upper one runs from 4.18 up to
    // 1.54, which leaves a gap between them.
    chevron(cr, w / 2, h * 0.74, hw, h * 0.24, 1.4);
  });
}

Glib::RefPtr<Gdk::Paintable> chevronDown(int size) {
  return drawn(size, size, [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    chevron(cr, w / 2, h / 2, w / 2 - 1.2, h * 0.36, 1.4);
  });
}

Glib::RefPtr<Gdk::Paintable> chevronRight(int size) {
  return drawn(size, size, [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    // The down chevron turned a quarter to point right.
    cr->translate(w / 2, h / 2);
    // Cairo's y axis points down, so a turn of minus 90 degrees takes the downward tip (0, 1) to
    // (1, 0), the right. Width and height swap roles in the next call for the same reason.
    cr->rotate(-M_PI / 2);
    chevron(cr, 0, 0, h / 2 - 1.2, w * 0.36, 1.4);
  });
}

Glib::RefPtr<Gdk::Paintable> icon(const Glib::ustring& name, int size) {
  auto display = Gdk::Display::get_default();
  if (!display) return nullptr;
  auto theme = Gtk::IconTheme::get_for_display(display);
  if (!theme->has_icon(name)) return nullptr;
  return theme->lookup_icon(name, size, 1, Gtk::TextDirection::NONE, Gtk::IconLookupFlags::FORCE_SYMBOLIC);
}

}  // namespace quova::Glyphs
