/*
 * Paints the welcome window's backgrounds and panels, and handles file drops and Tab movement for
 * the window as a whole. The root view owns the drop target: it filters the dragged files, lights
 * the drop zone through its Fade, and passes accepted paths to onDrop from an idle callback after
 * the drop has ended. The drop zone itself only draws. Containers paint their own background first
 * and then let Gtk::Fixed draw the children over it.
 */
#include "app/welcome/WelcomeSurfaces.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/foundation/Painter.hpp"
#include "core/devtools/AXAudit.hpp"
#include "core/foundation/Theme.hpp"
#include "core/welcome/WelcomeDrop.hpp"
#include "core/welcome/WelcomeShapes.hpp"

namespace quova {

namespace {

Rect welcomeBounds(const Gtk::Widget& view) {
  return {0, 0, static_cast<double>(view.get_width()), static_cast<double>(view.get_height())};
}

// The caller owns the returned context and must destroy it when its drawing is done. Drawing is
// limited to the given rectangle.
cairo_t* welcomeCairo(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& r) {
  graphene_rect_t bounds = Painter::rect(r);
  return gtk_snapshot_append_cairo(snapshot->gobj(), &bounds);
}

// Four quarter arcs run clockwise from the top right, and cairo joins each to the next with a
// straight edge. The radius must not exceed half the shorter side, or the arcs overlap.
void welcomeRoundedPath(cairo_t* cr, const Rect& r, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.x + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.x + radius, r.y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

}  // namespace

// The zone isn't a target for pointer events; the drop is taken by the root view around it.
DropZoneView::DropZoneView() : Glib::ObjectBase("QuovaDropZoneView") { set_can_target(false); }

void DropZoneView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect bounds = welcomeBounds(*this);
  const double W = bounds.width;
  // One amount from 0 (at rest) to 1 (files over the window) drives the tint, the outline, the
  // icon's colour and height, and the title's colour, so they all move together.
  const double a = lit_.value();
  const Rect shape = bounds.inset(1, 1);
  Painter::fill(snapshot, shape, Theme::Radius::lg, Theme::surface().withAlpha(0.35));
  if (a > 0) Painter::fill(snapshot, shape, Theme::Radius::lg, Theme::accentTint().withAlpha(a));
  const Colour outline = Theme::borderStrong().blended(Theme::accent(), a);
  cairo_t* cr = welcomeCairo(snapshot, bounds);
  welcomeRoundedPath(cr, shape, Theme::Radius::lg);
  Painter::source(cr, outline);
  cairo_set_line_width(cr, 1.2);
  // Dashes of 5 with gaps of 4, measured along the path from its start.
  const double dashes[] = {5, 4};
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_stroke(cr);
  cairo_destroy(cr);
  const Colour icon = Theme::textFaint().blended(Theme::accent(), a);
  const int iconSize = 24;
  WelcomeDraw::symbol(snapshot, "arrow.down.doc", iconSize, (W - iconSize) / 2,
                      WelcomeShapes::dropIconTop(a) + iconSize / 2.0, icon);
  WelcomeDraw::TextStyle title{12, Pango::Weight::MEDIUM,
                               WelcomeShapes::dropTitleLit(a) ? Theme::accent() : Theme::textMuted()};
  title.ellipsize = Pango::EllipsizeMode::END;
  // The layout is 16 narrower than the zone and drawn at x = 8, which leaves 8 on each side.
  // Centring works within that width, so the x passed to text() stays 8 however long the words
  // are.
  auto t = WelcomeDraw::layout(*this, "Drop a PDF or a folder here", title, W - 16);
  t->set_alignment(Pango::Alignment::CENTER);
  WelcomeDraw::text(snapshot, t, 8, 56, title.colour);
  WelcomeDraw::TextStyle sub{10.5, Pango::Weight::NORMAL, Theme::textFaint()};
  sub.ellipsize = Pango::EllipsizeMode::END;
  auto s = WelcomeDraw::layout(*this, "A folder opens as a set", sub, W - 16);
  s->set_alignment(Pango::Alignment::CENTER);
  WelcomeDraw::text(snapshot, s, 8, 74, sub.colour);
}

WelcomeRootView::WelcomeRootView()
    : Glib::ObjectBase("QuovaWelcomeRootView"), self_(std::make_shared<WelcomeRootView*>(this)) {
  // The class is this view's own (gtkmm derives one for it), so its focus step is this view's alone.
  GTK_WIDGET_GET_CLASS(gobj())->focus = &WelcomeRootView::focusStep;
  target_ = Gtk::DropTarget::create(GDK_TYPE_FILE_LIST, Gdk::DragAction::COPY);
  // Preloading has the files read while the drag is still over the window. Without it the value
  // would not be there until the drop, and the checks below could not tell which drags to refuse.
  target_->set_preload(true);
  target_->signal_enter().connect(
      [this](double, double) -> Gdk::DragAction {
        const GValue* value = gtk_drop_target_get_value(target_->gobj());
        // The files arrive after the drag enters; until then the copy is offered and the answer comes
        // when they are read.
        if (!value) return Gdk::DragAction::COPY;
        Glib::ValueBase v;
        v.init(value);
        const bool any = !accepted(v).empty();
        light(any);
        return any ? Gdk::DragAction::COPY : Gdk::DragAction(0);
      },
      false);
  // The action is answered again on each movement, so this handler has to repeat the check made on
  // entering; otherwise a refused drag could be offered as a copy once the pointer moved.
  target_->signal_motion().connect(
      [this](double, double) -> Gdk::DragAction {
        const GValue* value = gtk_drop_target_get_value(target_->gobj());
        if (!value) return Gdk::DragAction::COPY;
        Glib::ValueBase v;
        v.init(value);
        return accepted(v).empty() ? Gdk::DragAction(0) : Gdk::DragAction::COPY;
      },
      false);
  // This fires when the files arrive and again when the value is cleared, which is the null case.
  // A drag with nothing usable is rejected outright, so the target takes no further interest in
  // it.
  target_->connect_property_changed("value", [this] {
    const GValue* value = gtk_drop_target_get_value(target_->gobj());
    if (!value) return;
    Glib::ValueBase v;
    v.init(value);
    if (accepted(v).empty()) {
      light(false);
      target_->reject();
    } else {
      light(true);
    }
  });
  target_->signal_leave().connect([this] { light(false); });
  target_->signal_drop().connect(
      [this](const Glib::ValueBase& value, double, double) {
        light(false);
        auto items = accepted(value);
        if (items.empty()) return false;
        // Opening waits for an idle turn, so the drop is finished before onDrop runs. The view may
        // be destroyed in the meantime, hence the weak handle; onDrop is also looked up at that
        // moment, not when the files were dropped.
        std::weak_ptr<WelcomeRootView*> weak = self_;
        Glib::signal_idle().connect_once([weak, items] {
          auto strong = weak.lock();
          if (strong && (*strong)->onDrop) (*strong)->onDrop(items);
        });
        return true;
      },
      false);
  add_controller(target_);
}

// Letting go of the handle first makes a pending idle callback find nothing and do nothing.
WelcomeRootView::~WelcomeRootView() { self_.reset(); }

std::vector<std::string> WelcomeRootView::accepted(const Glib::ValueBase& value) const {
  std::vector<std::string> paths;
  const GValue* g = value.gobj();
  if (!G_VALUE_HOLDS(g, GDK_TYPE_FILE_LIST)) return paths;
  auto* list = static_cast<GdkFileList*>(g_value_get_boxed(g));
  if (!list) return paths;
  GSList* files = gdk_file_list_get_files(list);
  for (GSList* l = files; l; l = l->next) {
    // A file without a local path, such as some remote locations, gives null here and is skipped.
    if (char* path = g_file_get_path(G_FILE(l->data))) {
      paths.emplace_back(path);
      g_free(path);
    }
  }
  // Only the list's links are freed; the files still belong to the boxed value.
  g_slist_free(files);
  return WelcomeDrop::accepted(paths);
}

void WelcomeRootView::light(bool on) {
  if (dropZone_) dropZone_->setActive(on);
}

namespace {
// The places Tab stops at within `widget`: each shown, sensitive control that takes the focus, the
// recent files' cards each on its own; a control that takes the focus and holds none that does (a
// list with nothing in it) is one place.
void tabStops(GtkWidget* widget, std::vector<GtkWidget*>& out) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
    // A hidden, unmapped, insensitive or unfocusable child is skipped with everything inside it.
    if (!gtk_widget_get_visible(child) || !gtk_widget_get_mapped(child) || !gtk_widget_is_sensitive(child) ||
        !gtk_widget_get_can_focus(child))
      continue;
    // Comparing the count before and after tells whether anything inside the child became a stop.
    // A list with three focusable cards adds three stops and not itself, while an empty focusable
    // list adds itself. So no stop ever lies inside another.
    const std::size_t before = out.size();
    tabStops(child, out);
    if (out.size() == before && gtk_widget_get_focusable(child)) out.push_back(child);
  }
}
}  // namespace

// Replaces GTK's Tab order with one worked out from where the stops lie on screen. It is computed
// anew at each key press, so it follows cards that have been added, removed or hidden.
gboolean WelcomeRootView::focusStep(GtkWidget* self, GtkDirectionType direction) {
  const bool forward = direction == GTK_DIR_TAB_FORWARD;
  // Arrow keys and other directions keep the behaviour of the parent class.
  if (!forward && direction != GTK_DIR_TAB_BACKWARD) {
    auto* parent = GTK_WIDGET_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(self)));
    return parent->focus ? parent->focus(self, direction) : FALSE;
  }
  std::vector<GtkWidget*> stops;
  tabStops(self, stops);
  std::vector<AXAudit::ChainView> places;
  for (GtkWidget* stop : stops) {
    graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0), at;
    // A stop whose position can't be worked out is treated as lying at the top left corner.
    // Positions are relative to this view, so stops in different containers can be compared.
    if (!gtk_widget_compute_point(stop, self, &origin, &at)) at = origin;
    places.push_back({"", at.y, at.x});
  }
  std::vector<GtkWidget*> ordered;
  for (std::size_t i : AXAudit::placeOrder(places)) ordered.push_back(stops[i]);
  // The place that holds the focus now, if any; a scrolled list moves within itself first.
  GtkRoot* root = gtk_widget_get_root(self);
  GtkWidget* focus = root ? gtk_root_get_focus(root) : nullptr;
  long long at = -1;
  for (std::size_t i = 0; i < ordered.size(); ++i)
    if (focus && (ordered[i] == focus || gtk_widget_is_ancestor(focus, ordered[i]))) at = static_cast<long long>(i);
  // Applies when the focus is on something inside the place, not on the place itself. If that
  // place can still move the focus within itself, the step ends here.
  if (at >= 0 && ordered[static_cast<std::size_t>(at)] != focus &&
      gtk_widget_child_focus(ordered[static_cast<std::size_t>(at)], direction))
    return TRUE;
  const long long n = static_cast<long long>(ordered.size());
  // Tries the places one by one until one accepts the focus. With four places and the focus on
  // index 1, forward tries 2 then 3, and backward tries 0. With no focus yet, forward starts at 0
  // and backward at 3.
  for (long long i = at < 0 ? (forward ? 0 : n - 1) : at + (forward ? 1 : -1); i >= 0 && i < n; i += forward ? 1 : -1)
    if (gtk_widget_child_focus(ordered[static_cast<std::size_t>(i)], direction)) return TRUE;
  // Past the last place: the window begins again from the first.
  return FALSE;
}

void WelcomeRootView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  Painter::fill(snapshot, welcomeBounds(*this), 0, Theme::canvas());
  // The base class draws the children, so the fill has to come before it or it would cover them.
  Gtk::Fixed::snapshot_vfunc(snapshot);
}

WelcomeSurface::WelcomeSurface() : Glib::ObjectBase("QuovaWelcomeSurface") { set_overflow(Gtk::Overflow::HIDDEN); }

void WelcomeSurface::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect bounds = welcomeBounds(*this);
  auto clip = WelcomeDraw::rounded(bounds, Theme::Radius::lg);
  gtk_snapshot_push_rounded_clip(snapshot->gobj(), &clip);
  Painter::fill(snapshot, bounds, Theme::Radius::lg, Theme::surface());
  Gtk::Fixed::snapshot_vfunc(snapshot);
  // The clip ends before the outline is stroked, so the border lies on top of the children and
  // isn't trimmed by the clip. Its radius is 0.5 smaller to match the half-point inset, which
  // keeps the corners concentric.
  gtk_snapshot_pop(snapshot->gobj());
  Painter::stroke(snapshot, bounds.inset(0.5, 0.5), Theme::Radius::lg - 0.5, Theme::border(), 1);
}

BetaCardView::BetaCardView() : Glib::ObjectBase("QuovaBetaCardView") {}

void BetaCardView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect shape = welcomeBounds(*this).inset(0.5, 0.5);
  Painter::fill(snapshot, shape, 9, Theme::accentTint().withAlpha(0.55));
  Painter::stroke(snapshot, shape, 9, Theme::border(), 1);
  Gtk::Fixed::snapshot_vfunc(snapshot);
}

EdgeFadeView::EdgeFadeView(bool fromTop) : Glib::ObjectBase("QuovaEdgeFadeView"), fromTop_(fromTop) {
  // The fade lies over other content, so it lets clicks and scrolling through to what is beneath.
  set_can_target(false);
}

void EdgeFadeView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Colour c = Theme::surface();
  const Rect bounds = welcomeBounds(*this);
  if (bounds.width <= 0 || bounds.height <= 0) return;
  if (fromTop_) {
    // The clear end is the surface colour at zero alpha, so only the opacity changes along the
    // fade and no other hue shows midway.
    WelcomeDraw::verticalGradient(snapshot, bounds, c, c.withAlpha(0));
  } else {
    WelcomeDraw::verticalGradient(snapshot, bounds, c.withAlpha(0), c);
  }
}

HairlineView::HairlineView() : Glib::ObjectBase("QuovaHairlineView") {}

void HairlineView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  Painter::fill(snapshot, welcomeBounds(*this), 0, Theme::borderSubtle());
}

BlueprintGlowView::BlueprintGlowView() : Glib::ObjectBase("QuovaBlueprintGlowView") { set_can_target(false); }

void BlueprintGlowView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect bounds = welcomeBounds(*this);
  // An empty view has nothing to paint, so no cairo surface is asked for.
  if (bounds.width <= 0 || bounds.height <= 0) return;
  const bool dark = Theme::isDark();
  const Colour accent = Theme::accent();
  cairo_t* cr = welcomeCairo(snapshot, bounds);
  const auto lines = WelcomeShapes::blueprintGrid(cx_, cy_, bounds.width, bounds.height);
  for (double x : lines.xs) {
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, bounds.height);
  }
  for (double y : lines.ys) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, bounds.width, y);
  }
  cairo_set_line_width(cr, 0.5);
  // The grid through a radial mask: whole at the centre, gone 230 points away.
  cairo_push_group(cr);
  // The path and line width set before the group are still current inside it, so this stroke draws
  // the whole grid into the group instead of the window.
  Painter::source(cr, accent, dark ? 0.16 : 0.12);
  cairo_stroke(cr);
  cairo_pattern_t* grid = cairo_pop_group(cr);
  // Only the mask's alpha counts. Halfway out, at 115, it is 0.5, so a dark-theme line of alpha
  // 0.16 shows at 0.08.
  cairo_pattern_t* mask = cairo_pattern_create_radial(cx_, cy_, 0, cx_, cy_, 230);
  cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
  cairo_pattern_set_extend(mask, CAIRO_EXTEND_NONE);
  cairo_set_source(cr, grid);
  cairo_mask(cr, mask);
  // The context keeps its own reference to its source, so these patterns can be released as soon
  // as the mask has been painted.
  cairo_pattern_destroy(mask);
  cairo_pattern_destroy(grid);
  // The glow is painted over the grid with a shorter reach: in the dark theme its alpha is 0.30 at
  // the centre, 0.15 at 60 and nothing from 120 outwards.
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx_, cy_, 0, cx_, cy_, 120);
  cairo_pattern_add_color_stop_rgba(glow, 0, accent.red, accent.green, accent.blue, dark ? 0.30 : 0.18);
  cairo_pattern_add_color_stop_rgba(glow, 1, accent.red, accent.green, accent.blue, 0);
  cairo_pattern_set_extend(glow, CAIRO_EXTEND_NONE);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  cairo_destroy(cr);
}

}  // namespace quova
