/*
 * Draws the collaborators as a row of round avatars with initials, followed by a chip when some do
 * not fit, and reports a press through onSelect. layout_ is the one source of geometry: measuring,
 * drawing and hit testing all read it, so it must always be rebuilt together with collaborators_,
 * as setCollaborators does. A pointer press picks the avatar under it, while the accessibility
 * press has no position and takes the first collaborator.
 */
#include "app/sync/PresenceAvatarsView.hpp"

#include <cmath>
#include <numbers>

#include "app/foundation/Painter.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

namespace {

Glib::RefPtr<Pango::Layout> presenceAvatarText(Gtk::Widget& widget, const std::string& text, double points) {
  auto layout = widget.create_pango_layout(text);
  Pango::FontDescription font;
  font.set_weight(Pango::Weight::BOLD);
  // Sizes are in the band's own units (pixels), as the avatars' geometry is.
  font.set_absolute_size(points * PANGO_SCALE);
  layout->set_font_description(font);
  return layout;
}

}  // namespace

// GTK takes the role from the widget class, so it is set through ExtraClassInit while the class is
// initialised, not on each instance.
void PresenceAvatarsView::classInit(void* klass, void*) {
  gtk_widget_class_set_accessible_role(GTK_WIDGET_CLASS(klass), GTK_ACCESSIBLE_ROLE_BUTTON);
}

PresenceAvatarsView::PresenceAvatarsView()
    : Glib::ObjectBase("QuovaPresenceAvatars"), Glib::ExtraClassInit(&PresenceAvatarsView::classInit, nullptr) {
  set_name("presenceAvatars");
  gtk_widget_set_cursor_from_name(gobj(), "pointer");
  // Takes no room in the band until setCollaborators receives someone.
  set_visible(false);
  set_valign(Gtk::Align::CENTER);
  set_hexpand(false);
  auto click = Gtk::GestureClick::create();
  click->set_button(GDK_BUTTON_PRIMARY);
  click->signal_pressed().connect([this](int, double x, double y) { pressAt(x, y); });
  add_controller(click);
  // Return, Enter or Space on the focused view: the accessibility press.
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint key, guint, Gdk::ModifierType) {
        if (key != GDK_KEY_Return && key != GDK_KEY_KP_Enter && key != GDK_KEY_space) return false;
        accessiblePress();
        return true;
      },
      false);
  add_controller(keys);
  // An empty layout, so that measuring and drawing have valid geometry before the first
  // setCollaborators.
  layout_ = PresenceAvatarLayout::of(0, [this](const std::string& t) { return chipTextWidth(t); });
}

double PresenceAvatarsView::chipTextWidth(const std::string& text) const {
  int width = 0, height = 0;
  // The cast is needed because create_pango_layout is not const. The size 9.5 must equal the one
  // snapshot_vfunc uses for the chip, or the text would no longer match the room reserved for it.
  presenceAvatarText(const_cast<PresenceAvatarsView&>(*this), text, 9.5)->get_pixel_size(width, height);
  return width;
}

void PresenceAvatarsView::setCollaborators(std::vector<Collaborator> collaborators) {
  collaborators_ = std::move(collaborators);
  layout_ = PresenceAvatarLayout::of(collaborators_.size(), [this](const std::string& t) { return chipTextWidth(t); });
  set_visible(!collaborators_.empty());
  // The width depends on the number of people; the redraw also covers a list of equal length whose
  // colours, initials or idle states changed.
  queue_resize();
  queue_draw();
}

void PresenceAvatarsView::setSummary(const std::string& summary) {
  summary_ = summary;
  if (summary.empty()) set_has_tooltip(false);
  else setTooltipText(*this, summary);
  // Set for an empty summary too, so that no old label remains; the -1 ends the property list.
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, summary.c_str(), -1);
}

void PresenceAvatarsView::pressAt(double x, double y) {
  // The height must be the one used for drawing, since the layout places the avatars by it.
  const auto picked = layout_.hit(x, y, get_height());
  if (picked && *picked < collaborators_.size() && onSelect) onSelect(collaborators_[*picked]);
}

void PresenceAvatarsView::accessiblePress() {
  if (!collaborators_.empty() && onSelect) onSelect(collaborators_.front());
}

void PresenceAvatarsView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                        int& minimumBaseline, int& naturalBaseline) const {
  const double size = orientation == Gtk::Orientation::HORIZONTAL ? layout_.naturalWidth : layout_.naturalHeight;
  // Rounded up so that no fraction is cut off: 50.2 asks for 51 pixels. Minimum and natural are
  // equal, so the band cannot squeeze the view below its full layout.
  minimum = natural = static_cast<int>(std::ceil(size));
  // -1 tells GTK that the view has no baseline.
  minimumBaseline = naturalBaseline = -1;
}

void PresenceAvatarsView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const double height = get_height();
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, 0, 0, static_cast<float>(get_width()), static_cast<float>(height));
  cairo_t* c = gtk_snapshot_append_cairo(snapshot->gobj(), &bounds);
  // From the last to the first, so that the first lies on top.
  for (std::size_t n = layout_.shown; n-- > 0;) {
    // For three shown avatars n runs 2, 1, 0, and for none the loop is skipped. The index is valid
    // because layout_ was built from the size of this same list.
    const Collaborator& who = collaborators_[n];
    const PresenceRect r = layout_.avatar(n, height);
    const double cx = r.x + r.width / 2, cy = r.y + r.height / 2, radius = r.width / 2;
    cairo_new_path(c);
    cairo_arc(c, cx, cy, radius, 0, 2 * std::numbers::pi);
    // The 3-pixel stroke in the bar's colour is centred on the circle's edge. The fill then covers
    // its inner half, which leaves a ring of 1.5 pixels that sets the avatar off from the one
    // beneath.
    Painter::source(c, Theme::bar());
    cairo_set_line_width(c, 3);
    cairo_stroke_preserve(c);
    Painter::source(c, who.colour, who.idle ? 0.55 : 1.0);
    cairo_fill(c);
    auto text = presenceAvatarText(*this, who.initials(), 8);
    Pango::AttrList attributes;
    // Letter spacing is in Pango units as well: 0.2 × 1024 = 204.8, rounded to 205.
    auto spacing = Pango::Attribute::create_attr_letter_spacing(static_cast<int>(std::lround(0.2 * PANGO_SCALE)));
    attributes.insert(spacing);
    text->set_attributes(attributes);
    int tw = 0, th = 0;
    text->get_pixel_size(tw, th);
    // The text colour is chosen against the opaque avatar colour, so going idle only fades the
    // initials.
    Painter::source(c, readableText(who.colour.withAlpha(1)), who.idle ? 0.8 : 1.0);
    // Centred by the measured size and half a pixel lower: with cx 10 and a width of 9, the text
    // starts at 5.5.
    cairo_move_to(c, cx - tw / 2.0, cy - th / 2.0 + 0.5);
    pango_cairo_show_layout(c, text->gobj());
  }
  if (layout_.hidden) {
    const PresenceRect chip = layout_.chip(height);
    const double radius = 8;
    // Four quarter circles, clockwise from the top right. cairo_arc joins each to the previous one
    // with a straight line, and closing the path adds the top edge.
    cairo_new_path(c);
    cairo_arc(c, chip.x + chip.width - radius, chip.y + radius, radius, -std::numbers::pi / 2, 0);
    cairo_arc(c, chip.x + chip.width - radius, chip.y + chip.height - radius, radius, 0, std::numbers::pi / 2);
    cairo_arc(c, chip.x + radius, chip.y + chip.height - radius, radius, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(c, chip.x + radius, chip.y + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(c);
    Painter::source(c, Theme::barForeground(), 0.16);
    // Keeps the path, so that the outline below follows the same shape.
    cairo_fill_preserve(c);
    Painter::source(c, Theme::barForeground(), 0.35);
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
    auto text = presenceAvatarText(*this, layout_.extraText, 9.5);
    int tw = 0, th = 0;
    text->get_pixel_size(tw, th);
    Painter::source(c, Theme::barForeground());
    cairo_move_to(c, chip.x + chip.width / 2 - tw / 2.0, chip.y + chip.height / 2 - th / 2.0);
    pango_cairo_show_layout(c, text->gobj());
  }
  // The caller owns the context that gtk_snapshot_append_cairo returns, and releasing it completes
  // the drawing.
  cairo_destroy(c);
}

}  // namespace quova
