/*
 * Shows a filterable card of shortcuts on a document's stage and takes it away again. toggle()
 * looks the document up in a map of open cards, then either closes the card it finds or builds one
 * from a catalogue read at that moment. The constructor lays out the lasting parts once, and a
 * filter change rebuilds just the two columns from the unchanged catalogue. close() drops the map
 * entry first and removes the widget after the fade, so a fading card no longer counts as open.
 * Animation callbacks test a shared token before they touch the card.
 */
#include "app/keyboard/ShortcutsOverlay.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/keyboard/ShortcutsSheet.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/CaptionField.hpp"
#include "app/foundation/MotionLoop.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/palette/PaletteKeys.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/foundation/CssColour.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

namespace {

// Keyed by address and owning nothing: the widget tree owns the cards. An entry lasts from the
// card's constructor until close() or the destructor, whichever comes first.
std::map<const Doc*, ShortcutsOverlay*>& cardsOpen() {
  static std::map<const Doc*, ShortcutsOverlay*> open;
  return open;
}

// Made anew for each card, so the theme's values are read when the card opens. The last rule
// clears the scroller's and its viewport's own background, which would otherwise cover the card's.
std::string cardCss() {
  return ".quova-shortcuts-card { background-color: " + cssRgba(Theme::overlay(), 0.97) + "; border: 1px solid " +
         cssRgba(Theme::border(), 1) + "; border-radius: " + std::to_string(int(Theme::Radius::lg)) +
         "px; box-shadow: 0 8px 24px rgba(0,0,0,0.28); }\n"
         ".quova-shortcuts-title { font-size: 15px; font-weight: 600; color: " + cssRgba(Theme::text(), 1) + "; }\n"
         ".quova-shortcuts-row-title { font-size: 12px; color: " + cssRgba(Theme::text(), 1) + "; }\n"
         ".quova-shortcuts-row-keys { font-size: 12px; font-weight: 500; font-feature-settings: \"tnum\"; color: " +
         cssRgba(Theme::accent(), 1) + "; }\n"
         ".quova-shortcuts-empty { font-size: 12px; color: " + cssRgba(Theme::textMuted(), 1) + "; }\n"
         ".quova-shortcuts-footnote { font-size: 11px; color: " + cssRgba(Theme::textFaint(), 1) + "; }\n"
         ".quova-shortcuts-divider { background-color: " + cssRgba(Theme::borderSubtle(), 1) + "; min-height: 1px; }\n"
         ".quova-shortcuts-list, .quova-shortcuts-list > viewport { background: none; }\n";
}

// With another kind of app, or before there is a menu bar, the catalogue is asked for with a null
// tree rather than the toggle giving up.
std::vector<ShortcutGroup> cardCatalog(Doc& doc) {
  MainMenuBar* bar = nullptr;
  if (auto* app = dynamic_cast<AppDelegate*>(&doc.app())) bar = app->menus().bar();
  return ShortcutCatalog::all(bar ? &bar->tree() : nullptr, paletteKeyLabel);
}

}  // namespace

// Because close() erases the entry before its fade, a toggle during the fade finds nothing here
// and opens a fresh card over the one that is leaving.
ShortcutsOverlay* ShortcutsOverlay::shown(Doc& doc) {
  auto it = cardsOpen().find(&doc);
  return it == cardsOpen().end() ? nullptr : it->second;
}

void ShortcutsOverlay::toggle(Doc& doc) {
  if (auto* open = shown(doc)) {
    open->close();
    return;
  }
  auto* overlay = Gtk::make_managed<ShortcutsOverlay>(doc, cardCatalog(doc));
  doc.layout().stage().add_overlay(*overlay);
  // Focus can only be taken by a widget that is already in a window, so this follows
  // add_overlay().
  overlay->filter_.grab_focus();
  if (!Motion::isReduced()) {
    overlay->set_opacity(0);
    Motion::animate(Theme::Duration::base, Theme::Easing::standard,
                    [overlay, alive = std::weak_ptr<bool>(overlay->alive_)](double t) {
                      // The fade-in stops writing once close() has begun; otherwise both
                      // animations would set the opacity in turn. The token is tested first
                      // because closing_ may only be read while the card exists.
                      if (!alive.expired() && !overlay->closing_) overlay->set_opacity(t);
                    });
  }
  axAnnounce(std::string(ShortcutCard::announcement), AxPriority::high);
}

ShortcutsOverlay::ShortcutsOverlay(Doc& doc, std::vector<ShortcutGroup> catalog)
    : doc_(doc), catalog_(std::move(catalog)) {
  cardsOpen()[&doc_] = this;
  set_name("shortcuts-overlay");
  set_hexpand(true);
  set_vexpand(true);
  axLabel(*this, std::string(ShortcutCard::title));
  // Must exist before build() and rebuild() run: a provider added to a style context acts on that
  // widget alone and not on its children, so both attach it to the styled widgets one by one.
  css_ = Gtk::CssProvider::create();
  css_->load_from_data(cardCss());
  // The card is a member rather than a managed child, so it is parented by hand here, unparented
  // by hand in the destructor, and placed by size_allocate_vfunc().
  card_.set_parent(*this);
  build();
  rebuild();

  // A click outside the card closes it; no click reaches the drawing beneath.
  auto click = Gtk::GestureClick::create();
  click->set_button(GDK_BUTTON_PRIMARY);
  click->signal_pressed().connect([this, c = click.get()](int, double x, double y) {
    graphene_point_t at = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y));
    graphene_point_t inCard;
    // A press inside the card stays with its controls (claiming it would take it from their buttons).
    if (gtk_widget_compute_point(gobj(), GTK_WIDGET(card_.gobj()), &at, &inCard) &&
        card_.contains(inCard.x, inCard.y))
      return;
    c->set_state(Gtk::EventSequenceState::CLAIMED);
    close();
  });
  add_controller(click);
  auto scroll = Gtk::EventControllerScroll::create();
  scroll->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
  // Returning true marks the scroll as handled. Wheel turns beside the card, or left over by its
  // list, then do not travel on to the stage below.
  scroll->signal_scroll().connect([](double, double) { return true; }, false);
  add_controller(scroll);
}

ShortcutsOverlay::~ShortcutsOverlay() {
  // Only the document's address is used here. The entry goes only if it still names this card:
  // after close(), a newer card for the same document may have taken the key, and that one must
  // stay findable.
  auto it = cardsOpen().find(&doc_);
  if (it != cardsOpen().end() && it->second == this) cardsOpen().erase(it);
  card_.unparent();
}

// Lays out what lasts as long as the card: header, scrolled area, divider and footnote. The box
// for the columns stays empty until rebuild() fills it.
void ShortcutsOverlay::build() {
  const auto styled = [this](Gtk::Widget& w, const char* cls) {
    w.get_style_context()->add_provider(css_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    w.add_css_class(cls);
  };
  styled(card_, "quova-shortcuts-card");
  card_.set_overflow(Gtk::Overflow::HIDDEN);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
  header->set_margin_start(22);
  header->set_margin_end(16);
  header->set_margin_top(16);
  auto* title = Gtk::make_managed<Gtk::Label>(std::string(ShortcutCard::title));
  styled(*title, "quova-shortcuts-title");
  title->set_xalign(0);
  title->set_hexpand(true);
  header->append(*title);
  auto* customise = Gtk::make_managed<Gtk::Button>("Customise\u2026");
  customise->set_valign(Gtk::Align::CENTER);
  setTooltipText(*customise, "Change the shortcuts (also Settings \u25B8 Shortcuts\u2026)");
  customise->signal_clicked().connect([this] {
    // Fetched before close(), which under reduced motion takes the card off the stage at once.
    // After that call the handler needs only this local pointer.
    Gtk::Window* window = &doc_.window();
    close();
    ShortcutsSheet::show(window);
  });
  header->append(*customise);
  filter_.set_placeholder_text(std::string(ShortcutCard::filterPlaceholder));
  filter_.set_size_request(220, -1);
  filter_.set_valign(Gtk::Align::CENTER);
  axLabel(filter_, std::string(ShortcutCard::filterPlaceholder));
  filter_.signal_search_changed().connect([this] { rebuild(); });
  header->append(filter_);
  auto* closeButton = Gtk::make_managed<Gtk::Button>();
  closeButton->set_icon_name("window-close-symbolic");
  closeButton->set_has_frame(false);
  setTooltipText(*closeButton, "Close (Esc)");
  closeButton->set_valign(Gtk::Align::CENTER);
  closeButton->set_focus_on_click(false);
  closeButton->signal_clicked().connect([this] { close(); });
  header->append(*closeButton);
  card_.append(*header);

  auto* list = Gtk::make_managed<Gtk::ScrolledWindow>();
  styled(*list, "quova-shortcuts-list");
  // Without horizontal scrolling the content's minimum width counts towards the card's own; the
  // row titles ellipsize, which keeps that minimum small.
  list->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  list->set_has_frame(false);
  list->set_vexpand(true);
  list->set_margin_start(22);
  list->set_margin_end(22);
  list->set_margin_top(12);
  auto* document = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
  // Both columns get the same width, even when a narrow filter leaves one of them without groups.
  columnsBox_.set_homogeneous(true);
  columnsBox_.set_spacing(28);
  columnsBox_.set_margin_top(4);
  columnsBox_.set_margin_bottom(16);
  columnsBox_.set_valign(Gtk::Align::START);
  empty_.set_text(std::string(ShortcutCard::empty));
  styled(empty_, "quova-shortcuts-empty");
  empty_.set_xalign(0);
  empty_.set_margin_top(12);
  empty_.set_visible(false);
  document->append(empty_);
  document->append(columnsBox_);
  list->set_child(*document);
  card_.append(*list);

  auto* divider = Gtk::make_managed<Gtk::Box>();
  styled(*divider, "quova-shortcuts-divider");
  card_.append(*divider);
  auto* footnote = Gtk::make_managed<Gtk::Label>(std::string(ShortcutCard::footnote));
  styled(*footnote, "quova-shortcuts-footnote");
  footnote->set_xalign(0);
  footnote->set_ellipsize(Pango::EllipsizeMode::END);
  footnote->set_margin_start(22);
  footnote->set_margin_end(22);
  footnote->set_margin_top(8);
  footnote->set_margin_bottom(12);
  card_.append(*footnote);
}

// Turns groups into captioned sections with one row per shortcut. An empty list gives an empty
// box, which still holds its half of the card.
Gtk::Widget* ShortcutsOverlay::makeColumn(const std::vector<ShortcutGroup>& groups) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 16);
  for (const auto& group : groups) {
    auto* section = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    axLabel(*section, group.group);
    auto* heading = Gtk::make_managed<CaptionField>(group.group);
    heading->set_halign(Gtk::Align::START);
    section->append(*heading);
    auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 1);
    for (const auto& item : group.items) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
      row->set_size_request(-1, 22);
      // The label may cut a long title short, so the tooltip repeats it in full with the keys. The
      // accessible name takes the keys from spoken() instead of the printed form.
      setTooltipText(*row, item.title + ": " + item.keys);
      axLabel(*row, item.title + ", " + item.spoken());
      auto* title = Gtk::make_managed<Gtk::Label>(item.title);
      title->get_style_context()->add_provider(css_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
      title->add_css_class("quova-shortcuts-row-title");
      title->set_xalign(0);
      title->set_hexpand(true);
      title->set_ellipsize(Pango::EllipsizeMode::END);
      auto* keys = Gtk::make_managed<Gtk::Label>(item.keys);
      keys->get_style_context()->add_provider(css_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
      keys->add_css_class("quova-shortcuts-row-keys");
      keys->set_xalign(1);
      row->append(*title);
      row->append(*keys);
      rows->append(*row);
    }
    section->append(*rows);
    column->append(*section);
  }
  return column;
}

// Discards both columns and builds them again. Filtering starts from the full catalogue each time,
// not from the groups shown now, so shortening or clearing the text brings groups back.
void ShortcutsOverlay::rebuild() {
  while (Gtk::Widget* child = columnsBox_.get_first_child()) columnsBox_.remove(*child);
  const auto kept = ShortcutCard::filtered(catalog_, std::string(filter_.get_text()));
  empty_.set_visible(kept.empty());
  columns_ = ShortcutCard::balanced(kept);
  columnsBox_.append(*makeColumn(columns_.left));
  columnsBox_.append(*makeColumn(columns_.right));
}

// A search entry reports changes after a short delay. Rebuilding here makes columns() and
// showsEmpty() right as soon as the call returns; the late signal then only repeats the same
// result.
void ShortcutsOverlay::setFilter(const std::string& text) {
  filter_.set_text(text);
  rebuild();
}

std::string ShortcutsOverlay::filter() const { return filter_.get_text(); }

// With "zoom" typed, the first call empties the field and the second, finding it empty, closes the
// card.
void ShortcutsOverlay::escape() {
  if (!std::string(filter_.get_text()).empty()) {
    setFilter("");
    return;
  }
  close();
}

// The flag keeps a second call from starting another fade and also stops a fade-in that is still
// running.
void ShortcutsOverlay::close() {
  if (closing_) return;
  closing_ = true;
  auto it = cardsOpen().find(&doc_);
  if (it != cardsOpen().end() && it->second == this) cardsOpen().erase(it);
  // The filter had the keyboard: the drawing takes it back (focusDrawing leaves a text field alone).
  if (doc_.web()) gtk_widget_grab_focus(GTK_WIDGET(doc_.web()));
  // While it fades, the card no longer takes the pointer, so the drawing can be used at once.
  set_can_target(false);
  // Runs at the end of the fade, or straight away under reduced motion. If the card was destroyed
  // meanwhile the token has expired and nothing is touched; if its parent is no overlay, nothing
  // is removed.
  auto remove = [this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;
    if (auto* overlay = dynamic_cast<Gtk::Overlay*>(get_parent())) overlay->remove_overlay(*this);
  };
  if (Motion::isReduced()) {
    remove();
    return;
  }
  // The fade starts from the present opacity. A card closed at 0.4 while still fading in passes
  // 0.2 at the halfway point instead of jumping to full first.
  const double from = get_opacity();
  Motion::animate(Theme::Duration::base, Theme::Easing::standard,
                  [this, alive = std::weak_ptr<bool>(alive_), from](double t) {
                    if (!alive.expired()) set_opacity(from * (1 - t));
                  },
                  remove);
}

// Reports the card's minimum as the natural size too, so the overlay asks for no more room than
// the card needs. The preferred size comes in only at allocation, and there is no baseline.
void ShortcutsOverlay::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                     int& minimumBaseline, int& naturalBaseline) const {
  int cardMin = 0, cardNat = 0, b1 = -1, b2 = -1;
  const_cast<Gtk::Box&>(card_).measure(orientation, -1, cardMin, cardNat, b1, b2);
  (void)forSize;
  minimum = cardMin;
  natural = cardMin;
  minimumBaseline = naturalBaseline = -1;
}

// Centres the card at its preferred size, shrunk to leave a margin on every side but never below
// its minimum. A width of 1000 gives 760 at x 120; a width of 600 gives 552 at x 24. When the
// minimum is wider than the stage, x turns negative and the card overhangs both sides equally. The
// width is settled first because the height is measured for it.
void ShortcutsOverlay::size_allocate_vfunc(int width, int height, int) {
  int minW = 0, natW = 0, minH = 0, natH = 0, b1 = -1, b2 = -1;
  card_.measure(Gtk::Orientation::HORIZONTAL, -1, minW, natW, b1, b2);
  const int w = std::max(minW, std::min(cardWidth, width - 2 * margin));
  card_.measure(Gtk::Orientation::VERTICAL, w, minH, natH, b1, b2);
  const int h = std::max(minH, std::min(cardHeight, height - 2 * margin));
  Gtk::Allocation a((width - w) / 2, (height - h) / 2, w, h);
  card_.size_allocate(a, -1);
}

}  // namespace quova
