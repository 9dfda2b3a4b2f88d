/*
 * Draws a recent entry as a clickable card and turns pointer, key and menu input into the `onOpen`
 * and `onRemove` callbacks. The constructor settles what stays fixed, such as the thumbnail, the
 * accessible texts and the menu's actions, and connects the controllers; the popover itself waits
 * for the first popupMenu. Painting combines that fixed data with the lift and the pressed state:
 * they give the body, the body gives the well, and the texts and badges are placed from these two.
 */
#include "app/welcome/RecentCardView.hpp"

#include <cmath>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/Symbols.hpp"
#include "core/foundation/Theme.hpp"
#include "core/welcome/RecentCardLayout.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/welcome/ShowInFiles.hpp"

namespace quova {

namespace Card = RecentCardLayout;

namespace {

// Keys that map to `other` are passed on untouched by the key handler.
Card::Key recentCardKey(guint key) {
  switch (key) {
    case GDK_KEY_Return:
      return Card::Key::returnKey;
    case GDK_KEY_KP_Enter:
      return Card::Key::keypadEnter;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return Card::Key::space;
    default:
      return Card::Key::other;
  }
}

// Caps Lock and the mouse buttons are left out, so a test for exactly Shift also holds with Caps
// Lock on. Super and Meta count as one.
KeyModifiers recentCardModifiers(Gdk::ModifierType state) {
  const auto s = static_cast<GdkModifierType>(state);
  KeyModifiers m = KeyModifiers::None;
  if (s & GDK_SHIFT_MASK) m = m | KeyModifiers::Shift;
  if (s & GDK_ALT_MASK) m = m | KeyModifiers::Alt;
  if (s & GDK_CONTROL_MASK) m = m | KeyModifiers::Ctrl;
  if (s & (GDK_SUPER_MASK | GDK_META_MASK)) m = m | KeyModifiers::Super;
  return m;
}

}  // namespace

RecentCardView::RecentCardView(RecentItem item,
                               const std::function<std::optional<std::string>(const RecentItem&)>& thumbnail)
    : Glib::ObjectBase("QuovaRecentCardView"), ChromeControl(GTK_ACCESSIBLE_ROLE_BUTTON), item_(std::move(item)) {
  exists_ = item_.exists();
  if (exists_ && thumbnail) {
    // An empty or undecodable picture is not an error: `thumb_` stays null and the icon is drawn
    // instead.
    if (auto png = thumbnail(item_); png && !png->empty()) {
      GBytes* bytes = g_bytes_new(png->data(), png->size());
      GError* error = nullptr;
      if (GdkTexture* texture = gdk_texture_new_from_bytes(bytes, &error)) {
        // The wrapper takes over the texture's reference, so only the bytes are released below.
        thumb_ = Glib::wrap(texture);
      } else if (error) {
        g_error_free(error);
      }
      g_bytes_unref(bytes);
    }
  }
  setTooltipText(*this, item_.path);
  axLabel(*this, Card::accessibleName(item_, exists_));
  axHelp(*this, Card::accessibleHelp(item_, exists_));
  WelcomeDraw::pointer(*this, [this](bool inside) { setHover(inside); });
  signalClicked().connect([this](Gdk::ModifierType) {
    if (onOpen) onOpen();
  });

  auto keys = Gtk::EventControllerKey::create();
  // In the capture phase this handler sees a key before the card's other key handling, which is
  // what lets it swallow one.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this](guint key, guint, Gdk::ModifierType state) {
        const auto modifiers = recentCardModifiers(state);
        // F10 needs exactly Shift, so Ctrl+Shift+F10 does not open the menu. A key has no
        // position, so the menu opens at the centre: (100, 80) on a card of 200 by 160.
        if (key == GDK_KEY_Menu || (key == GDK_KEY_F10 && modifiers == KeyModifiers::Shift)) {
          popupMenu(get_width() / 2.0, get_height() / 2.0);
          return true;
        }
        const auto k = recentCardKey(key);
        if (k == Card::Key::other) return false;
        // Shift+Return clicks the card, Alt+Return opens nothing and is swallowed below, and
        // Ctrl+Return returns false and travels on.
        if (Card::opens(k, modifiers)) {
          performClick(state);
          return true;
        }
        // Ctrl and Super go on to the window's shortcuts; Alt would otherwise press the card.
        return !has(modifiers, KeyModifiers::Ctrl) && !has(modifiers, KeyModifiers::Super);
      },
      false);
  add_controller(keys);

  auto secondary = Gtk::GestureClick::create();
  secondary->set_button(GDK_BUTTON_SECONDARY);
  secondary->signal_pressed().connect([this](int, double x, double y) { popupMenu(x, y); });
  add_controller(secondary);

  buildMenu();
  // The menu is a child of the card: it goes before the card does.
  signal_destroy().connect([this] {
    if (menu_) menu_->unparent();
    menu_.reset();
  });
}

RecentCardView::~RecentCardView() {
  // Acts only if the destroy handler has not run, since that one empties `menu_`; the popover is
  // thus never unparented twice.
  if (menu_) menu_->unparent();
}

std::string RecentCardView::meta() const { return Card::meta(item_, exists_); }

void RecentCardView::showPressed(bool pressed) {
  // Painting joins this flag with the real press by "or", so false does not hide a press in
  // progress.
  shownPressed_ = pressed;
  queue_draw();
}

void RecentCardView::buildMenu() {
  // The group is inserted under the prefix "card", so "open" here answers to "card.open" in the
  // model; the names must change together. "remove" stays enabled for a missing entry, so that it
  // can still be taken off the list.
  actions_ = Gio::SimpleActionGroup::create();
  auto open = actions_->add_action("open", [this] {
    if (onOpen) onOpen();
  });
  open->set_enabled(exists_);
  auto show = actions_->add_action("show", [this] { ShowInFiles::show(item_.path); });
  show->set_enabled(exists_);
  actions_->add_action("remove", [this] {
    if (onRemove) onRemove();
  });
  insert_action_group("card", actions_);

  model_ = Gio::Menu::create();
  auto first = Gio::Menu::create();
  first->append(item_.isSet ? "Open Set" : "Open", "card.open");
  first->append("Show in Files", "card.show");
  auto second = Gio::Menu::create();
  second->append("Remove from Recents", "card.remove");
  model_->append_section(first);
  model_->append_section(second);
}

void RecentCardView::popupMenu(double x, double y) {
  // Built on first use, then kept. A popover attached with set_parent must be unparented by hand,
  // hence the calls at teardown.
  if (!menu_) {
    menu_ = std::make_unique<Gtk::PopoverMenu>(model_);
    menu_->set_parent(*this);
    menu_->set_has_arrow(false);
    menu_->set_position(Gtk::PositionType::BOTTOM);
  }
  // A rectangle of 1 by 1 in the card's coordinates; fractions are cut off, so 100.7 becomes 100.
  Gdk::Rectangle at(static_cast<int>(x), static_cast<int>(y), 1, 1);
  menu_->set_pointing_to(at);
  menu_->popup();
}

void RecentCardView::size_allocate_vfunc(int width, int height, int baseline) {
  ChromeControl::size_allocate_vfunc(width, height, baseline);
  // GTK expects a widget that parents a popover itself to present it on each allocation; an open
  // menu would otherwise not follow the card's new size.
  if (menu_) menu_->present();
}

Glib::RefPtr<Gdk::Paintable> RecentCardView::icon() const {
  const bool folder = item_.isSet;
  auto display = const_cast<RecentCardView*>(this)->get_display();
  if (display) {
    auto theme = Gtk::IconTheme::get_for_display(display);
    const std::vector<std::string> names =
        folder ? std::vector<std::string>{"folder"} : std::vector<std::string>{"application-pdf", "x-office-document"};
    // The first name the theme knows wins, so a document tries the PDF icon before the general
    // one. No match, or no display, gives an empty pointer, and drawPicture falls back to a
    // symbol.
    for (const auto& name : names) {
      if (theme->has_icon(name)) {
        return theme->lookup_icon(name, 52, get_scale_factor(), Gtk::TextDirection::NONE,
                                  Gtk::IconLookupFlags::PRELOAD);
      }
    }
  }
  return {};
}

void RecentCardView::drawPicture(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& well, bool dark) {
  if (thumb_) {
    // When no rectangle comes back, the icon below is drawn although there is a thumbnail.
    if (auto r = Card::pictureRect(well, thumb_->get_width(), thumb_->get_height())) {
      WelcomeDraw::shadow(snapshot, *r, 0, Colour{0, 0, 0, dark ? 0.5 : 0.14}, 1, 3);
      // White goes under the texture, so transparent parts of a picture look like paper in dark
      // mode too.
      Painter::fill(snapshot, *r, 0, Colour{1, 1, 1, 1});
      auto bounds = Painter::rect(*r);
      gtk_snapshot_append_texture(snapshot->gobj(), thumb_->gobj(), &bounds);
      return;
    }
  }
  // Centred in the well: a middle at (100, 60) puts the icon at (74, 34).
  const Rect at{well.midX() - 26, well.midY() - 26, 52, 52};
  if (auto paintable = icon()) {
    auto* s = snapshot->gobj();
    gtk_snapshot_save(s);
    // A paintable draws from the origin, so the snapshot is moved first; save and restore keep the
    // shift away from later drawing.
    graphene_point_t origin = GRAPHENE_POINT_INIT(static_cast<float>(at.x), static_cast<float>(at.y));
    gtk_snapshot_translate(s, &origin);
    paintable->snapshot(snapshot, at.width, at.height);
    gtk_snapshot_restore(s);
  } else {
    // No icon in the desktop's theme: the program's own line drawing.
    WelcomeDraw::symbol(snapshot, item_.isSet ? "folder" : "doc.text", 40, well.midX() - 20, well.midY(),
                        Theme::textFaint());
  }
}

void RecentCardView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  if (bounds.width <= 0 || bounds.height <= 0) return;
  const bool dark = Theme::isDark();
  const double L = lift();
  const bool pressed = isHighlighted() || shownPressed_;
  const Rect body = Card::body(bounds, L, pressed);
  auto* s = snapshot->gobj();
  // Fades everything up to the matching pop. Push and pop both depend on `exists_`, so a return
  // added between them would leave the snapshot unbalanced.
  if (!exists_) gtk_snapshot_push_opacity(s, 0.5);

  // As the lift goes from 0 to 1, the shadow's opacity goes from 0.06 to 0.18 in light mode and
  // from 0.35 to 0.60 in dark, and the last two values from 1 to 4 and from 2 to 10.
  WelcomeDraw::shadow(snapshot, body, Card::cornerRadius,
                      Colour{0, 0, 0, dark ? 0.35 + 0.25 * L : 0.06 + 0.12 * L}, 1 + 3 * L, 2 + 8 * L);
  Painter::fill(snapshot, body, Card::cornerRadius, dark ? Theme::overlay() : Theme::surface());
  Painter::stroke(snapshot, body, Card::cornerRadius, Theme::border().blended(Theme::accent(), 0.55 * L), 1);

  const Rect well = Card::well(body);
  Painter::fill(snapshot, well, 6, Theme::sunken());
  drawPicture(snapshot, well, dark);

  if (item_.isSet) {
    WelcomeDraw::TextStyle style{8.5, Pango::Weight::BOLD, Theme::accentForeground(), 0.8};
    auto badge = WelcomeDraw::layout(*this, "SET", style);
    auto [w, h] = WelcomeDraw::size(badge);
    // Text 18.3 wide gives a pill of 19 + 10 = 29, with 5 on either side.
    const Rect pill{well.x + 6, well.y + 6, std::ceil(w) + 10, 15};
    Painter::fill(snapshot, pill, 7.5, Theme::accent());
    WelcomeDraw::text(snapshot, badge, pill.x + 5, pill.midY() - h / 2, style.colour);
  } else if (auto chip = Card::chip(item_)) {
    WelcomeDraw::TextStyle number{9, Pango::Weight::BOLD, Theme::text()};
    WelcomeDraw::TextStyle title{8.5, Pango::Weight::NORMAL, Theme::textMuted()};
    number.ellipsize = title.ellipsize = Pango::EllipsizeMode::END;
    // Both lines are measured without a limit, then laid out again to fit the box. In a well 180
    // wide, text of 200 gets a box of 168 and is ellipsized at 156.
    const double widest = std::max(WelcomeDraw::size(WelcomeDraw::layout(*this, chip->first, number)).first,
                                   WelcomeDraw::size(WelcomeDraw::layout(*this, chip->second, title)).first);
    const double w = std::min(widest + 12, well.width - 12);
    const Rect box{well.maxX() - 6 - w, well.maxY() - 6 - 27, w, 27};
    Painter::fill(snapshot, box, 5, Theme::surface().withAlpha(0.92));
    WelcomeDraw::text(snapshot, WelcomeDraw::layout(*this, chip->first, number, w - 12), box.x + 6, box.y + 2,
                      number.colour);
    WelcomeDraw::text(snapshot, WelcomeDraw::layout(*this, chip->second, title, w - 12), box.x + 6, box.y + 13,
                      title.colour);
  }

  const double x = body.x + 10;
  const double width = body.width - 20;
  // The text lines hang from the well's lower edge, so they move with the body.
  const double y0 = well.maxY() + 8;
  WelcomeDraw::TextStyle name{12, Pango::Weight::SEMIBOLD, Theme::text()};
  // Cutting in the middle keeps the start and the end of a long name; the two lines below lose
  // their end.
  name.ellipsize = Pango::EllipsizeMode::MIDDLE;
  WelcomeDraw::text(snapshot, WelcomeDraw::layout(*this, Card::shownName(item_), name, width), x, y0, name.colour);
  WelcomeDraw::TextStyle folder{10.5, Pango::Weight::NORMAL, Theme::textMuted()};
  folder.ellipsize = Pango::EllipsizeMode::END;
  WelcomeDraw::text(snapshot, WelcomeDraw::layout(*this, item_.folder(), folder, width), x, y0 + 17, folder.colour);
  // A missing entry's summary takes the main text colour and more weight, so it still reads at
  // half opacity.
  WelcomeDraw::TextStyle summary{10.5, exists_ ? Pango::Weight::NORMAL : Pango::Weight::MEDIUM,
                                 exists_ ? Theme::textFaint() : Theme::text()};
  summary.tabularDigits = true;
  summary.ellipsize = Pango::EllipsizeMode::END;
  WelcomeDraw::text(snapshot, WelcomeDraw::layout(*this, meta(), summary, width), x, y0 + 32, summary.colour);

  if (!exists_) gtk_snapshot_pop(s);
  // Drawn after the pop, so a missing entry's ring is not faded, and from the bounds, not the
  // body, so it stays put while the card rises.
  if (showsFocusRing()) {
    Painter::stroke(snapshot, bounds.inset(Card::margin, Card::margin), Card::cornerRadius,
                    Theme::accent().withAlpha(0.6), 2);
  }
}

}  // namespace quova
