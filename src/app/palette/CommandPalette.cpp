/*
 * Shows a searchable card over a document's drawing and runs the entry the user picks.
 * paletteCatalogFor() gathers the entries once, when toggle() opens the card; after that a change
 * of the field's text goes through refilter(), which ranks the catalogue, starts a new list and
 * selects the first entry. result_.rows, rowWidgets_ and selected_ share one row index, headers
 * included, and rows are built lazily in that order. close() takes the palette out of the open
 * map, fades it and then removes it from the overlay. Delayed callbacks that touch the palette
 * hold a weak_ptr to alive_, because the widget may be gone by then.
 */
#include "app/palette/CommandPalette.hpp"
#include "core/chest/ProjectTools.hpp"

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/sync/DocSync.hpp"
#include "app/foundation/MotionLoop.hpp"
#include "app/foundation/Symbols.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/keyboard/ShortcutsOverlay.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/navigation/ThumbnailPicture.hpp"
#include "app/palette/PaletteKeys.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuValidation.hpp"
#include "core/foundation/Settings.hpp"
#include "app/foundation/CssColour.hpp"
#include "core/foundation/Theme.hpp"
#include "core/foundation/Tool.hpp"
#include "core/palette/Fuzzy.hpp"
#include "core/shell/DevMode.hpp"
#include "core/shell/MenuActions.hpp"
#include "core/signatures/Stamps.hpp"

namespace quova {

namespace {

constexpr double kPaletteFadeIn = 0.14;
constexpr double kPaletteFadeOut = 0.09;
// Extra top margin at the start of the fade-in; it shrinks to 0 as the card slides up into place.
constexpr int kPaletteSlide = 8;
constexpr int kPalettePage = 8;

// Palettes by document address, without owning either side. The constructor adds an entry and
// close() erases it before the fade-out, so a palette that is fading no longer counts as open.
std::map<const Doc*, CommandPalette*>& paletteOpen() {
  static std::map<const Doc*, CommandPalette*> open;
  return open;
}

// Called once per palette, in the constructor, so the style sheet keeps the theme colours of the
// moment the card opened. The drawing functions below read the theme at each draw instead.
std::string paletteCss() {
  const std::string accent = cssRgba(Theme::accent(), 1);
  return ".quova-palette-card { background-color: " + cssRgba(Theme::overlay(), 0.94) +
         "; border: 1px solid " + cssRgba(Theme::border(), 1) +
         "; border-radius: 12px; box-shadow: 0 10px 28px rgba(0,0,0,0.30); }\n"
         ".quova-palette-field, .quova-palette-field:focus-within { background: none; border: none; box-shadow: none;"
         " outline: none; font-size: 17pt; color: " + cssRgba(Theme::text(), 1) + "; }\n"
         ".quova-palette-magnifier { font-size: 15pt; color: " + cssRgba(Theme::textMuted(), 1) + "; }\n"
         ".quova-palette-scope { font-size: 9pt; font-weight: 600; color: " + accent + "; border: 1px solid " + accent +
         "; border-radius: 9px; padding: 1px 8px; }\n"
         ".quova-palette-list, .quova-palette-list row { background: none; }\n"
         ".quova-palette-list row:selected { background-color: " + cssRgba(Theme::accentTint(), 1) +
         "; border-radius: 6px; box-shadow: inset 3px 0 " + accent + "; }\n"
         ".quova-palette-header { font-size: 8pt; font-weight: 600; letter-spacing: 1.2px; color: " +
         cssRgba(Theme::textFaint(), 1) + "; }\n"
         ".quova-palette-title { font-size: 10pt; color: " + cssRgba(Theme::text(), 1) + "; }\n"
         ".quova-palette-path { font-size: 8.5pt; color: " + cssRgba(Theme::textFaint(), 1) + "; }\n"
         ".quova-palette-check { color: " + accent + "; font-weight: bold; }\n"
         ".quova-palette-empty, .quova-palette-footer { font-size: 9pt; color: " + cssRgba(Theme::textMuted(), 1) + "; }\n"
         ".quova-palette-tile { background-color: " + cssRgba(Theme::sunken(), 1) + "; border: 1px solid " +
         cssRgba(Theme::borderSubtle(), 1) + "; border-radius: 6px; color: " + cssRgba(Theme::textMuted(), 1) + "; }\n";
}

// The key cap beside an entry: a rounded, sunken box with the keys' text centred.
class PaletteKeycap : public Gtk::DrawingArea {
 public:
  explicit PaletteKeycap(const std::string& text) : text_(text) {
    layout_ = create_pango_layout(text_);
    Pango::FontDescription font;
    font.set_size(static_cast<int>(8.5 * PANGO_SCALE));
    font.set_weight(Pango::Weight::MEDIUM);
    layout_->set_font_description(font);
    int w = 0, h = 0;
    layout_->get_pixel_size(w, h);
    // The text gets 7 pixels of room on both sides, while the height is fixed at 20 whatever the
    // text measures.
    set_content_width(w + 14);
    set_content_height(20);
    set_valign(Gtk::Align::CENTER);
    set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
      // The half-pixel offset puts the 1-pixel outline on whole pixels instead of smearing it over
      // two. At a width of 40 the box runs from 0.5 to 39.5.
      const double r = 5, x = 0.5, y = 0.5, w2 = width - 1.0, h2 = height - 1.0;
      cr->begin_new_sub_path();
      cr->arc(x + w2 - r, y + r, r, -M_PI / 2, 0);
      cr->arc(x + w2 - r, y + h2 - r, r, 0, M_PI / 2);
      cr->arc(x + r, y + h2 - r, r, M_PI / 2, M_PI);
      cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
      cr->close_path();
      const Colour fill = Theme::sunken(), stroke = Theme::border(), ink = Theme::textMuted();
      cr->set_source_rgba(fill.red, fill.green, fill.blue, fill.alpha);
      // The path has to survive the fill, since the stroke below outlines the same shape.
      cr->fill_preserve();
      cr->set_source_rgba(stroke.red, stroke.green, stroke.blue, stroke.alpha);
      cr->set_line_width(1);
      cr->stroke();
      int tw = 0, th = 0;
      layout_->get_pixel_size(tw, th);
      cr->move_to((width - tw) / 2.0, (height - th) / 2.0);
      cr->set_source_rgba(ink.red, ink.green, ink.blue, ink.alpha);
      layout_->show_in_cairo_context(cr);
    });
  }

 private:
  std::string text_;
  Glib::RefPtr<Pango::Layout> layout_;
};

// Paints the line under the search row: a plain rule over the full width, then an accent gradient
// that is clear at both ends and strongest in the middle. At a width of 560 the inset is 44.8, so
// the glow runs from 44.8 to 515.2 with its peak at 280.
void paletteDrawGlow(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
  const Colour rule = Theme::borderSubtle(), accent = Theme::accent();
  cr->set_source_rgba(rule.red, rule.green, rule.blue, rule.alpha);
  cr->rectangle(0, 0, width, height);
  cr->fill();
  const double inset = width * 0.08;
  auto gradient = Cairo::LinearGradient::create(inset, 0, width - inset, 0);
  gradient->add_color_stop_rgba(0, accent.red, accent.green, accent.blue, 0);
  gradient->add_color_stop_rgba(0.5, accent.red, accent.green, accent.blue, 0.75);
  gradient->add_color_stop_rgba(1, accent.red, accent.green, accent.blue, 0);
  cr->set_source(gradient);
  cr->rectangle(inset, 0, width - 2 * inset, height);
  cr->fill();
}

// The title with its matched characters in the accent colour and semibold.
Pango::AttrList paletteHighlights(const std::string& title, const std::vector<int>& hits) {
  Pango::AttrList attrs;
  const Colour a = Theme::accent();
  // Pango counts attribute positions in UTF-8 bytes, so the hits are turned into byte ranges
  // first; using them as they are would mark the wrong letters in a title with non-ASCII text.
  for (const auto& [begin, end] : Fuzzy::byteRanges(title, hits)) {
    // Pango takes 16-bit channels, so 0 to 1 is scaled to 0 to 65535: 0.5 becomes 32767.
    auto colour = Pango::Attribute::create_attr_foreground(guint16(a.red * 65535), guint16(a.green * 65535),
                                                          guint16(a.blue * 65535));
    colour.set_start_index(static_cast<unsigned>(begin));
    colour.set_end_index(static_cast<unsigned>(end));
    attrs.insert(colour);
    auto weight = Pango::Attribute::create_attr_weight(Pango::Weight::SEMIBOLD);
    weight.set_start_index(static_cast<unsigned>(begin));
    weight.set_end_index(static_cast<unsigned>(end));
    attrs.insert(weight);
  }
  return attrs;
}

void paletteAccessibleLabel(Gtk::Widget& widget, const std::string& text) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
}

// Reads the project tools from the environment instead of the document. An unset variable gives
// nullopt and the document's own list is used; a set one replaces that list even when it yields no
// tools.
std::optional<std::vector<Json>> paletteProjectToolsOverride() {
  const char* value = g_getenv("QUOVA_PALETTE_PROJECT_TOOLS");
  if (!value) return std::nullopt;
  // With exceptions turned off, malformed text gives a discarded value that is not an array, so
  // the result is an empty list. Array elements that are not objects are skipped.
  Json parsed = Json::parse(value, nullptr, false);
  std::vector<Json> out;
  if (parsed.is_array())
    for (const auto& e : parsed)
      if (e.is_object()) out.push_back(e);
  return out;
}

}  // namespace

// Collects what the catalogue is built from as the document and settings stand now. Nothing here
// is refreshed while a palette is open: toggle() calls this for a new card, and later keystrokes
// only rank the result again.
std::vector<PaletteEntry> paletteCatalogFor(Doc& doc) {
  PaletteSources s;
  MainMenuBar* bar = nullptr;
  // Without an AppDelegate or a menu bar, s.bar and s.commands keep their defaults.
  if (auto* app = dynamic_cast<AppDelegate*>(&doc.app())) bar = app->menus().bar();
  if (bar) {
    s.bar = &bar->tree();
    s.commands = &bar->registry();
  }
  s.state.doc = MenuValidation::snapshot(doc);
  s.state.anyWindow = true;
  s.state.documentWindows = 1;
  s.state.snap = Settings::snap();
  s.state.snapSources = Settings::snapSources();
  s.state.showMarkups = doc.app().markupsShown();
  s.keyLabel = paletteKeyLabel;
  s.currentTool = doc.tool();
  s.toolChest = Settings::toolChest();
  if (auto project = paletteProjectToolsOverride()) s.projectTools = *project;
  else s.projectTools = doc.sync().projectToolList();
  s.stampLibrary = Stamps::library();
  s.pages = &doc.pages();
  s.markups = &doc.markups();
  s.pageIndex = doc.pageIndex();
  // Captures the document by reference, so the callback must not be used after the document is
  // gone.
  s.hasThumbnail = [&doc](long long i) { return doc.sidebar().hasThumbnail(i); };
  return PaletteCatalog::build(s);
}

// A stage height of 860 gives 120 (120.4 cut down), 300 gives 42 and is raised to 56, and 1200
// gives 168 and is lowered to 140.
int CommandPalette::cardTop(int height) { return std::max(56, std::min(140, static_cast<int>(0.14 * height))); }

CommandPalette* CommandPalette::shown(Doc& doc) {
  auto it = paletteOpen().find(&doc);
  return it == paletteOpen().end() ? nullptr : it->second;
}

// A palette that is already fading out is no longer found by shown(), so a toggle during the fade
// opens a new card instead of closing the old one again.
void CommandPalette::toggle(Doc& doc) {
  if (auto* open = shown(doc)) {
    open->close(true);
    return;
  }
  // One card over the drawing at a time: the shortcut card closes first.
  if (auto* card = ShortcutsOverlay::shown(doc)) card->close();
  // The palette is a managed widget: the overlay it is added to keeps it alive, and taking it out
  // of the overlay in close() lets it go.
  auto* palette = Gtk::make_managed<CommandPalette>(doc, paletteCatalogFor(doc));
  doc.layout().stage().add_overlay(*palette);
  // Comes after add_overlay(), because a widget can take the focus only once it is inside a
  // window.
  palette->field_.grab_focus();
}

CommandPalette::CommandPalette(Doc& doc, std::vector<PaletteEntry> catalog)
    : Gtk::Box(Gtk::Orientation::VERTICAL), doc_(doc), catalog_(std::move(catalog)) {
  // Replaces whatever the map held for this document. An older palette that is still fading checks
  // for its own pointer before erasing, so it leaves this entry alone.
  paletteOpen()[&doc_] = this;
  set_name("command-palette");
  set_hexpand(true);
  set_vexpand(true);
  css_ = Gtk::CssProvider::create();
  css_->load_from_data(paletteCss());
  // The provider applies to the whole display, not just to this widget, so the destructor has to
  // take it off again or one would pile up for every palette opened.
  Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  // The height is 0 while the stage has not been laid out; the card is then placed as for a height
  // of 860, which puts its top at 120, or 128 at the start of the slide.
  const int stageHeight = doc_.layout().stage().get_height();
  card_.add_css_class("quova-palette-card");
  card_.set_size_request(cardWidth, -1);
  card_.set_halign(Gtk::Align::CENTER);
  card_.set_valign(Gtk::Align::START);
  card_.set_margin_top(cardTop(stageHeight > 0 ? stageHeight : 860) + (Motion::isReduced() ? 0 : kPaletteSlide));
  card_.set_margin_start(32);
  card_.set_margin_end(32);
  card_.set_margin_bottom(24);
  card_.set_overflow(Gtk::Overflow::HIDDEN);
  append(card_);

  searchRow_.set_size_request(-1, 54);
  searchRow_.set_spacing(10);
  searchRow_.set_margin_start(18);
  searchRow_.set_margin_end(16);
  magnifier_.set_text("\u2315");
  magnifier_.add_css_class("quova-palette-magnifier");
  field_.add_css_class("quova-palette-field");
  field_.set_has_frame(false);
  field_.set_hexpand(true);
  field_.set_valign(Gtk::Align::CENTER);
  field_.set_placeholder_text("Search commands, sheets, tools\u2026");
  paletteAccessibleLabel(field_, "Command Palette");
  scope_.add_css_class("quova-palette-scope");
  scope_.set_valign(Gtk::Align::CENTER);
  scope_.set_visible(false);
  searchRow_.append(magnifier_);
  searchRow_.append(field_);
  searchRow_.append(scope_);
  card_.append(searchRow_);

  glow_.set_content_height(1);
  glow_.set_draw_func([](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) { paletteDrawGlow(cr, w, h); });
  glow_.set_can_target(false);
  card_.append(glow_);

  scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  // Gives the scroller a child from the start. The refilter() at the end of the constructor
  // retires this empty list and puts the first filled one in its place.
  newList();
  // The list's height comes from the limits that refilter() sets, not from the natural height of
  // the rows built so far, which would grow as idle turns add more.
  scroller_.set_propagate_natural_height(false);
  card_.append(scroller_);
  empty_.set_text("No matches");
  empty_.add_css_class("quova-palette-empty");
  empty_.set_size_request(-1, emptyListHeight);
  empty_.set_visible(false);
  card_.append(empty_);

  footer_.add_css_class("quova-palette-footer");
  footer_.set_spacing(12);
  footer_.set_margin_start(18);
  footer_.set_margin_end(16);
  footer_.set_margin_top(6);
  footer_.set_margin_bottom(8);
  const std::string hints = paletteKeyLabel({"Up"}) + " " + paletteKeyLabel({"Down"}) + " move   " +
                            paletteKeyLabel({"Return"}) + " run   " + paletteKeyLabel({"Escape"}) +
                            " close   > sheets   @ tools & stamps   # markups";
  hints_.set_text(hints);
  hints_.add_css_class("quova-palette-footer");
  hints_.set_hexpand(true);
  hints_.set_xalign(0);
  hints_.set_ellipsize(Pango::EllipsizeMode::END);
  count_.add_css_class("quova-palette-footer");
  footer_.append(hints_);
  footer_.append(count_);
  card_.append(footer_);

  // Typing and setQuery() both arrive here, since setting the text emits the same signal. It is
  // connected before the first refilter() but does not trigger it, as the field's text has not
  // changed yet.
  field_.signal_changed().connect([this] { refilter(); });
  auto keys = Gtk::EventControllerKey::create();
  // The focus sits on the text widget inside the entry. The capture phase runs from the outside
  // in, so the arrows, Return and Escape are taken here before that widget can use them; keys that
  // return false go on to it as typing.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this](guint key, guint, Gdk::ModifierType) {
        switch (key) {
          case GDK_KEY_Up: case GDK_KEY_KP_Up: move(-1); return true;
          case GDK_KEY_Down: case GDK_KEY_KP_Down: move(1); return true;
          case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: move(-kPalettePage); return true;
          case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: move(kPalettePage); return true;
          case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: runSelected(); return true;
          case GDK_KEY_Escape: close(true); return true;
          default: return false;
        }
      },
      false);
  field_.add_controller(keys);
  auto focus = Gtk::EventControllerFocus::create();
  // Also fires when close(true) moves the focus to the drawing; checkFocusLater() ignores that
  // case because closing_ is already set.
  focus->signal_leave().connect([this] { checkFocusLater(); });
  field_.add_controller(focus);

  // A click outside the card closes the palette; scrolling over it never reaches the drawing.
  auto click = Gtk::GestureClick::create();
  // The palette fills the stage, so x and y are relative to the stage area and must be converted
  // to the card's own coordinates. A point exactly on the card's edge counts as inside.
  click->signal_pressed().connect([this](int, double x, double y) {
    double cx = 0, cy = 0;
    if (!translate_coordinates(card_, x, y, cx, cy)) return;
    if (cx < 0 || cy < 0 || cx > card_.get_width() || cy > card_.get_height()) close(true);
  });
  add_controller(click);
  auto scroll = Gtk::EventControllerScroll::create();
  scroll->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
  scroll->signal_scroll().connect([](double, double) { return true; }, false);
  add_controller(scroll);

  // Fills the list for the empty query. It stands before the reduced-motion return, so the card
  // has its rows whether or not it fades in.
  refilter();
  if (Motion::isReduced()) return;
  set_opacity(0);
  const int top = cardTop(stageHeight > 0 ? stageHeight : 860);
  Motion::animate(kPaletteFadeIn, Theme::Easing::standard, [this, alive = std::weak_ptr<bool>(alive_), top](double t) {
    // The animation may outlive the palette, and a close during the fade-in starts a fade-out;
    // without the closing_ test both would set the opacity in turn.
    if (alive.expired() || closing_) return;
    set_opacity(t);
    // The margin goes from top + 8 at t = 0 through top + 4 at t = 0.5 to top at t = 1.
    card_.set_margin_top(top + static_cast<int>(std::lround(kPaletteSlide * (1 - t))));
  });
}

CommandPalette::~CommandPalette() {
  // The list belongs to list_, not to the scroller, so the scroller lets go of it before the
  // members are destroyed.
  scroller_.unset_child();
  auto it = paletteOpen().find(&doc_);
  // A newer palette of the same document may hold the slot by now; erasing without the pointer
  // test would hide that one from shown().
  if (it != paletteOpen().end() && it->second == this) paletteOpen().erase(it);
  if (css_) Gtk::StyleContext::remove_provider_for_display(Gdk::Display::get_default(), css_);
}

void CommandPalette::setQuery(const std::string& text) {
  // Emits the change signal, so the rows are already filtered when setQuery() returns.
  field_.set_text(text);
  field_.set_position(-1);
}

// Gives null without a selection, for an index past the rows and for a header. The pointer leads
// into catalog_, so it lasts no longer than the palette.
const PaletteEntry* CommandPalette::selectedEntry() const {
  if (!selected_ || *selected_ >= result_.rows.size() || result_.rows[*selected_].header) return nullptr;
  return &catalog_[result_.rows[*selected_].entry];
}

// Replaces the result, the list and the selection together. The new result has to be in place
// before rows are built, because buildRows() and select() look rows up in it by index.
void CommandPalette::refilter() {
  const auto rankBegin = std::chrono::steady_clock::now();
  // The recents are read from the store on each run, while the catalogue stays as it was when the
  // card opened.
  result_ = refilterPalette(catalog_, std::string(field_.get_text()), PaletteCatalog::recents(Settings::store()));
  rankingMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - rankBegin).count();
  scope_.set_visible(result_.scopeName.has_value());
  if (result_.scopeName) scope_.set_text(*result_.scopeName);
  newList();
  int height = 0;
  // Adds up the nominal heights of all rows, including those with no widget yet, so the list gets
  // its final height at once.
  for (const auto& row : result_.rows) height += paletteRowHeight(catalog_, row);
  // The rows the list shows at first are made now, the others on the following idle turns.
  buildRows(std::min<size_t>(result_.rows.size(), 16));
  if (built_ < result_.rows.size()) {
    Glib::signal_idle().connect([this, alive = std::weak_ptr<bool>(alive_), generation = generation_] {
      // A newer query raises generation_, which ends the idle work of the older one; otherwise two
      // handlers would feed the same list.
      if (alive.expired() || generation != generation_) return false;
      // With 100 rows, 16 are made at once and the idle turns bring the total to 56, 96 and 100,
      // after which the handler returns false and is removed.
      buildRows(std::min(result_.rows.size(), built_ + 40));
      return built_ < result_.rows.size();
    });
  }
  const bool none = result_.rows.empty();
  listHeight_ = none ? emptyListHeight : std::min(height, maxListHeight);
  scroller_.set_visible(!none);
  empty_.set_visible(none);
  // GTK wants the minimum never above the maximum, also between the two calls.
  scroller_.set_min_content_height(-1);
  scroller_.set_max_content_height(none ? 0 : listHeight_);
  scroller_.set_min_content_height(none ? 0 : listHeight_);
  // Uses the ranking's total and not the number of rows, which would count the headers too.
  count_.set_text(result_.total == 1 ? "1 result" : std::to_string(result_.total) + " results");
  // The old index referred to the previous rows and means nothing for the new ones.
  selected_.reset();
  scroller_.get_vadjustment()->set_value(0);
  for (size_t i = 0; i < result_.rows.size(); ++i)
    if (!result_.rows[i].header) {
      // The first row that is not a header is selected without scrolling, so the header above it
      // stays in view at offset 0.
      select(i, false);
      break;
    }
}

void CommandPalette::newList() {
  // Marks idle row building that is still pending for the previous list as outdated.
  ++generation_;
  if (list_) {
    list_->set_visible(false);
    // The old list stays alive until the idle turn, after set_child() below has taken it out of
    // the scroller. Several lists retired before that turn are dropped together by the first
    // callback; the later ones find nothing left.
    retired_.push_back(std::move(list_));
    Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_)] {
      if (!alive.expired()) retired_.clear();
    });
  }
  list_ = std::make_unique<Gtk::ListBox>();
  list_->add_css_class("quova-palette-list");
  list_->set_selection_mode(Gtk::SelectionMode::SINGLE);
  // Neither the list nor its rows take the focus. A click on a row would otherwise pull it out of
  // the search field, and the palette closes when that happens.
  list_->set_can_focus(false);
  list_->set_margin_start(6);
  list_->set_margin_end(6);
  list_->signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
    // Finds the row's index by its pointer and selects it first, since runSelected() acts on
    // selected_ and not on the row that was clicked.
    for (size_t i = 0; i < rowWidgets_.size(); ++i)
      if (rowWidgets_[i] == row) {
        select(i, false);
        runSelected();
        return;
      }
  });
  scroller_.set_child(*list_);
  // These pointers lead into the retired list, so they must go before rows are built for the new
  // one. Setting built_ to 0 makes buildRows() start again at the first row.
  rowWidgets_.clear();
  built_ = 0;
}

// Continues where the last call stopped, so rows come in order and none is made twice; an end at
// or below built_ does nothing. Headers get a widget as well, which keeps rowWidgets_[i] in step
// with result_.rows[i].
void CommandPalette::buildRows(size_t end) {
  for (; built_ < end && built_ < result_.rows.size(); ++built_) {
    const auto& row = result_.rows[built_];
    auto* widget = Gtk::make_managed<Gtk::ListBoxRow>();
    widget->set_child(*makeRow(row));
    // Asks for the same height that refilter() and select() add up; a different value here would
    // throw off the list's height and the scroll positions.
    widget->set_size_request(-1, paletteRowHeight(catalog_, row));
    widget->set_selectable(!row.header);
    // Disabled entries stay selectable and activatable; runSelected() answers them with a beep.
    widget->set_activatable(!row.header);
    widget->set_can_focus(false);
    list_->append(*widget);
    rowWidgets_.push_back(widget);
  }
}

// Returns a managed widget for the caller to place in a row: a lone label for a header, otherwise
// a box with tile, title, path, tick and key cap in that order, the last two only where the entry
// has them.
Gtk::Widget* CommandPalette::makeRow(const PaletteRow& row) {
  if (row.header) {
    std::string text(PaletteEntry::kindTitle(row.kind));
    // The recent group shows its title alone; the other groups add a dot and their count.
    if (row.kind != PaletteEntry::Kind::recent) text += "  \u00B7  " + std::to_string(row.count);
    auto* label = Gtk::make_managed<Gtk::Label>(Glib::ustring(text).uppercase());
    label->add_css_class("quova-palette-header");
    label->set_xalign(0);
    label->set_valign(Gtk::Align::END);
    label->set_margin_start(12);
    label->set_margin_bottom(2);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    // A screen reader gets the plain title, without the capitals and the count.
    paletteAccessibleLabel(*label, std::string(PaletteEntry::kindTitle(row.kind)));
    return label;
  }
  const PaletteEntry& e = catalog_[row.entry];
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
  box->set_margin_start(8);
  box->set_margin_end(10);
  box->set_valign(Gtk::Align::CENTER);
  std::vector<Gtk::Widget*> parts;
  auto* tile = Gtk::make_managed<Gtk::Box>();
  tile->add_css_class("quova-palette-tile");
  tile->set_size_request(e.thumbnail ? 50 : 24, e.thumbnail ? 36 : 24);
  tile->set_hexpand(false);
  tile->set_halign(Gtk::Align::START);
  tile->set_valign(Gtk::Align::CENTER);
  if (e.thumbnail && e.run.kind == PaletteRun::Kind::sheet) {
    // The sheets list's thumbnail, fitted and framed on white.
    auto picture = std::dynamic_pointer_cast<const ThumbnailPicture>(doc_.sidebar().thumbnail(e.run.index));
    auto* frame = Gtk::make_managed<Gtk::DrawingArea>();
    frame->set_content_width(50);
    frame->set_content_height(36);
    // The lambda shares ownership of the picture, so it can still be drawn if the sidebar lets go
    // of its own. A missing or empty picture leaves the tile blank.
    frame->set_draw_func([picture](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
      if (!picture || picture->pixelWidth() <= 0 || picture->pixelHeight() <= 0) return;
      // The smaller ratio keeps the whole sheet visible. A 1000 by 500 picture in 50 by 36 gets a
      // scale of 0.05, so it measures 50 by 25 and is centred vertically.
      const double scale = std::min(double(w) / picture->pixelWidth(), double(h) / picture->pixelHeight());
      const double pw = picture->pixelWidth() * scale, ph = picture->pixelHeight() * scale;
      const double x = (w - pw) / 2 + 0.5, y = (h - ph) / 2 + 0.5;
      cr->rectangle(x, y, pw - 1, ph - 1);
      cr->set_source_rgb(1, 1, 1);
      cr->fill_preserve();
      cr->save();
      // Clips the picture to the white rectangle but keeps the path. Cairo's restore() does not
      // touch the path, so the stroke below frames the same rectangle without the picture's
      // scaling.
      cr->clip_preserve();
      cr->translate(x, y);
      cr->scale((pw - 1) / picture->pixelWidth(), (ph - 1) / picture->pixelHeight());
      cairo_set_source_surface(cr->cobj(), picture->surface(), 0, 0);
      cr->paint();
      cr->restore();
      const Colour edge = Theme::borderStrong();
      cr->set_source_rgba(edge.red, edge.green, edge.blue, edge.alpha);
      cr->set_line_width(1);
      cr->stroke();
    });
    tile->remove_css_class("quova-palette-tile");
    tile->append(*frame);
  } else if (!e.symbol.empty() && (Symbols::has(e.symbol) || !e.swatch)) {
    // A symbol the program does not carry is drawn as a glyph of the entry's group.
    const char* glyph = e.kind == PaletteEntry::Kind::sheet ? "\u25A4" : e.kind == PaletteEntry::Kind::tool ? "\u270E" : "\u203A";
    // Drawing a symbol costs more than the rest of a row: each is drawn once per process.
    static std::map<std::string, Glib::RefPtr<Gdk::Paintable>> drawn;
    // The glyph is part of the key because the same absent symbol can appear in groups with
    // different glyphs; with the symbol alone, the first group drawn would decide for the others.
    auto& paintable = drawn[e.symbol + "\n" + glyph];
    if (!paintable) paintable = Symbols::image(e.symbol, glyph, 15);
    auto* image = Gtk::make_managed<Gtk::Image>(paintable);
    image->set_pixel_size(15);
    image->set_hexpand(true);
    image->set_halign(Gtk::Align::CENTER);
    tile->append(*image);
  } else if (e.swatch) {
    // The colour is the stroke inside the style object if there is one, then the stroke of the
    // swatch itself, then a mid grey.
    const Json* style = json::object(*e.swatch, "style");
    auto stroke = style ? json::str(*style, "stroke") : std::nullopt;
    if (!stroke) stroke = json::str(*e.swatch, "stroke");
    auto* dot = Gtk::make_managed<Gtk::DrawingArea>();
    dot->set_content_width(12);
    dot->set_content_height(12);
    dot->set_hexpand(true);
    dot->set_halign(Gtk::Align::CENTER);
    dot->set_valign(Gtk::Align::CENTER);
    const std::string hex = stroke.value_or("#888888");
    dot->set_draw_func([hex](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
      Gdk::RGBA rgba(hex);
      cr->set_source_rgba(rgba.get_red(), rgba.get_green(), rgba.get_blue(), 1);
      cr->arc(w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 1, 0, 2 * M_PI);
      cr->fill();
    });
    tile->append(*dot);
  }
  parts.push_back(tile);
  auto* title = Gtk::make_managed<Gtk::Label>(e.title);
  title->add_css_class("quova-palette-title");
  auto highlights = paletteHighlights(e.title, row.hits);
  title->set_attributes(highlights);
  title->set_ellipsize(Pango::EllipsizeMode::END);
  title->set_xalign(0);
  parts.push_back(title);
  auto* path = Gtk::make_managed<Gtk::Label>(e.path);
  path->add_css_class("quova-palette-path");
  path->set_ellipsize(Pango::EllipsizeMode::END);
  path->set_xalign(0);
  // The path takes the spare width, which pushes the tick and the key cap to the right edge.
  path->set_hexpand(true);
  parts.push_back(path);
  if (e.checked) {
    auto* check = Gtk::make_managed<Gtk::Label>("\u2713");
    check->add_css_class("quova-palette-check");
    parts.push_back(check);
  }
  if (!e.keys.empty()) parts.push_back(Gtk::make_managed<PaletteKeycap>(e.keys));
  for (auto* part : parts) {
    if (!e.enabled) part->set_opacity(0.42);
    box->append(*part);
  }
  if (!e.enabled) setTooltipText(*box, e.reason.empty() ? "Not available right now" : e.reason);
  paletteAccessibleLabel(*box, paletteSpoken(e));
  return box;
}

void CommandPalette::select(std::optional<size_t> row, bool scroll) {
  selected_ = row;
  // Page Down or a quick run of Down can get ahead of the idle turns, so the rows up to the target
  // are made now; without them there would be no widget to select.
  if (row) buildRows(*row + 1);
  if (!row || *row >= rowWidgets_.size()) {
    list_->unselect_all();
    return;
  }
  list_->select_row(*rowWidgets_[*row]);
  if (!scroll) return;
  // The row's top, with its group's header when the row is the group's first.
  int top = 0;
  // The position comes from the nominal row heights, because a row made a moment ago has not been
  // laid out and has no position to ask for.
  for (size_t i = 0; i < *row; ++i) top += paletteRowHeight(catalog_, result_.rows[i]);
  int bottom = top + paletteRowHeight(catalog_, result_.rows[*row]);
  if (*row > 0 && result_.rows[*row - 1].header) top -= PaletteRowHeight::header;
  auto adj = scroller_.get_vadjustment();
  // Scrolls no further than needed. With a list height of 380 at offset 0, a row ending at 420
  // moves the offset to 40; a row already in view moves nothing.
  if (top < adj->get_value()) adj->set_value(top);
  else if (bottom > adj->get_value() + listHeight_) adj->set_value(bottom - listHeight_);
}

// Steps over entry rows only, so headers do not count. With a header at rows 0 and 3 and entries
// at 1, 2 and 4, moving by 1 from row 2 lands on row 4, and moving by 8 stops there too.
void CommandPalette::move(int delta) {
  std::vector<size_t> entries;
  for (size_t i = 0; i < result_.rows.size(); ++i)
    if (!result_.rows[i].header) entries.push_back(i);
  if (entries.empty()) return;
  long long at;
  if (!selected_) {
    // Without a selection, moving down starts at the first entry and moving up at the last.
    at = delta > 0 ? 0 : static_cast<long long>(entries.size()) - 1;
  } else {
    auto it = std::find(entries.begin(), entries.end(), *selected_);
    at = std::clamp<long long>((it - entries.begin()) + delta, 0, static_cast<long long>(entries.size()) - 1);
  }
  select(entries[at], true);
  if (auto* e = selectedEntry()) g_debug("[palette] %s", paletteSpoken(*e).c_str());
}

void CommandPalette::runSelected() {
  const PaletteEntry* e = selectedEntry();
  if (!e) return;
  if (!e->enabled) {
    if (auto display = get_display()) display->beep();
    return;
  }
  // Noted when the entry is chosen, before it is known whether the idle turn can carry it out.
  if (e->remembered) PaletteCatalog::noteRecent(Settings::store(), e->id, doc_.app().devMode());
  // The idle callback needs its own copy, since it runs after the palette has begun to close and
  // may outlast catalog_.
  PaletteEntry entry = *e;
  auto* app = dynamic_cast<AppDelegate*>(&doc_.app());
  close(true);
  Doc* doc = &doc_;
  // The entry runs on the next turn, once the palette has let the drawing have the keyboard.
  auto docs = app ? app->docs() : std::vector<std::shared_ptr<Doc>>{};
  // Takes a weak reference from the application's list of documents, so a document closed before
  // the idle turn is not kept alive and its entry is simply dropped.
  std::weak_ptr<Doc> weak;
  for (const auto& d : docs)
    if (d.get() == doc) weak = d;
  Glib::signal_idle().connect_once([weak, entry, app] {
    auto d = weak.lock();
    if (!d) return;
    const PaletteRun& run = entry.run;
    // Returns false when there is no application or it has no action of that name, which leaves
    // the caller to choose between a beep and another way. A parameter is passed on as a string
    // variant.
    auto activate = [&](const std::string& command, const std::optional<std::string>& parameter) {
      auto application = app ? app->application() : Glib::RefPtr<Gtk::Application>();
      if (!application || !application->has_action(command)) return false;
      if (parameter) application->activate_action(command, Glib::Variant<Glib::ustring>::create(*parameter));
      else application->activate_action(command);
      return true;
    };
    switch (run.kind) {
      case PaletteRun::Kind::command:
        if (!activate(run.command, run.parameter))
          if (auto display = Gdk::Display::get_default()) display->beep();
        break;
      case PaletteRun::Kind::tool:
        // Goes through the application's action where it exists and calls the document directly
        // otherwise.
        if (!activate("chooseTool", run.command)) d->commands().chooseTool(run.command, false);
        break;
      case PaletteRun::Kind::preset: {
        // The tool chest's own check: a saved signature, a stamp, a placed drawing or group, or a tool
        // the drawing has.
        if (!ProjectTools::armable(run.toolEntry)) {
          if (auto display = Gdk::Display::get_default()) display->beep();
          break;
        }
        d->commands().usePreset(run.toolEntry);
        break;
      }
      case PaletteRun::Kind::sheet: d->call(MenuActions::goToScript(run.index)); break;
      case PaletteRun::Kind::markup: d->commands().showAndSelect(run.index, {run.markupId}); break;
    }
  });
}

// GTK puts the focus of an entry on a text widget inside it, so comparing the focused widget with
// field_ alone would fail; the walk goes up the parents until it meets the field.
bool CommandPalette::fieldFocused() {
  auto* root = field_.get_root();
  auto* focus = root ? root->get_focus() : nullptr;
  for (auto* w = focus; w; w = w->get_parent())
    if (w == &field_) return true;
  return false;
}

// Waits for an idle turn because the focus has not settled while the leave signal runs, and it may
// come straight back to the field. close(false) then leaves it wherever it went.
void CommandPalette::checkFocusLater() {
  Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired() || closing_) return;
    if (!fieldFocused()) close(false);
  });
}

void CommandPalette::close(bool focusDrawing) {
  if (closing_) return;
  // Set before the focus moves: focusDrawing() makes the field lose the focus, and the check that
  // follows must see the palette as closing.
  closing_ = true;
  auto it = paletteOpen().find(&doc_);
  if (it != paletteOpen().end() && it->second == this) paletteOpen().erase(it);
  if (focusDrawing) doc_.commands().focusDrawing();
  // Clicks during the fade-out go through to the drawing.
  set_can_target(false);
  auto remove = [this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;
    if (auto* overlay = dynamic_cast<Gtk::Overlay*>(get_parent())) overlay->remove_overlay(*this);
  };
  if (Motion::isReduced()) {
    remove();
    return;
  }
  // Starts from the current opacity, so closing halfway through the fade-in does not flash. From
  // 0.6, the card is at 0.3 when t reaches 0.5.
  const double from = get_opacity();
  Motion::animate(kPaletteFadeOut, Theme::Easing::standard, [this, alive = std::weak_ptr<bool>(alive_), from](double t) {
    if (!alive.expired()) set_opacity(from * (1 - t));
  }, remove);
}

std::string CommandPalette::report() const {
  std::string out = "[palette] " + std::to_string(catalog_.size()) + " entries; \"" + std::string(field_.get_text()) + "\":";
  size_t n = 0;
  for (const auto& row : result_.rows) {
    // Headers count towards the 14 rows. n is already raised when the separator is chosen, so the
    // first row gets a space and later ones a bar.
    if (n++ == 14) break;
    out += n == 1 ? " " : " | ";
    if (row.header) {
      out += "[" + std::string(PaletteEntry::kindTitle(row.kind)) + " " + std::to_string(row.count) + "]";
      continue;
    }
    const auto& e = catalog_[row.entry];
    out += e.title + (e.keys.empty() ? "" : " " + e.keys);
  }
  return out;
}

}  // namespace quova
