/*
 * Draws the welcome window's buttons by hand, from the widget's current size and its hover,
 * pressed and focus state. Pointer events only change that state and queue a redraw;
 * snapshot_vfunc then reads it and paints from back to front, with the focus ring last. The action
 * button fades its hover through a Fade, while the link switches at once. The link also measures
 * itself, so its measuring and its drawing must use the same text styles.
 */
#include "app/welcome/WelcomeButtons.hpp"

#include <cmath>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Painter.hpp"
#include "core/foundation/Theme.hpp"
#include "core/welcome/WelcomeShapes.hpp"

namespace quova {

namespace {

void welcomeButtonFocusRing(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& r, double radius) {
  Painter::stroke(snapshot, r, radius, Theme::accent().withAlpha(0.6), 2);
}

}  // namespace

WelcomeActionButton::WelcomeActionButton(const std::string& title, const std::string& symbol,
                                         const std::string& shortcut, bool primary)
    : Glib::ObjectBase("QuovaWelcomeActionButton"),
      ChromeControl(GTK_ACCESSIBLE_ROLE_BUTTON),
      label_(title),
      symbol_(symbol),
      shortcut_(shortcut),
      primary_(primary) {
  axLabel(*this, title);
  WelcomeDraw::pointer(*this, [this](bool inside) { setHover(inside); });
}

// The flag is combined with the real highlight by pressed(), so passing false doesn't release a
// button the user is holding down.
void WelcomeActionButton::showPressed(bool pressed) {
  shownPressed_ = pressed;
  queue_draw();
}

void WelcomeActionButton::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const double W = get_width();
  const double H = get_height();
  // The half-point inset keeps a one-point line centred on the shape's edge inside the widget: at
  // a width of 200 the edge runs from 0.5 to 199.5.
  const Rect shape = Rect{0, 0, W, H}.inset(0.5, 0.5);
  const double h = hover_.value();
  Colour content;
  if (primary_) {
    Painter::fill(snapshot, shape, 8, WelcomeShapes::primaryFill(Theme::accent(), h, pressed()));
    auto clip = WelcomeDraw::rounded(shape, 8);
    // The gradient fills a plain rectangle, so without this clip the sheen would show in the
    // square corners outside the rounded fill. Each push needs its pop before anything else is
    // drawn.
    gtk_snapshot_push_rounded_clip(snapshot->gobj(), &clip);
    const double s = WelcomeShapes::sheenAlpha(Theme::isDark());
    WelcomeDraw::verticalGradient(snapshot, shape, Colour{1, 1, 1, s}, Colour{1, 1, 1, 0});
    gtk_snapshot_pop(snapshot->gobj());
    content = Theme::accentForeground();
  } else {
    Painter::fill(snapshot, shape, 8, Theme::surface());
    if (auto wash = WelcomeShapes::secondaryWash(h, pressed())) {
      Painter::fill(snapshot, shape, 8, Theme::sunken().withAlpha(*wash));
    }
    Painter::stroke(snapshot, shape, 8,
                    WelcomeShapes::secondaryStrongOutline(h) ? Theme::borderStrong() : Theme::border(), 1);
    content = Theme::text();
  }
  // The symbol is 16 wide and centred in an 18-wide column that starts at 12, so its left edge is
  // at 13. The title starts at 38, 8 past the column's end at 30, and stays there even if the
  // symbol isn't found.
  WelcomeDraw::symbol(snapshot, symbol_, 16, 12 + (18 - 16) / 2.0, H / 2, content);
  auto title = WelcomeDraw::layout(*this, label_, {13, Pango::Weight::MEDIUM, content});
  auto [titleWidth, titleHeight] = WelcomeDraw::size(title);
  WelcomeDraw::text(snapshot, title, 38, (H - titleHeight) / 2, content);
  // The hint is right-aligned 12 from the edge and needs a gap of at least 8 after the title. With
  // W = 200 and a hint 30 wide it starts at 158, so it shows only while the title is at most 112
  // wide.
  if (!shortcut_.empty()) {
    const Colour hint = primary_ ? content.withAlpha(0.7) : Theme::textFaint();
    auto keys = WelcomeDraw::layout(*this, shortcut_, {11, Pango::Weight::NORMAL, hint});
    auto [w, th] = WelcomeDraw::size(keys);
    // The hint only repeats the menu's key: where the title leaves no room for it, it is left out.
    if (38 + titleWidth + 8 <= W - 12 - w) WelcomeDraw::text(snapshot, keys, W - 12 - w, (H - th) / 2, hint);
  }
  if (showsFocusRing()) welcomeButtonFocusRing(snapshot, shape, 8);
}

WelcomeLink::WelcomeLink(const std::string& title, const std::optional<std::string>& symbol, bool strong,
                         const std::optional<std::string>& badge)
    : Glib::ObjectBase("QuovaWelcomeLink"),
      ChromeControl(GTK_ACCESSIBLE_ROLE_BUTTON),
      label_(title),
      symbol_(symbol),
      strong_(strong),
      badge_(badge) {
  axLabel(*this, title);
  WelcomeDraw::pointer(*this, [this](bool inside) { setHover(inside); });
}

void WelcomeLink::setHover(bool inside) {
  hover_ = inside;
  queue_draw();
}

void WelcomeLink::showPressed(bool pressed) {
  shownPressed_ = pressed;
  queue_draw();
}

WelcomeDraw::TextStyle WelcomeLink::textStyle() const {
  WelcomeDraw::TextStyle style;
  style.size = strong_ ? 12 : 11.5;
  style.weight = strong_ ? Pango::Weight::MEDIUM : Pango::Weight::NORMAL;
  // A link that cannot be used (its tooltip says why) stays faint and never lights.
  const bool usable = const_cast<WelcomeLink*>(this)->is_sensitive();
  // The order of the tests is the priority: an unusable link is faint even under the pointer, and
  // hover wins over the strong or muted resting colour.
  style.colour = !usable ? Theme::textFaint() : hover_ ? Theme::accent() : strong_ ? Theme::text() : Theme::textMuted();
  return style;
}

WelcomeDraw::TextStyle WelcomeLink::badgeStyle() const {
  return {8.5, Pango::Weight::BOLD, Theme::accent(), 0.8};
}

// Measures with the same styles that snapshot_vfunc draws with. The symbol's column is counted
// whenever a symbol name was given, whether or not the symbol is found.
std::pair<double, double> WelcomeLink::naturalSize() const {
  auto* self = const_cast<WelcomeLink*>(this);
  const double textWidth = WelcomeDraw::size(WelcomeDraw::layout(*self, label_, textStyle())).first;
  std::optional<double> badgeWidth;
  if (badge_) badgeWidth = WelcomeDraw::size(WelcomeDraw::layout(*self, *badge_, badgeStyle())).first;
  return {WelcomeShapes::linkWidth(textWidth, symbol_.has_value(), badgeWidth), WelcomeShapes::linkHeight};
}

void WelcomeLink::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                int& naturalBaseline) const {
  auto [w, h] = naturalSize();
  // Rounded up because GTK sizes are whole numbers and rounding down would cut into the text: 83.2
  // becomes 84. Minimum equals natural, so a layout can't ask the link to shrink below its text.
  // The -1 below means that it has no baseline.
  minimum = natural = static_cast<int>(std::ceil(orientation == Gtk::Orientation::HORIZONTAL ? w : h));
  minimumBaseline = naturalBaseline = -1;
}

void WelcomeLink::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const double W = get_width();
  const double H = get_height();
  const bool pressed = isHighlighted() || shownPressed_;
  const Rect bounds{0, 0, W, H};
  if ((hover_ || pressed) && is_sensitive()) Painter::fill(snapshot, bounds, Theme::Radius::md, Theme::sunken().withAlpha(pressed ? 1 : 0.8));
  const auto style = textStyle();
  // The result says whether the symbol was really drawn, and the text position follows from that
  // rather than from a name having been given.
  bool drawn = symbol_ && WelcomeDraw::symbol(snapshot, *symbol_, 14, 6 + (16 - 14) / 2.0, H / 2, style.colour);
  const double x = WelcomeShapes::linkTextX(drawn);
  auto text = WelcomeDraw::layout(*this, label_, style);
  auto [tw, th] = WelcomeDraw::size(text);
  WelcomeDraw::text(snapshot, text, x, (H - th) / 2, style.colour);
  if (badge_) {
    auto badge = WelcomeDraw::layout(*this, *badge_, badgeStyle());
    auto [bw, bh] = WelcomeDraw::size(badge);
    // The pill starts 8 after the text and pads the badge by 5 on each side. With x = 28, a text
    // width of 60 and a badge width of 21.4, it starts at 96 and is 22 + 10 = 32 wide, and the
    // badge text begins at 101.
    const Rect pill{x + tw + 8, (H - 15) / 2, std::ceil(bw) + 10, 15};
    Painter::fill(snapshot, pill, 7.5, Theme::accentTint());
    WelcomeDraw::text(snapshot, badge, pill.x + 5, pill.midY() - bh / 2, Theme::accent());
  }
  if (showsFocusRing()) welcomeButtonFocusRing(snapshot, bounds.inset(1, 1), Theme::Radius::md);
}

}  // namespace quova
