/*
 * Builds the welcome window and keeps it current. The constructor sets up the window and its
 * observers, then build() makes a fresh root and fills it through addLeftColumn() and
 * addSurface(), which replace the raw widget pointers the other methods use. reload() then puts
 * the recent items into the grid and refreshes the count, the empty label and the fades. A rebuild
 * leaves the grid blank, so the code that rebuilds a running window calls build() and then
 * reload(). Work that would destroy a widget still handling its own click waits for an idle turn
 * and reaches the window through a weak copy of self_, which the destructor has emptied if the
 * window is gone.
 */
#include "app/welcome/WelcomeWindow.hpp"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/ThemeText.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/help/HelpWindow.hpp"
#include "app/settings/Updater.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/WindowPlacement.hpp"
#include "app/support/BugReportSheet.hpp"
#include "app/sync/SyncSheets.hpp"
#include "app/welcome/Welcome.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/foundation/Theme.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/shell/ProductName.hpp"
#include "core/standards/Standards.hpp"
#include "core/welcome/RecentsList.hpp"
#include "core/welcome/SampleSet.hpp"
#include "core/welcome/WelcomeRules.hpp"
#include "platform/files/RecentsServices.hpp"
#include "platform/process/StartupTiming.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"

namespace quova {

namespace fs = std::filesystem;
namespace R = WelcomeRules;

namespace {

constexpr std::string_view welcomeBetaHiddenKey = "betaCardHidden";
constexpr const char* welcomeReleaseNotesPage = "https://www.brenmoor.com/software/quova/#whats-new";

// A label of plain text in the system font at `size` and `weight`, in `colour`, cut at the tail.
Gtk::Label* welcomeLabel(const std::string& text, double size, Pango::Weight weight, const Colour& colour,
                         bool ellipsize = true) {
  // The colour is fixed here as Pango attributes, with channels of 0 to 1 scaled to 16 bits: 1.0
  // gives 65535 and 0.5 gives 32767. A channel outside that range would not fit the cast.
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_text(text);
  label->set_xalign(0);
  label->set_yalign(0);
  Pango::AttrList attrs;
  auto font = Pango::Attribute::create_attr_font_desc(Painter::systemFont(size, weight));
  attrs.insert(font);
  auto colourAttr = Pango::Attribute::create_attr_foreground(
      static_cast<guint16>(colour.red * 65535), static_cast<guint16>(colour.green * 65535),
      static_cast<guint16>(colour.blue * 65535));
  // With no start or end index set, both attributes cover the whole text, also after a later
  // set_text() such as the one reload() makes on the count label.
  attrs.insert(colourAttr);
  label->set_attributes(attrs);
  if (ellipsize) label->set_ellipsize(Pango::EllipsizeMode::END);
  return label;
}

// The "BETA" pill of the beta card.
class WelcomeBetaBadge : public Gtk::Widget {
 public:
  WelcomeBetaBadge() : Glib::ObjectBase("QuovaWelcomeBetaBadge") {}
  // Can be asked before the badge has a parent or a size, which addBetaCard() relies on to lay out
  // the card. The text width is rounded up and 14 is added, 7 for each side: 31.2 becomes 32 + 14
  // = 46.
  double naturalWidth() {
    return std::ceil(WelcomeDraw::size(WelcomeDraw::layout(*this, "BETA", style())).first) + 14;
  }

 protected:
  static WelcomeDraw::TextStyle style() { return {9.5, Pango::Weight::BOLD, Theme::accent(), 0.9}; }
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
    const Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
    // Half the height as the corner radius makes the ends round: 9 at the height of 18 that
    // addBetaCard() requests.
    Painter::fill(snapshot, bounds, bounds.height / 2, Theme::accentTint());
    auto text = WelcomeDraw::layout(*this, "BETA", style());
    auto [w, h] = WelcomeDraw::size(text);
    WelcomeDraw::text(snapshot, text, (bounds.width - w) / 2 + 0.5, (bounds.height - h) / 2, Theme::accent());
  }
};

}  // namespace

template <typename View, typename... Args>
View* WelcomeWindow::add(Gtk::Fixed& parent, double x, double y, double width, double height, Args&&... args) {
  // The widget is managed, so the parent owns it and the returned pointer is good until the next
  // build() replaces the tree. The size is rounded to whole units because a size request takes
  // integers, while the position keeps its fraction.
  auto* view = Gtk::make_managed<View>(std::forward<Args>(args)...);
  view->set_size_request(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
  parent.put(*view, x, y);
  // Decided at compile time from the view's type. A ChromeControl placed without add() has to be
  // pushed by hand, or control() can't find it.
  if constexpr (std::is_base_of_v<ChromeControl, View>) controls_.push_back(view);
  return view;
}

WelcomeWindow::WelcomeWindow(AppDelegate& app) : app_(app), self_(std::make_shared<WelcomeWindow*>(this)) {
  window_.set_title("Welcome to " + std::string(ProductName::display));
  window_.set_resizable(false);
  window_.set_decorated(false);
  window_.set_default_size(static_cast<int>(R::windowWidth), static_cast<int>(R::windowHeight));
  // Closing hides the window and keeps its widgets, so present() can bring it back; it is also why
  // the ending of the application hangs on the hide signal below.
  window_.set_hide_on_close(true);
  if (app_.application()) window_.set_application(app_.application());

  auto keys = Gtk::ShortcutController::create();
  keys->set_scope(Gtk::ShortcutScope::LOCAL);
  keys->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Escape),
                                           Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                             window_.close();
                                             return true;
                                           })));
  window_.add_controller(keys);
  // Becoming active refreshes the list. It is also one of the two ways the grid gets its first
  // items, the other being the recents notification, since the constructor ends with build() and
  // no reload().
  window_.property_is_active().signal_changed().connect([this] {
    if (window_.is_active()) reload();
  });
  // With no document window left, closing the welcome window ends the application: Linux has no dock to
  // bring it back from.
  std::weak_ptr<WelcomeWindow*> weak = self_;
  window_.signal_hide().connect([weak] {
    // The check waits a turn so that whatever the closing action opens counts. The application
    // goes on if a document exists, if this window is showing again or if another of its windows
    // is visible.
    Glib::signal_idle().connect_once([weak] {
      auto self = weak.lock();
      if (!self) return;
      AppDelegate& app = (*self)->app_;
      if (!app.application() || !app.docs().empty() || (*self)->window_.get_visible()) return;
      for (auto* w : app.application()->get_windows())
        if (w && w->get_visible()) return;
      app.terminate(0);
    });
  });
  // The labels take their colours when they are made: a change between light and dark builds them again.
  appearanceObserver_ = Theme::addAppearanceObserver([weak] {
    // Queued turns can outlive the window even after the observer is removed, so the lock decides
    // whether there is still something to rebuild.
    Glib::signal_idle().connect_once([weak] {
      if (auto self = weak.lock()) {
        (*self)->build();
        (*self)->reload();
      }
    });
  });
  recentsChanged_ = NotificationCenter::defaultCenter().observe(std::string(Recents::didChange),
                                                                [this](const Notification&) { reload(); });
  build();
}

// Removing the observer stops new rebuilds from being queued, and dropping self_ makes the idle
// calls already queued find nothing. The recents observer holds a bare `this`, so it must not
// outlast the window either.
WelcomeWindow::~WelcomeWindow() {
  Theme::removeAppearanceObserver(appearanceObserver_);
  self_.reset();
  recentsChanged_.reset();
  if (alert_) alert_->hide();
}

// Reads the label's own flag, whether or not the window is on screen. A new label starts visible,
// so between build() and the next reload() this is true whatever the recents hold.
bool WelcomeWindow::emptyShown() const { return empty_ && empty_->get_visible(); }

// Compares the exact label, ellipsis character included, and gives the first match in the order
// the controls were added. Plain GTK widgets such as the close button and the check boxes are not
// in the list, so asking for them gives null.
ChromeControl* WelcomeWindow::control(const std::string& title) const {
  for (auto* c : controls_) {
    if (auto* link = dynamic_cast<WelcomeLink*>(c); link && link->label() == title) return c;
    if (auto* button = dynamic_cast<WelcomeActionButton*>(c); button && button->label() == title) return c;
  }
  return nullptr;
}

void WelcomeWindow::build() {
  // Cleared first, because these lists and sampleCard_ refer to the tree that set_child() is about
  // to replace. The sample card's pointer is set again just when that card is shown, so without
  // the reset it could point to a destroyed widget.
  controls_.clear();
  betaTitles_.clear();
  sampleCard_ = nullptr;
  root_ = Gtk::make_managed<WelcomeRootView>();
  root_->set_size_request(static_cast<int>(R::windowWidth), static_cast<int>(R::windowHeight));
  root_->onDrop = [this](std::vector<std::string> paths) { Welcome::open(app_, paths); };
  window_.set_child(*root_);
  addLeftColumn();
  addSurface();
}

void WelcomeWindow::addLeftColumn() {
  auto* glow = add<BlueprintGlowView>(*root_, 0, 0, 272, R::windowHeight);
  glow->setCenter(62, 82);
  // The window's background moves it, as a title bar would.
  add<Gtk::WindowHandle>(*root_, 0, 0, R::windowWidth, 40);
  // Added after the drag strip, inside which it lies (8 to 32 of its 40 units of height), so that
  // it is on top and gets the clicks.
  auto* close = add<Gtk::Button>(*root_, 8, 8, 24, 24);
  close->set_icon_name("window-close-symbolic");
  close->add_css_class("flat");
  close->add_css_class("circular");
  setTooltipText(*close, "Close");
  axLabel(*close, "Close");
  close->set_focus_on_click(false);
  close->signal_clicked().connect([this] { window_.close(); });

  const fs::path icon = ResourceSchemeHandler::resourcesFolder() / "icons" / (std::string(ProductName::applicationId) + ".svg");
  auto* picture = add<Gtk::Picture>(*root_, 26, 46, 72, 72);
  try {
    // Loaded at 144, twice the 72 it is shown at, so it stays sharp on a display scaled by two. If
    // the file is absent or unreadable the exception is swallowed and the picture's place stays
    // blank.
    picture->set_pixbuf(Gdk::Pixbuf::create_from_file(icon.string(), 144, 144, true));
  } catch (const Glib::Error&) {
  }
  // Lets the 144 pixel image fit the 72 unit request; otherwise its full size would be the
  // picture's minimum.
  picture->set_can_shrink(true);
  axLabel(*picture, std::string(ProductName::display) + " app icon");

  auto* name = welcomeLabel(std::string(ProductName::display), 30, Pango::Weight::SEMIBOLD, Theme::text());
  name->set_size_request(222, 38);
  root_->put(*name, 30, 124);
  auto* version = welcomeLabel(R::versionLine(Updater::runningVersion(), ""), 11, Pango::Weight::NORMAL, Theme::textFaint());
  version->set_size_request(222, 16);
  root_->put(*version, 30, 167);

  auto* open = add<WelcomeActionButton>(*root_, 30, 204, 222, 36, "Open PDF\u2026", "doc.text", "Ctrl+O", true);
  open->signalClicked().connect([this](Gdk::ModifierType) { app_.openDocument(); });
  auto* folder =
      add<WelcomeActionButton>(*root_, 30, 248, 222, 36, "Open Folder as Set\u2026", "folder", "Shift+Ctrl+O", false);
  folder->signalClicked().connect([this](Gdk::ModifierType) { app_.openFolder(); });
  zone_ = add<DropZoneView>(*root_, 30, 302, 222, 104);
  root_->setDropZone(zone_);

  auto& store = Settings::store();
  // Without a profile line nothing is placed and the gap stays, as the switch below has a fixed
  // position.
  if (auto line = R::profileLine(Profiles::activeDescription(store), Standards::readout())) {
    auto* profile = welcomeLabel(*line, 11, Pango::Weight::NORMAL, Theme::textFaint());
    profile->set_size_request(222, 16);
    setTooltipText(*profile, R::profileTip(*line, Profiles::firmProfilePath(store)));
    root_->put(*profile, 30, 418);
  }
  auto* atLaunch = Gtk::make_managed<Gtk::CheckButton>();
  // A child label is used so that the text gets the font and colour of welcomeLabel(). The button
  // then has no label text of its own, hence the accessible name set by hand.
  gtk_check_button_set_child(atLaunch->gobj(),
                             GTK_WIDGET(welcomeLabel("Show this window at launch", 11, Pango::Weight::NORMAL, Theme::text(), false)->gobj()));
  axLabel(*atLaunch, "Show this window at launch");
  // Set before the handler is connected, so showing the stored state does not write it back.
  atLaunch->set_active(Welcome::showAtLaunch());
  atLaunch->signal_toggled().connect([atLaunch] { Welcome::setShowAtLaunch(atLaunch->get_active()); });
  root_->put(*atLaunch, 26, 436);

}

void WelcomeWindow::addSurface() {
  const double W = R::surfaceWidth;
  const double H = R::surfaceHeight;
  auto* surface = add<WelcomeSurface>(*root_, 272, 12, W, H);
  const bool beta = !Settings::store().boolean(welcomeBetaHiddenKey);
  const auto samples = SampleSet::bundledRoot(ResourceSchemeHandler::resourcesFolder());
  const bool sample = SampleSet::showsCard(samples.has_value(), SampleSet::hidden(Settings::store()));
  // The beta card's height follows its parts' widths.
  const double betaHeight = beta ? addBetaCard(*surface) : R::betaCardHeight;
  // Kept in a member because reload() and updateFades() need the same shift later to work out the
  // grid's visible height.
  shift_ = R::cardsShift(beta, sample, betaHeight);
  const double S = shift_;

  auto* caption = Gtk::make_managed<Gtk::Label>();
  ThemeText::setCaption(*caption, "Recent");
  caption->set_xalign(0);
  caption->set_size_request(200, -1);
  surface->put(*caption, 24, S + 20);
  countLabel_ = welcomeLabel("", 10, Pango::Weight::MEDIUM, Theme::textFaint(), false);
  countLabel_->set_xalign(1);
  countLabel_->set_size_request(120, -1);
  // The label is 120 wide and right-aligned, so starting at W - 144 it ends at W - 24, mirroring
  // the caption's left margin of 24.
  surface->put(*countLabel_, W - 144, S + 20);

  scroll_ = add<Gtk::ScrolledWindow>(*surface, 0, R::gridTop(S), W, R::gridHeight(S));
  scroll_->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll_->set_overlay_scrolling(true);
  grid_ = Gtk::make_managed<RecentGridView>();
  grid_->set_size_request(static_cast<int>(W), static_cast<int>(R::gridHeight(S)));
  grid_->onOpen = [this](const RecentItem& item) { openRecent(item); };
  grid_->onRemove = [](const RecentItem& item) { RecentsServices::shared().remove(item); };
  scroll_->set_child(*grid_);
  // The first signal covers scrolling, the second a change in the range, as when cards are added
  // and the position stays where it was.
  scroll_->get_vadjustment()->signal_value_changed().connect([this] { updateFades(); });
  scroll_->get_vadjustment()->signal_changed().connect([this] { updateFades(); });
  // Both fades come after the scroller so that they are drawn over it. They stop 12 short of the
  // right edge, where the overlay scroll bar appears, and the lower one starts 16 above the
  // visible bottom, which is its own height.
  topFade_ = add<EdgeFadeView>(*surface, 0, R::gridTop(S), W - 12, 16, true);
  bottomFade_ = add<EdgeFadeView>(*surface, 0, R::gridTop(S) + R::gridHeight(S) - 16, W - 12, 16, false);

  empty_ = Gtk::make_managed<Gtk::Label>();
  empty_->set_text("No recent documents\nPDFs and folder sets you open appear here.");
  {
    Pango::AttrList attrs;
    auto head = Pango::Attribute::create_attr_font_desc(Painter::systemFont(13, Pango::Weight::MEDIUM));
    // Pango counts bytes and leaves out the end index. The first line is 19 bytes long, so it
    // covers 0 to 19, the newline is byte 19 and the body starts at 20. A change to the first
    // line's wording has to change these numbers too.
    head.set_start_index(0);
    head.set_end_index(19);
    attrs.insert(head);
    const Colour muted = Theme::textMuted();
    auto headColour = Pango::Attribute::create_attr_foreground(static_cast<guint16>(muted.red * 65535),
                                                               static_cast<guint16>(muted.green * 65535),
                                                               static_cast<guint16>(muted.blue * 65535));
    headColour.set_start_index(0);
    headColour.set_end_index(19);
    attrs.insert(headColour);
    auto body = Pango::Attribute::create_attr_font_desc(Painter::systemFont(11));
    body.set_start_index(20);
    attrs.insert(body);
    const Colour faint = Theme::textFaint();
    auto bodyColour = Pango::Attribute::create_attr_foreground(static_cast<guint16>(faint.red * 65535),
                                                               static_cast<guint16>(faint.green * 65535),
                                                               static_cast<guint16>(faint.blue * 65535));
    bodyColour.set_start_index(20);
    attrs.insert(bodyColour);
    empty_->set_attributes(attrs);
  }
  empty_->set_justify(Gtk::Justification::CENTER);
  empty_->set_size_request(static_cast<int>(W - 80), 60);
  // The caption above moves down by the full shift while the line at H - 49 stays put, so the
  // middle between them moves by half: a shift of 80 lowers this label by 40, to 190.
  surface->put(*empty_, 40, S / 2 + 150);

  add<HairlineView>(*surface, 0, H - 49, W, 1);
  auto* join = Gtk::make_managed<WelcomeLink>("Join a sync server\u2026", "server.rack", true);
  auto* releaseNotes = Gtk::make_managed<WelcomeLink>("Release Notes");
  auto* guide = Gtk::make_managed<WelcomeLink>("User Guide");
  // The links are placed here and not through add() because their width is known once they are
  // made; the lambda therefore adds them to controls_ itself.
  auto place = [&](WelcomeLink* link, double x) {
    auto [w, h] = link->naturalSize();
    link->set_size_request(static_cast<int>(std::ceil(w)), static_cast<int>(h));
    surface->put(*link, x, H - 38);
    controls_.push_back(link);
    return std::ceil(w);
  };
  place(join, 20);
  join->signalClicked().connect([this](Gdk::ModifierType) { joinSyncServer(); });
  // The right-hand links are laid out from the right edge. If the notes link is 90 wide and the
  // guide 70, they start at W - 110 and W - 184, which leaves 4 between them.
  const double notesWidth = std::ceil(releaseNotes->naturalSize().first);
  place(releaseNotes, W - 20 - notesWidth);
  place(guide, W - 20 - notesWidth - 4 - std::ceil(guide->naturalSize().first));
  // `this->` is needed: the bare name would mean the local link, which hides the method.
  releaseNotes->signalClicked().connect([this](Gdk::ModifierType) { this->releaseNotes(); });
  guide->signalClicked().connect([this](Gdk::ModifierType) { HelpWindow::showGuide(app_.defaults()); });

  if (sample) addSampleCard(*surface, R::sampleCardTop(beta, betaHeight));
}

void WelcomeWindow::joinSyncServer() {
  auto doc = app_.focusedDoc();
  // The join sheet needs a document to belong to, so one is made if none has the focus. If that
  // fails the welcome window stays open. Having the document before the window closes also keeps
  // the hide handler from ending the application.
  if (!doc) doc = app_.newDoc();
  if (!doc) return;
  doc->present();
  if (window_.get_visible()) window_.close();
  SyncSheets::showJoin(*doc);
}

// Measures the badge, the links and the switch before making the card, because the card's height
// comes from how they fit. Returns that height, which addSurface() uses to place everything below.
double WelcomeWindow::addBetaCard(Gtk::Fixed& surface) {
  const double C = R::surfaceWidth - 2 * R::cardSide;
  auto* badge = Gtk::make_managed<WelcomeBetaBadge>();
  const double badgeWidth = badge->naturalWidth();
  badge->set_size_request(static_cast<int>(badgeWidth), 18);
  auto* title = welcomeLabel(R::betaWelcome(Updater::runningVersion()), 13, Pango::Weight::SEMIBOLD, Theme::text());
  auto* detail = welcomeLabel(R::betaDetail, 11, Pango::Weight::NORMAL, Theme::textMuted());
  detail->set_size_request(static_cast<int>(C - 16), 16);
  struct Link {
    const char* title;
    const char* symbol;
    std::function<void()> action;
  };
  const Link links[] = {
      {"Beta guide", "book", [this] { HelpWindow::showGuide(app_.defaults(), std::nullopt, "beta.html"); }},
      {"Report a Bug\u2026", "ladybug", [this] { BugReportSheet::show(app_.focusedDoc(), std::nullopt); }},
      {"What\u2019s new", "sparkles", [this] { HelpWindow::showGuide(app_.defaults(), std::nullopt, "whatsnew.html"); }},
  };
  std::vector<WelcomeLink*> made;
  std::vector<double> widths;
  for (const auto& l : links) {
    auto* link = Gtk::make_managed<WelcomeLink>(l.title, std::string(l.symbol));
    widths.push_back(std::ceil(link->naturalSize().first));
    made.push_back(link);
  }
  auto* hide = Gtk::make_managed<Gtk::CheckButton>();
  gtk_check_button_set_child(hide->gobj(),
                             GTK_WIDGET(welcomeLabel("Don\u2019t show again", 11, Pango::Weight::NORMAL, Theme::text(), false)->gobj()));
  axLabel(*hide, "Don\u2019t show again");
  // A height of -1 means no constraint, so `natural` is the switch's preferred width. The minimum
  // and the baselines are asked for because measure() requires them.
  int minimum = 0, natural = 0, b1 = 0, b2 = 0;
  hide->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, b1, b2);
  // Measured, the parts are placed so that none runs into another.
  const auto places = R::betaCardPlaces(C, badgeWidth, widths, natural);
  auto* card = add<BetaCardView>(surface, R::cardSide, R::betaCardTop, C, places.height);
  card->put(*badge, R::cardPadding, R::cardPadding);
  card->put(*detail, 8, 32);
  // The title gets the width left for it in the layout and is cut at the tail if longer. It starts
  // 8 after the badge, so a badge 46 wide puts it 54 past the padding.
  title->set_size_request(static_cast<int>(places.titleWidth), 18);
  card->put(*title, R::cardPadding + badgeWidth + 8, R::betaTitleTop);
  for (std::size_t k = 0; k < made.size(); ++k) {
    made[k]->set_size_request(static_cast<int>(widths[k]), 28);
    card->put(*made[k], places.linkLefts[k], R::betaLinkTop);
    // The action is copied into the handler because `links` is a local array that is gone when
    // this method returns.
    made[k]->signalClicked().connect([action = links[k].action](Gdk::ModifierType) { action(); });
    controls_.push_back(made[k]);
    betaTitles_.push_back(links[k].title);
  }
  card->put(*hide, places.hideLeft, places.hideTop);
  betaTitles_.push_back("Don\u2019t show again");
  std::weak_ptr<WelcomeWindow*> weak = self_;
  hide->signal_toggled().connect([weak, hide] {
    // addSurface() reads this key on the rebuild and leaves the card out when it is true, which
    // moves the recents back up.
    Settings::store().set(welcomeBetaHiddenKey, hide->get_active());
    // Rebuilt on a later turn: the switch is still handling its click.
    Glib::signal_idle().connect_once([weak] {
      if (auto self = weak.lock()) {
        (*self)->build();
        (*self)->reload();
      }
    });
  });
  return places.height;
}

void WelcomeWindow::addSampleCard(Gtk::Fixed& surface, double top) {
  const double C = R::surfaceWidth - 2 * R::cardSide;
  auto* card = add<BetaCardView>(surface, R::cardSide, top, C, SampleSet::cardHeight);
  sampleCard_ = card;
  auto* title = welcomeLabel(std::string(SampleSet::title), 13, Pango::Weight::SEMIBOLD, Theme::text(), false);
  int minimum = 0, natural = 0, b1 = 0, b2 = 0;
  title->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, b1, b2);
  // The title's left edge, its natural width and 2 more. With a width of 100 this is cardPadding +
  // 100, the detail starts at cardPadding + 106, and its width is whatever ends it cardPadding
  // before the card's right edge.
  const double titleRight = R::cardPadding - 2 + natural + 2;
  card->put(*title, R::cardPadding - 2, 8);
  auto* detail = welcomeLabel(std::string(SampleSet::detail), 11, Pango::Weight::NORMAL, Theme::textMuted());
  detail->set_size_request(static_cast<int>(C - titleRight - 6 - R::cardPadding), 16);
  card->put(*detail, titleRight + 6, 10);
  double x = R::cardPadding - 6;
  // The drawing comes first, then the set, each as wide as its own title needs: a first link 110
  // wide moves the second 112 to the right.
  for (bool set : {false, true}) {
    auto* link = Gtk::make_managed<WelcomeLink>(std::string(set ? SampleSet::setTitle : SampleSet::drawingTitle),
                                                std::string(set ? "folder" : "doc.richtext"));
    const double w = std::ceil(link->naturalSize().first);
    link->set_size_request(static_cast<int>(w), 28);
    card->put(*link, x, 28);
    controls_.push_back(link);
    std::weak_ptr<WelcomeWindow*> weak = self_;
    link->signalClicked().connect([weak, set](Gdk::ModifierType) {
      // On a later turn: opening rebuilds the window, link and all.
      Glib::signal_idle().connect_once([weak, set] {
        if (auto self = weak.lock()) (*self)->openSample(set);
      });
    });
    x += w + 2;
  }
}

void WelcomeWindow::openSample(bool set) {
  const auto root = SampleSet::bundledRoot(ResourceSchemeHandler::resourcesFolder());
  // Looked up again at the click, as the card may have been built long before; without the samples
  // nothing happens.
  if (!root) return;
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // The lookup gives null when the user has no documents folder configured, so the usual folder
  // under the home directory takes its place.
  const fs::path docs = documents ? fs::path(documents) : fs::path(g_get_home_dir()) / "Documents";
  const fs::path dest = SampleSet::destination(g_getenv("QUOVA_SAMPLES_DEST"), docs);
  const auto installed = set ? SampleSet::installSet(*root, dest) : SampleSet::installDrawing(*root, dest);
  if (installed.failure) {
    // The card stays: the samples can be asked for again once the reason is dealt with.
    alert(std::string("Couldn\u2019t copy the sample ") + (set ? "set" : "drawing") + " to \u201C" + dest.string() + "\u201D",
          *installed.failure + ".", {"OK"});
    return;
  }
  // Written after the copy has succeeded and before build() below, where addSurface() asks again
  // whether the card is hidden.
  Settings::store().set(SettingsKey::sampleCardHidden, true);
  if (set) {
    Welcome::openSet(app_, installed.path);
  } else {
    Welcome::open(app_, {installed.path.string()});
  }
  build();
  reload();
}

void WelcomeWindow::reload() {
  if (!grid_) return;
  const auto& items = RecentsServices::shared().items();
  // The smaller of the two sizes keeps the end iterator inside the list: with 3 items stored, 3
  // are copied, and a long list is cut at RecentsList::shown.
  std::vector<RecentItem> shown(items.begin(), items.begin() + std::min(items.size(), RecentsList::shown));
  grid_->setItems(shown);
  const double visible = R::gridHeight(shift_);
  // Comes after setItems(), since the content height depends on the cards. The grid is never lower
  // than the visible area, so a few cards still fill it.
  grid_->set_size_request(static_cast<int>(R::surfaceWidth), static_cast<int>(std::max(visible, grid_->contentHeight())));
  empty_->set_visible(shown.empty());
  // Counts the cards shown, so it stops at RecentsList::shown even when more items are stored.
  count_ = R::countText(shown.size());
  countLabel_->set_text(count_);
  // Called directly because the adjustment sends no signal when neither its position nor its range
  // changes, and after a rebuild the fades are new widgets.
  updateFades();
}

void WelcomeWindow::updateFades() {
  if (!scroll_ || !grid_) return;
  auto adjustment = scroll_->get_vadjustment();
  const double y = adjustment->get_value();
  // Worked out as in reload() and not read from the adjustment, whose upper bound follows at the
  // next layout.
  const double gridHeight = std::max(R::gridHeight(shift_), grid_->contentHeight());
  topFade_->set_opacity(R::topFade(y));
  bottomFade_->set_opacity(R::bottomFade(gridHeight, R::gridHeight(shift_), y));
}

void WelcomeWindow::openRecent(const RecentItem& item) {
  // Checked at the click, since a file may have gone after its card was drawn.
  if (item.exists()) {
    if (item.isSet) {
      Welcome::openSet(app_, item.path);
    } else {
      Welcome::open(app_, {item.path});
    }
    return;
  }
  alert("\u201C" + item.name() + "\u201D can\u2019t be found",
        "It may have been moved, renamed or deleted. (" + item.path + ")", {"Remove from Recents", "Cancel"},
        [item](int answer) {
          // The answer is the button's index, so 0 is the removal. Dismissing the dialog gives a
          // negative response and removes nothing. The item is captured by value because its card
          // may be gone by then.
          if (answer == 0) RecentsServices::shared().remove(item);
        });
}

void WelcomeWindow::releaseNotes() {
  const fs::path notes = ResourceSchemeHandler::resourcesFolder() / "Release Notes.md";
  std::error_code ec;
  // The error code overload returns false for an absent file and doesn't throw, so the web page is
  // the fallback.
  if (!notes.empty() && fs::is_regular_file(notes, ec)) {
    // Turns the path into a file URI and escapes it, which the space in the file name needs.
    auto uri = Glib::filename_to_uri(notes.string());
    g_app_info_launch_default_for_uri(uri.c_str(), nullptr, nullptr);
    return;
  }
  g_app_info_launch_default_for_uri(welcomeReleaseNotesPage, nullptr, nullptr);
}

void WelcomeWindow::alert(const std::string& message, const std::string& detail, const std::vector<std::string>& buttons,
                          std::function<void(int)> answered) {
  // In this mode the message goes to stderr, no dialog appears and `answered` is not called, so
  // callers can't count on an answer.
  if (app_.devMode()) {
    std::fprintf(stderr, "[alert] %s: %s\n", message.c_str(), detail.c_str());
    return;
  }
  alert_ = std::make_shared<Gtk::MessageDialog>(window_, message, false, Gtk::MessageType::WARNING,
                                                Gtk::ButtonsType::NONE, true);
  alert_->set_secondary_text(detail);
  for (std::size_t i = 0; i < buttons.size(); ++i) alert_->add_button(buttons[i], static_cast<int>(i));
  alert_->set_default_response(0);
  auto dialog = alert_;
  dialog->signal_response().connect([this, dialog, answered](int response) {
    dialog->hide();
    if (answered) answered(response);
    // alert_ is released on a later turn, and just if it still holds this dialog: `answered` may
    // have raised another alert in the meantime.
    Glib::signal_idle().connect_once([this, dialog] {
      if (alert_ == dialog) alert_.reset();
    });
  });
  dialog->present();
}

void WelcomeWindow::present() {
  if (auto area = WindowPlacement::screenWorkingArea()) {
    // Centres the window in the working area, offset included: an area starting at 100 and 1000
    // wide would put a window 600 wide at 100 + 200 = 300. When the area is unknown, the placing
    // is left to the system.
    WindowFrame frame{area->x + (area->width - R::windowWidth) / 2, area->y + (area->height - R::windowHeight) / 2,
                      R::windowWidth, R::windowHeight};
    WindowPlacement::place(window_, frame);
  }
  window_.present();
  // Return opens a PDF: the first button has the focus whenever the window comes up.
  if (auto* open = control("Open PDF\u2026")) open->grab_focus();
  if (StartupTiming::enabled()) {
    if (auto surface = window_.get_surface(); surface && surface->get_frame_clock()) {
      // Once, after the first frame is painted.
      GdkFrameClock* clock = surface->get_frame_clock()->gobj();
      // The callback must disconnect itself, but its id is known only once connecting returns, so
      // the id lives on the heap where both can reach it.
      auto* handler = new gulong(0);
      *handler = g_signal_connect_data(
          clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* c, gpointer data) {
            StartupTiming::mark("welcome first frame");
            // Disconnecting also runs the destroy function that deletes the id, so `data` must not
            // be used after this.
            g_signal_handler_disconnect(c, *static_cast<gulong*>(data));
          }),
          handler, [](gpointer data, GClosure*) { delete static_cast<gulong*>(data); }, GConnectFlags(0));
    }
  }
}

void WelcomeWindow::developmentState(const std::string& mode) {
  if (mode == "hover") {
    if (!grid_->cards().empty()) grid_->cards().front()->setHover(true);
    if (zone_) zone_->setActive(true);
  } else if (mode == "bottom") {
    auto adjustment = scroll_->get_vadjustment();
    // The furthest position is the upper bound less one page: 900 of content in a page of 400
    // scrolls to 500. A mode other than the two named here changes nothing.
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
  }
}

}  // namespace quova
