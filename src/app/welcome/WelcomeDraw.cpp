/*
 * Turns the program's own rectangles, colours and text styles into GTK snapshot nodes, and
 * supplies the hover fade and pointer watcher for self-drawn widgets. Text takes two steps:
 * layout() builds a line that size() can measure, then text() draws it where the caller decides.
 * The drawing functions keep no state between calls; only Fade does, in a block it shares weakly
 * with its animation steps.
 */
#include "app/welcome/WelcomeDraw.hpp"

#include "app/foundation/Painter.hpp"
#include "app/foundation/MotionLoop.hpp"
#include "app/foundation/Symbols.hpp"
#include "core/foundation/Theme.hpp"

namespace quova::WelcomeDraw {

GskRoundedRect rounded(const Rect& r, double radius) {
  GskRoundedRect out;
  graphene_rect_t bounds = Painter::rect(r);
  gsk_rounded_rect_init_from_rect(&out, &bounds, static_cast<float>(radius));
  return out;
}

void shadow(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& r, double radius, const Colour& c, double dy,
            double blur) {
  GskRoundedRect shape = rounded(r, radius);
  // The colour struct is copied out because the wrapper it comes from is a temporary that is gone
  // at the end of this statement.
  GdkRGBA colour = Painter::rgba(c).gobj()[0];
  gtk_snapshot_append_outset_shadow(snapshot->gobj(), &shape, &colour, 0, static_cast<float>(dy), 0,
                                    static_cast<float>(blur));
}

void verticalGradient(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& r, const Colour& from,
                      const Colour& to) {
  graphene_rect_t bounds = Painter::rect(r);
  // Both points share one x, so the colour changes only with height.
  graphene_point_t start = GRAPHENE_POINT_INIT(static_cast<float>(r.x), static_cast<float>(r.y));
  graphene_point_t end = GRAPHENE_POINT_INIT(static_cast<float>(r.x), static_cast<float>(r.maxY()));
  GskColorStop stops[2] = {{0, Painter::rgba(from).gobj()[0]}, {1, Painter::rgba(to).gobj()[0]}};
  gtk_snapshot_append_linear_gradient(snapshot->gobj(), &bounds, &start, &end, stops, 2);
}

Glib::RefPtr<Pango::Layout> layout(Gtk::Widget& widget, const std::string& text, const TextStyle& style,
                                   std::optional<double> width) {
  auto l = Painter::plainLayout(widget, text, Painter::systemFont(style.size, style.weight));
  Pango::AttrList attrs = style.tabularDigits ? Painter::tabularDigits() : Pango::AttrList();
  if (style.kerning != 0) {
    // Pango counts in units of 1/1024 point, so a kerning of 0.8 becomes 819.
    auto spacing = Pango::Attribute::create_attr_letter_spacing(static_cast<int>(style.kerning * PANGO_SCALE));
    attrs.insert(spacing);
  }
  l->set_attributes(attrs);
  // Without a width the line keeps its natural length and the style's ellipsize setting isn't
  // applied. Alignment set by a caller also needs a width to work against.
  if (width) {
    l->set_width(static_cast<int>(*width * PANGO_SCALE));
    l->set_ellipsize(style.ellipsize);
  }
  l->set_single_paragraph_mode(true);
  return l;
}

std::pair<double, double> size(const Glib::RefPtr<Pango::Layout>& layout) {
  int w = 0, h = 0;
  layout->get_size(w, h);
  return {static_cast<double>(w) / PANGO_SCALE, static_cast<double>(h) / PANGO_SCALE};
}

void text(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Glib::RefPtr<Pango::Layout>& layout, double x, double y,
          const Colour& c) {
  auto* s = snapshot->gobj();
  // A layout is appended at the snapshot's origin, so the origin is moved to the text's place. The
  // restore undoes the move; without it, everything drawn later would be shifted too.
  gtk_snapshot_save(s);
  graphene_point_t at = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y));
  gtk_snapshot_translate(s, &at);
  GdkRGBA colour = Painter::rgba(c).gobj()[0];
  gtk_snapshot_append_layout(s, layout->gobj(), &colour);
  gtk_snapshot_restore(s);
}

bool symbol(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const std::string& name, int points, double x, double midY,
            const Colour& c) {
  if (!Symbols::has(name)) return false;
  auto image = Symbols::image(name, "", points);
  Painter::tinted(snapshot, image, {x, midY - points / 2.0, static_cast<double>(points), static_cast<double>(points)},
                  c);
  return true;
}

Fade::Fade(Gtk::Widget& view) : state_(std::make_shared<State>()) { state_->view = &view; }

// A step may have the state locked, which keeps it alive past this point; clearing the pointer
// stops that step from reaching a view that is being destroyed.
Fade::~Fade() { state_->view = nullptr; }

void Fade::to(double target) {
  // Raising the number retires the steps of earlier moves. If a fade to 1 is at 0.4 when to(0) is
  // called, the new move runs from 0.4, passing 0.2 at p = 0.5, and the older steps return without
  // touching the value.
  const int generation = ++state_->generation;
  const double from = state_->value;
  std::weak_ptr<State> weak = state_;
  Motion::animate(Theme::Duration::fast, Theme::Easing::standard, [weak, generation, from, target](double p) {
    auto state = weak.lock();
    if (!state || !state->view || state->generation != generation) return;
    state->value = from + (target - from) * p;
    state->view->queue_draw();
  });
}

void pointer(Gtk::Widget& view, std::function<void(bool)> hover) {
  gtk_widget_set_cursor_from_name(view.gobj(), "pointer");
  auto motion = Gtk::EventControllerMotion::create();
  // The handlers keep copies of the callback for as long as the controller lives, so whatever it
  // captures has to last as long as the view.
  motion->signal_enter().connect([hover](double, double) { hover(true); });
  motion->signal_leave().connect([hover] { hover(false); });
  view.add_controller(motion);
}

}  // namespace quova::WelcomeDraw
