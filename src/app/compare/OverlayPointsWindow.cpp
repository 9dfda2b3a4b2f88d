/*
 * Runs one point-picking session at a time and hands its result to a callback. show() ends an
 * older session, builds a window with one pane per source and keeps it in a static holder. From
 * then on the panes report marker edits to changed(), which decides whether the points can be
 * used. use() and cancel() take the callback out, shut the window through finish() and only then
 * call back, so a session gives one answer at most. The window object is deleted on a later turn
 * of the main loop.
 */
#include "app/compare/OverlayPointsWindow.hpp"

#include <glibmm/main.h>

#include "app/compare/OverlayPointsPane.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/PaneView.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/layout/DetachedPanels.hpp"
#include "app/shell/WindowPlacement.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

namespace {

constexpr int kPickFooterHeight = 52;
constexpr int kPickUseWidth = 96;
constexpr int kPickCancelWidth = 90;
constexpr int kPickMinWidth = 720;
constexpr int kPickMinHeight = 480;

// Owns the live window. finish() moves it out before the callback runs, so current() is already
// null when the caller gets its answer.
std::unique_ptr<OverlayPickWindow>& pickCurrent() {
  static std::unique_ptr<OverlayPickWindow> window;
  return window;
}

}  // namespace

OverlayPickWindow* OverlayPickWindow::current() { return pickCurrent().get(); }

void OverlayPickWindow::show(Doc& doc, Gtk::Window& over, const std::vector<Json>& sources,
                             const std::vector<std::string>& colors, const std::optional<Points>& points, Done done) {
  // A window still shown is replaced: it ends as cancelled.
  if (auto* old = current()) old->cancel();
  // The old session's callback has run by now, before any part of the new window exists.
  std::unique_ptr<OverlayPickWindow> made(new OverlayPickWindow(doc, sources, colors, points, std::move(done)));
  auto& w = *made->window_;
  w.set_transient_for(over);
  // Without a known frame for the document window, frame_ stays empty and the position is left to
  // the window system.
  if (auto docFrame = DetachedPanels::frameOnScreen(doc.window())) {
    made->frame_ = OverlayPoints::windowFrame(*docFrame);
    WindowPlacement::place(w, *made->frame_);
  }
  pickCurrent() = std::move(made);
  w.present();
}

// The child widgets are managed, so the window's widget tree owns them. panes_, hint_, use_ and
// cancel_ are plain pointers that hold only as long as window_ lives.
OverlayPickWindow::OverlayPickWindow(Doc& doc, const std::vector<Json>& sources, const std::vector<std::string>& colors,
                                     const std::optional<Points>& points, Done done)
    : window_(std::make_unique<Gtk::Window>()), done_(std::move(done)) {
  auto& w = *window_;
  w.set_title("Pick Points \u2014 Overlay Pages");
  w.set_default_size(static_cast<int>(OverlayPoints::windowWidth), static_cast<int>(OverlayPoints::windowHeight));
  w.set_size_request(kPickMinWidth, kPickMinHeight);
  w.set_resizable(true);
  w.set_modal(false);
  w.set_hide_on_close(true);
  w.signal_close_request().connect(
      [this] {
        // Returning true stops GTK's own close handling, so closing ends the session through
        // cancel(), just like the button and Escape.
        cancel();
        return true;
      },
      false);

  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
  themeLayer(*content, Theme::Token::canvas, std::nullopt);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 1);
  row->set_homogeneous(true);
  row->set_vexpand(true);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // With three sources and two colours, the third pane falls back to "#000000".
    auto* pane = Gtk::make_managed<OverlayPickPane>(i, i < colors.size() ? colors[i] : std::string("#000000"),
                                                    [this] { changed(); });
    pane->set_hexpand(true);
    panes_.push_back(pane);
    row->append(*pane);
    std::vector<OverlayPoints::Point> given;
    // Pane i takes the earlier points at index i; a source past the end of that list starts
    // without markers.
    if (points && i < points->size()) given = (*points)[i];
    pane->load(doc, sources[i], std::move(given));
  }
  content->append(*row);
  content->append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));

  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 10);
  themeLayer(*footer, Theme::Token::surface, std::nullopt);
  footer->set_size_request(-1, kPickFooterHeight);
  footer->set_margin_start(0);
  hint_ = Gtk::make_managed<Gtk::Label>();
  hint_->set_xalign(0);
  hint_->set_hexpand(true);
  hint_->set_ellipsize(Pango::EllipsizeMode::END);
  hint_->set_margin_start(20);
  hint_->set_margin_end(6);
  hint_->set_valign(Gtk::Align::CENTER);
  hint_->add_css_class("dim-label");
  cancel_ = Gtk::make_managed<Gtk::Button>("Cancel");
  cancel_->set_size_request(kPickCancelWidth, -1);
  cancel_->set_valign(Gtk::Align::CENTER);
  cancel_->signal_clicked().connect([this] { cancel(); });
  use_ = Gtk::make_managed<Gtk::Button>("Use Points");
  use_->set_size_request(kPickUseWidth, -1);
  use_->set_valign(Gtk::Align::CENTER);
  use_->set_margin_end(20);
  use_->add_css_class("suggested-action");
  use_->signal_clicked().connect([this] { use(); });
  footer->append(*hint_);
  footer->append(*cancel_);
  footer->append(*use_);
  content->append(*footer);
  w.set_child(*content);

  // Return uses the points (while they hold) and Escape cancels, wherever the focus is.
  auto keys = Gtk::ShortcutController::create();
  // The capture phase sees the key before the focused widget does. Otherwise Return on a focused
  // Cancel button would press it although the points could be used.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->add_shortcut(Gtk::Shortcut::create(
      Gtk::KeyvalTrigger::create(GDK_KEY_Return, Gdk::ModifierType(0)),
      Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
        // False lets the key travel on to the focused widget while the points can't be used.
        if (!use_->get_sensitive()) return false;
        use();
        return true;
      })));
  keys->add_shortcut(Gtk::Shortcut::create(
      Gtk::KeyvalTrigger::create(GDK_KEY_KP_Enter, Gdk::ModifierType(0)),
      Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
        if (!use_->get_sensitive()) return false;
        use();
        return true;
      })));
  keys->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Escape, Gdk::ModifierType(0)),
                                           Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                             cancel();
                                             return true;
                                           })));
  w.add_controller(keys);
  // Gives the hint and the button their first state, before any marker edit calls back.
  changed();
}

OverlayPickWindow::~OverlayPickWindow() {
  if (window_) window_->hide();
}

// Gathers markers and transforms in the same pane order: entry i of both lists must belong to
// source i.
std::optional<OverlayPickWindow::Points> OverlayPickWindow::points() const {
  std::vector<std::vector<OverlayPoints::Point>> markers;
  std::vector<OverlayPoints::Transform> transforms;
  for (auto* p : panes_) {
    markers.push_back(p->markers());
    transforms.push_back(p->transform());
  }
  return OverlayPoints::handBack(markers, transforms);
}

bool OverlayPickWindow::loaded() const {
  for (auto* p : panes_)
    if (!p->loaded()) return false;
  return true;
}

// Only the number of markers per pane matters here, not their places: counts of 2 and 2 enable the
// button, 3 and 2 do not.
void OverlayPickWindow::changed() {
  std::vector<std::size_t> counts;
  for (auto* p : panes_) counts.push_back(p->markers().size());
  use_->set_sensitive(OverlayPoints::usable(counts));
  setTooltipText(*use_, OverlayPoints::usable(counts) ? "" : "Pick the same points on every sheet, two at least");
  hint_->set_text(OverlayPoints::hint(counts));
  // The label cuts long text off at the end, so its tooltip carries the whole hint.
  setTooltipText(*hint_, hint_->get_text());
}

void OverlayPickWindow::use() {
  if (ended_) return;
  // The points are read from the panes before finish() hides the window and gives up its
  // ownership.
  auto taken = points();
  auto done = std::move(done_);
  finish();
  if (done) done(std::move(taken));
}

void OverlayPickWindow::cancel() {
  if (ended_) return;
  // Moved to a local, the callback can run after finish() has emptied the holder.
  auto done = std::move(done_);
  finish();
  if (done) done(std::nullopt);
}

void OverlayPickWindow::finish() {
  // Set before hide(), so a use() or cancel() reached from there returns at once.
  ended_ = true;
  window_->hide();
  if (current() != this) return;
  // Released on a later turn: this runs inside the window's own handlers.
  Glib::signal_idle().connect_once([old = std::shared_ptr<OverlayPickWindow>(std::move(pickCurrent()))] {});
}

void OverlayPickWindow::setPointsForTest(const std::vector<std::vector<OverlayPoints::Point>>& points) {
  // Stops at the shorter list: three lists for two panes set the first two.
  for (std::size_t i = 0; i < points.size() && i < panes_.size(); ++i) panes_[i]->setMarkers(points[i]);
  changed();
}

}  // namespace quova
