/*
 * Arranges one window's panes in nested paneds: a left panel, a centre stack around the stage, and
 * a right column of two panes. Settings hold which panes show and their sizes, the layout
 * functions decide what should move, and the methods here carry that out on the widgets. A width
 * change leads to resolve(), which moves the left panel between the outer split and an overlay on
 * the stage, while toggles pass through run() to a slide. The sliding flag in the state marks
 * divider moves made by the program. Call install() with the window's width to set visibility and
 * provisional dividers; the first real width places them exactly.
 */
#include "app/layout/LayoutController.hpp"

#include <gtkmm/eventcontrollerlegacy.h>

#include <algorithm>
#include <cmath>

#include "app/foundation/Glyphs.hpp"
#include "app/foundation/MotionLoop.hpp"
#include "app/navigation/FilmstripController.hpp"
#include "core/foundation/Settings.hpp"
#include "core/layout/EnginePushes.hpp"
#include "core/layout/LayoutDescription.hpp"
#include "core/shell/MenuActions.hpp"

namespace quova {

using layout::ColumnPane;
using layout::Divider;
using layout::Pane;
using layout::PaneMove;
using layout::PaneSettings;
using layout::PanelSide;

namespace {

constexpr int kCornerButtonSize = 22;
constexpr int kButtonTop = 5;
constexpr int kButtonTrailing = 8;
// Clears the close button, whose margin of 8 and width of 22 end at 30, and leaves a gap of 2
// between the two.
constexpr int kPinBesideClose = 32;
// A thin divider can be grabbed this far on either side of it, as the paned itself allows.
constexpr double kHandleSlack = 6;

// The pin: a round head leaning right on its needle; filled while the panel is docked.
Glib::RefPtr<Gdk::Paintable> pinImage(bool filled) {
  return Glyphs::drawn(11, 11, [filled](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    cr->set_line_width(1.2);
    cr->set_line_cap(Cairo::Context::LineCap::ROUND);
    cr->arc(w * 0.62, h * 0.38, w * 0.25, 0, 2 * M_PI);
    // Either call uses up the arc's path, so the needle below starts a path of its own and is
    // stroked in both cases.
    if (filled) cr->fill();
    else cr->stroke();
    cr->move_to(w * 0.45, h * 0.56);
    cr->line_to(w * 0.12, h * 0.9);
    cr->stroke();
  });
}

Glib::RefPtr<Gdk::Paintable> closeImage() {
  return Glyphs::drawn(11, 11, [](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    cr->set_line_width(1.3);
    cr->set_line_cap(Cairo::Context::LineCap::ROUND);
    cr->move_to(w * 0.2, h * 0.2);
    cr->line_to(w * 0.8, h * 0.8);
    cr->move_to(w * 0.8, h * 0.2);
    cr->line_to(w * 0.2, h * 0.8);
    cr->stroke();
  });
}

void placeCornerButton(FlatButton& button, int trailing) {
  button.set_size_request(kCornerButtonSize, kCornerButtonSize);
  button.set_halign(Gtk::Align::END);
  button.set_valign(Gtk::Align::START);
  button.set_margin_top(kButtonTop);
  button.set_margin_end(trailing);
}

bool horizontal(const Gtk::Paned& p) { return p.get_orientation() == Gtk::Orientation::HORIZONTAL; }

// Length along the axis the divider moves on. It is 0 until the paned is laid out, which callers
// test before they compute a position from it.
double extent(const Gtk::Paned& p) { return horizontal(p) ? p.get_width() : p.get_height(); }

// The divider's own thickness: what the two panes leave of the paned. Before the paned is laid out, the
// size the paned will give it (its handle's minimum); 1 for a thin divider when neither is known.
double thickness(Gtk::Paned& p) {
  GtkWidget* start = gtk_paned_get_start_child(p.gobj());
  GtkWidget* end = gtk_paned_get_end_child(p.gobj());
  const auto orientation = horizontal(p) ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL;
  for (GtkWidget* c = gtk_widget_get_first_child(GTK_WIDGET(p.gobj())); c; c = gtk_widget_get_next_sibling(c)) {
    // The handle is a child of the paned too, so it is found as the child that is neither of the
    // two panes.
    if (c == start || c == end) continue;
    int size = horizontal(p) ? gtk_widget_get_width(c) : gtk_widget_get_height(c);
    if (size <= 0) gtk_widget_measure(c, orientation, -1, &size, nullptr, nullptr, nullptr);
    if (size > 0) return size;
  }
  return 1;
}

// These two use the C calls because a null child empties the slot, which the reference taken by
// the C++ setters cannot express.
void setStart(Gtk::Paned& p, Gtk::Widget* child) { gtk_paned_set_start_child(p.gobj(), child ? child->gobj() : nullptr); }
void setEnd(Gtk::Paned& p, Gtk::Widget* child) { gtk_paned_set_end_child(p.gobj(), child ? child->gobj() : nullptr); }

// Reads the widget's own flag, so a pane counts as shown even while the column around it is
// hidden.
bool shown(const Gtk::Widget* w) { return w && w->get_visible(); }

}  // namespace

LayoutController::LayoutController(Parts parts, Host host)
    : parts_(parts), host_(std::move(host)), leftPanel_(PaneEdge::right), rightPane_(PaneEdge::left) {
  const auto settings = PaneSettings::current();

  // The left panel: the sidebar, with the pin and the close-search button over its top-right corner.
  leftContent_.set_child(parts_.sidebar);
  pin_ = std::make_unique<FlatButton>(pinImage(true), "", [this](FlatButton&) { pinClicked(PanelSide::left); });
  pin_->setButtonType(FlatButton::ButtonType::momentaryPushIn);
  pin_->tintsWhenOn = false;
  placeCornerButton(*pin_, kButtonTrailing);
  closeSearch_ = std::make_unique<FlatButton>(closeImage(),
                                              "Close search and set (Sheets are in the strip below the drawing)",
                                              [this](FlatButton&) { closeSearch(); });
  closeSearch_->setAccessibilityName("Close search and set");
  placeCornerButton(*closeSearch_, kButtonTrailing);
  leftContent_.add_overlay(*closeSearch_);
  leftContent_.add_overlay(*pin_);
  leftPanel_.setChild(&leftContent_);
  leftPanel_.set_size_request(static_cast<int>(layout::sidebarMinWidth), -1);
  standIn_.set_visible(false);

  // The stage: the drawing, with a floating panel and its shade laid over it where the layout says.
  parts_.web.set_hexpand(true);
  parts_.web.set_vexpand(true);
  // The splits below do not let their children shrink under their minimum, so this request is what
  // stops a divider from squeezing the drawing away.
  parts_.web.set_size_request(static_cast<int>(layout::webMinWidth), -1);
  stage_.set_child(parts_.web);
  stageContent_ = &parts_.web;
  stage_.set_hexpand(true);
  stage_.set_vexpand(true);
  stage_.set_overflow(Gtk::Overflow::HIDDEN);
  // Connected ahead of the overlay's default handler, so stageChildPosition() answers first; where
  // it returns false the default placement applies.
  stage_.signal_get_child_position().connect(sigc::mem_fun(*this, &LayoutController::stageChildPosition), false);

  centre_.append(parts_.toolbar);
  centre_.append(parts_.optionsBar);
  centre_.append(stage_);
  centre_.append(parts_.strip.view());
  centre_.append(parts_.band);

  // The right column: Properties and the Markups List in the chosen order.
  rightSplit_.set_wide_handle(false);
  rightSplit_.set_vexpand(true);
  rightSplit_.set_margin_start(1);
  rightSplit_.set_shrink_start_child(false);
  rightSplit_.set_shrink_end_child(false);
  parts_.inspector.set_size_request(-1, static_cast<int>(layout::paneMinHeight));
  parts_.list.set_size_request(-1, static_cast<int>(layout::paneMinHeight));
  rightPane_.setChild(&rightSplit_);
  rightPane_.set_size_request(static_cast<int>(layout::rightColumnMinWidth), -1);
  // Fills the still empty split. Its height is 0 here, so placeInspectorDivider() returns early
  // and the divider waits for placeDividersOnce().
  applyRightColumnOrder();

  innerSplit_.set_start_child(centre_);
  innerSplit_.set_end_child(rightPane_);
  // Extra window width goes to the centre: the right column here and the left panel in the outer
  // split are set not to take a share, so they keep their widths while there is room.
  innerSplit_.set_resize_start_child(true);
  innerSplit_.set_resize_end_child(false);
  innerSplit_.set_shrink_start_child(false);
  innerSplit_.set_shrink_end_child(false);
  outerSplit_.set_start_child(leftPanel_);
  outerSplit_.set_end_child(innerSplit_);
  outerSplit_.set_resize_start_child(false);
  outerSplit_.set_resize_end_child(true);
  outerSplit_.set_shrink_start_child(false);
  outerSplit_.set_shrink_end_child(false);
  root_.setChild(&outerSplit_);

  // Connected before the maximum is enforced below, so during a drag the sizes are stored first
  // and the column is pushed back second.
  for (Gtk::Paned* p : {&outerSplit_, &innerSplit_, &rightSplit_}) watchDrags(*p);
  innerSplit_.property_position().signal_changed().connect([this] { holdRightColumnMaximum(); });

  // Idle and animation callbacks can run after the controller is gone. They hold this witness and
  // test it before touching any member.
  auto alive = lifetime_.witness();
  root_.onWidthChanged = [this, alive](int) {
    // Several width changes before the idle callback runs collapse into one, which reads the width
    // current at that time.
    if (resolvePending_) return;
    resolvePending_ = true;
    // The tree is not changed in the middle of a layout pass, but before the next frame is drawn.
    Glib::signal_idle().connect_once(
        [this, alive] {
          if (!alive) return;
          resolvePending_ = false;
          placeDividersOnce();
          resolve();
        },
        Glib::PRIORITY_HIGH_IDLE);
  };
  settingsObserver_ = NotificationCenter::defaultCenter().observe(std::string(Settings::didChange),
                                                                  [this](const Notification&) { settingsChanged(); });
  rowHeight_ = layout::rowHeight(settings.compactRows);
}

LayoutController::~LayoutController() {
  // Ended before the members are destroyed, so callbacks still waiting find the witness dead and
  // return.
  lifetime_.end();
  settingsObserver_.reset();
}

// The windows that a shared pin choice applies to. Without a host list, or with an empty one, the
// result is this window alone, so the caller has at least one to resolve.
std::vector<LayoutController*> LayoutController::windows() {
  std::vector<LayoutController*> all = host_.everyWindow ? host_.everyWindow() : std::vector<LayoutController*>{};
  if (all.empty()) all.push_back(this);
  return all;
}

// --- Docked and overlay ---------------------------------------------------------------------------------

void LayoutController::install(double windowWidth) {
  const auto settings = PaneSettings::current();
  auto alive = lifetime_.witness();
  parts_.strip.onSelect = [this, alive](long long index) {
    if (alive && host_.call) host_.call(MenuActions::goToScript(index));
  };
  const bool stripShown = settings.sheetsAtBottom && settings.sidebarVisible;
  parts_.strip.view().set_visible(stripShown);
  parts_.strip.view().set_size_request(-1, static_cast<int>(FilmstripController::height()));
  leftPanel_.set_visible(layout::panelVisible(PanelSide::left, settings, state_));
  parts_.inspector.set_visible(settings.inspectorVisible);
  parts_.list.set_visible(settings.listVisible);
  rightPane_.set_visible(settings.columnHasInspector() || settings.columnHasList());
  if (host_.showPanels) host_.showPanels(settings.sidebarVisible, settings.listVisible, settings.inspectorVisible);
  applyRowPitch();
  // Resolving comes first because it settles whether the left panel is docked, and
  // placeDividersAhead() takes the panel's width off the inner split only if it is.
  resolve(windowWidth);
  placeDividersAhead(windowWidth);
}

// Without a width the root's current one is used. The pins are updated even when nothing moves,
// because the placement of the sheets may have changed since.
void LayoutController::resolve(std::optional<double> width) {
  const auto settings = PaneSettings::current();
  const double w = width.value_or(static_cast<double>(root_.get_width()));
  auto resolution = layout::resolve(state_, w, settings, layout::PinChoices::shared());
  // Stored before the moves run, since floatSide() and dockSide() hand the whole state on to
  // panelVisible().
  state_.mode = resolution.mode;
  for (const auto& move : resolution.moves) {
    if (move.toFloat) floatSide(move.side, settings);
    else dockSide(move.side, settings);
  }
  updatePins();
}

void LayoutController::floatSide(PanelSide side, const PaneSettings& settings) {
  // Only the left panel ever floats; the right column is never asked to.
  if (side != PanelSide::left) return;
  layout::SlidingScope sliding(state_);
  // If the panel is not in the split it floats already, and adding it to the stage again would
  // give it a second parent.
  if (outerSplit_.get_start_child() != &leftPanel_) return;
  const bool visible = layout::panelVisible(side, settings, state_);
  setStart(outerSplit_, &standIn_);
  floatingEdge_ = 0;
  // Later overlays are drawn above earlier ones, so the shade goes in first and the panel lies
  // over it.
  stage_.add_overlay(shade_);
  stage_.add_overlay(leftPanel_);
  leftPanel_.set_visible(visible);
  shade_.set_visible(visible);
  state_.floating.insert(side);
  leftPanel_.setTranslucent(true);
  if (visible) leftPanel_.fadeInMaterial();
  pushStageInsets();
}

void LayoutController::dockSide(PanelSide side, const PaneSettings& settings) {
  if (side != PanelSide::left) {
    // The right column has no overlay to leave, so only the record is dropped.
    state_.floating.erase(side);
    return;
  }
  layout::SlidingScope sliding(state_);
  if (outerSplit_.get_start_child() != &standIn_) return;
  const bool visible = layout::panelVisible(side, settings, state_);
  stage_.remove_overlay(leftPanel_);
  stage_.remove_overlay(shade_);
  floatingEdge_ = 0;
  setStart(outerSplit_, &leftPanel_);
  leftPanel_.set_visible(visible);
  state_.floating.erase(side);
  leftPanel_.setTranslucent(false);
  if (visible) outerSplit_.set_position(static_cast<int>(settings.sidebarWidth));
  pushStageInsets();
}

// Places the floating panel and its shade by hand, side by side. With floatingEdge_ at -100 and a
// width of 240 the panel starts at x = -100 and the shade at 140; the stage clips what lies
// outside it.
bool LayoutController::stageChildPosition(Gtk::Widget* widget, Gdk::Rectangle& allocation) {
  if (widget != &leftPanel_ && widget != &shade_) return false;
  const double width = layout::floatingWidth(Settings::sidebarWidth());
  const int height = stage_.get_height();
  if (widget == &leftPanel_)
    allocation = Gdk::Rectangle(static_cast<int>(std::lround(floatingEdge_)), 0, static_cast<int>(width), height);
  else
    allocation = Gdk::Rectangle(static_cast<int>(std::lround(floatingEdge_ + width)), 0,
                                static_cast<int>(layout::shadeWidth), height);
  return true;
}

void LayoutController::pushStageInsets() {
  // Before the host is ready nothing is sent, and the insets are not queued, so a later push has
  // to bring them.
  if (!host_.call || !host_.ready || !host_.ready()) return;
  const auto insets = layout::stageInsets(state_, PaneSettings::current());
  // splitInsets is asked first; when it returns true the insets are dealt with and the general
  // call is skipped.
  if (host_.splitInsets && host_.splitInsets(insets.left, insets.right)) return;
  host_.call(layout::stageInsetsCall(insets));
}

// Moves the floating panel by changing floatingEdge_ and asking the stage for a new allocation, so
// the widget tree stays as it is. If the side does not float, done still runs, at once.
void LayoutController::slideFloating(PanelSide side, bool show, std::function<void()> done) {
  if (side != PanelSide::left || !state_.floats(side)) {
    if (done) done();
    return;
  }
  const double offset = layout::slideOffset(side, Settings::sidebarWidth());
  if (show) {
    // Set before the panel becomes visible, otherwise it could appear at its resting place before
    // the slide begins.
    floatingEdge_ = offset;
    leftPanel_.set_visible(true);
    shade_.set_visible(true);
    stage_.queue_allocate();
    leftPanel_.fadeInMaterial();
  }
  auto alive = lifetime_.witness();
  Motion::animate(
      [this, alive, offset, show](double p) {
        if (!alive) return;
        floatingEdge_ = layout::floatingEdge(offset, p, show);
        stage_.queue_allocate();
      },
      [this, alive, show, done = std::move(done)] {
        if (!alive) return;
        if (!show) {
          leftPanel_.set_visible(false);
          shade_.set_visible(false);
          // Back to the resting place once hidden, so that a later show without a slide puts the
          // panel at x = 0.
          floatingEdge_ = 0;
          stage_.queue_allocate();
        }
        // Pushed once at the end of the slide and not at each step.
        pushStageInsets();
        if (done) done();
      });
}

void LayoutController::pinClicked(PanelSide side) {
  if (side != PanelSide::left) return;
  // The choice is the present floating state: a floating panel stores true and becomes pinned, a
  // docked one stores false. The choices are shared, so the other windows are resolved as well.
  layout::PinChoices::shared().set(side, state_.floats(side));
  for (auto* window : windows()) window->resolve();
}

void LayoutController::updatePins() {
  const bool floating = state_.floats(PanelSide::left);
  pin_->setImage(pinImage(!floating));
  pin_->setState(floating ? ControlState::off : ControlState::on);
  pin_->setToolTip(floating ? "Dock beside the drawing (until you quit)" : "Float over the drawing (until you quit)");
  pin_->setAccessibilityName(std::string(floating ? "Dock" : "Float") + " the Sheets panel");
  pin_->queue_draw();
  // The close button shows only while the sheets are at the bottom, and the pin then moves left to
  // make room for it.
  const bool atBottom = Settings::sheetsAtBottom();
  pin_->set_margin_end(atBottom ? kPinBesideClose : kButtonTrailing);
  closeSearch_->set_visible(atBottom);
}

// Swaps only the overlay's main child, so a floating panel and its shade stay where they are. The
// view is remembered by address and description() reads its size, so it must live as long as it is
// on the stage.
void LayoutController::setStageContent(Gtk::Widget& view) {
  if (stageContent_ == &view) return;
  stage_.unset_child();
  stage_.set_child(view);
  stageContent_ = &view;
}

// --- Panes --------------------------------------------------------------------------------------------

Gtk::Paned& LayoutController::paned(Divider divider) {
  switch (divider) {
    case Divider::sidebar:
      return outerSplit_;
    case Divider::rightColumn:
      return innerSplit_;
    case Divider::inspector:
      break;
  }
  return rightSplit_;
}

Gtk::Widget* LayoutController::columnView(ColumnPane pane) {
  return pane == ColumnPane::inspector ? &parts_.inspector : &parts_.list;
}

// Animates a docked pane by moving its paned's divider. The extent and handle are read once at the
// start, and fromStart tells which end of the paned the pane's size is measured from. The paned
// and the view are captured by reference and used only while the witness is alive.
void LayoutController::slideDivider(Divider divider, Gtk::Widget& view, bool show, double size, bool fromStart,
                                    std::function<void()> done) {
  Gtk::Paned& p = paned(divider);
  const bool atStart = p.get_start_child() == &view;
  const double total = extent(p);
  const double handle = thickness(p);
  // Set by hand and not through a scope, because the slide goes on after this method returns; the
  // finishing callback clears it.
  state_.sliding = true;
  // The pane's minimum is off while it moves, so that it can shrink to nothing.
  int minWidth = -1, minHeight = -1;
  view.get_size_request(minWidth, minHeight);
  view.set_size_request(-1, -1);
  if (atStart) p.set_shrink_start_child(true);
  else p.set_shrink_end_child(true);
  if (show) {
    view.set_visible(true);
    // The pane starts with no size: in a paned 900 long the divider begins at 0 for a pane at the
    // start and at 900 for one at the end.
    p.set_position(static_cast<int>(fromStart ? 0 : total));
  }
  auto alive = lifetime_.witness();
  auto position = [total, handle, fromStart](double paneSize) {
    return static_cast<int>(std::lround(layout::dividerPosition(paneSize, total, fromStart, handle)));
  };
  Motion::animate(
      [alive, &p, position, size, show](double t) {
        if (alive) p.set_position(position(layout::slideSize(size, t, show)));
      },
      [this, alive, &p, &view, atStart, minWidth, minHeight, position, size, show, done = std::move(done)] {
        if (!alive) return;
        if (!show) view.set_visible(false);
        view.set_size_request(minWidth, minHeight);
        if (atStart) p.set_shrink_start_child(false);
        else p.set_shrink_end_child(false);
        // Set again after the minimum and the shrink limit are back, so the divider ends where the
        // full size belongs under the normal rules.
        if (show) p.set_position(position(size));
        state_.sliding = false;
        if (done) done();
      });
}

// Carries out one planned move. dividerView matters only for the divider kind, and an empty move
// still runs done, so the caller's follow-up steps are not lost.
void LayoutController::run(const PaneMove& move, Gtk::Widget* dividerView, std::function<void()> done) {
  switch (move.kind) {
    case PaneMove::Kind::none:
      if (done) done();
      return;
    case PaneMove::Kind::strip:
      // For the strip, done runs as soon as the slide has started and does not wait for its end.
      slideStrip(move.show);
      if (done) done();
      return;
    case PaneMove::Kind::floating:
      slideFloating(move.side, move.show, std::move(done));
      return;
    case PaneMove::Kind::divider:
      if (dividerView) slideDivider(move.divider, *dividerView, move.show, move.size, move.fromStart, std::move(done));
      return;
  }
}

void LayoutController::slideLeft(bool show) {
  // The panel is passed along in case the planned move is a divider slide; a floating move works
  // on leftPanel_ directly.
  run(layout::slideLeft(show, state_, PaneSettings::current()), &leftPanel_, {});
}

// The strip sits in a box and not in a paned, so it slides by its height request. The request
// starts at 0 before the strip is shown, and the full height is restored even after hiding, ready
// for a later show without a slide.
void LayoutController::slideStrip(bool show) {
  Gtk::Widget& strip = parts_.strip.view();
  const double height = FilmstripController::height();
  if (show) {
    strip.set_size_request(-1, 0);
    strip.set_visible(true);
  }
  auto alive = lifetime_.witness();
  Motion::animate(
      [alive, &strip, height, show](double p) {
        if (alive) strip.set_size_request(-1, static_cast<int>(std::lround(layout::slideSize(height, p, show))));
      },
      [alive, &strip, height, show] {
        if (!alive) return;
        if (!show) strip.set_visible(false);
        strip.set_size_request(-1, static_cast<int>(height));
      });
}

void LayoutController::togglePanel(Pane pane) {
  const auto before = PaneSettings::current();
  // Planned from the settings read before the switch below writes the new value, so the plan
  // compares against the state being left.
  const auto plan = layout::planToggle(pane, before, state_, static_cast<double>(rightSplit_.get_height()));
  switch (pane) {
    case Pane::sidebar:
      Settings::setSidebarVisible(plan.on);
      break;
    case Pane::list:
      Settings::setListVisible(plan.on);
      break;
    case Pane::inspector:
      Settings::setInspectorVisible(plan.on);
      break;
  }
  // In this case nothing in the window slides; the host brings the detached panels in line with
  // the setting just written.
  if (plan.refreshDetached) {
    if (host_.refreshDetached) host_.refreshDetached();
  } else {
    Gtk::Widget* own = pane == Pane::list ? &parts_.list : &parts_.inspector;
    // A pane inside a sliding column has to be visible while the column moves, so unhideFirst is
    // applied before the slide and hideAfter only when it ends.
    if (plan.unhideFirst) columnView(*plan.unhideFirst)->set_visible(true);
    Gtk::Widget* slid = nullptr;
    // The widget to slide follows from the divider: the whole left panel, the whole right column,
    // or just the toggled pane within the column.
    if (plan.move.kind == PaneMove::Kind::divider) {
      slid = plan.move.divider == Divider::sidebar       ? static_cast<Gtk::Widget*>(&leftPanel_)
             : plan.move.divider == Divider::rightColumn ? static_cast<Gtk::Widget*>(&rightPane_)
                                                          : own;
    }
    auto alive = lifetime_.witness();
    auto hide = plan.hideAfter ? columnView(*plan.hideAfter) : nullptr;
    const bool place = plan.placeInspectorAfter;
    run(plan.move, slid, [this, alive, hide, place] {
      if (!alive) return;
      if (hide) hide->set_visible(false);
      if (place) placeInspectorDivider();
    });
  }
  const auto after = PaneSettings::current();
  if (host_.showPanels) host_.showPanels(after.sidebarVisible, after.listVisible, after.inspectorVisible);
  updatePins();
}

void LayoutController::setSheetsPlacement(const std::string& wanted, const std::vector<LayoutController*>& windows) {
  // Any value other than "left" counts as "bottom".
  const std::string placement = wanted == "left" ? "left" : "bottom";
  if (placement == Settings::sheetsPlacement()) return;
  struct Noted {
    LayoutController* window;
    bool left;
    bool strip;
  };
  // What each window shows is noted before the setting changes, because panelVisible() would
  // afterwards answer for the new placement and the slides would have no starting point.
  std::vector<Noted> noted;
  const auto before = PaneSettings::current();
  for (auto* window : windows)
    noted.push_back({window, layout::panelVisible(PanelSide::left, before, window->state_),
                     window->parts_.strip.view().get_visible()});
  Settings::setSheetsPlacement(placement);
  const auto after = PaneSettings::current();
  for (auto& n : noted) {
    // Cleared before the slides, which pass this state to the layout; a search opened under the
    // old placement does not carry over.
    n.window->state_.searchOpen = false;
    auto step = layout::placementStep(n.left, n.strip, after.sheetsAtBottom, after.sidebarVisible);
    if (step.left) n.window->slideLeft(*step.left);
    if (step.strip) n.window->slideStrip(*step.strip);
    n.window->updatePins();
  }
}

void LayoutController::chooseOverlay(const std::string& overlayPanels, const std::vector<LayoutController*>& windows) {
  Settings::setOverlayPanels(overlayPanels);
  // Cleared before the windows resolve, so the new setting is applied with no earlier pin choice
  // left over.
  layout::PinChoices::shared().clear();
  for (auto* window : windows) window->resolve();
}

// With the sheets at the bottom, the panel opens through searchOpen, which belongs to this window
// and is not a setting. With the sheets at the left, the sidebar itself is switched on, which does
// write a setting.
void LayoutController::revealSheetSearch() {
  if (Settings::sheetsAtBottom()) {
    if (!state_.searchOpen) {
      state_.searchOpen = true;
      slideLeft(true);
      updatePins();
    }
  } else if (!Settings::sidebarVisible()) {
    togglePanel(Pane::sidebar);
  }
}

// Unlike revealSheetSearch(), this does nothing while the sheets are at the left, and so never
// changes the sidebar setting.
void LayoutController::revealSidebarForSearch() {
  if (!Settings::sheetsAtBottom() || state_.searchOpen) return;
  state_.searchOpen = true;
  slideLeft(true);
  updatePins();
}

void LayoutController::closeSearch() {
  if (!state_.searchOpen) return;
  state_.searchOpen = false;
  slideLeft(false);
}

// --- Sizes ------------------------------------------------------------------------------------------------

void LayoutController::placeDividersOnce() {
  if (dividersPlaced_ || root_.get_width() <= 0) return;
  dividersPlaced_ = true;
  layout::SlidingScope sliding(state_);
  placeSplitDividers(std::nullopt);
  applyRightColumnOrder();
  placeInspectorDivider();
}

// A provisional placement from the expected window width. It leaves dividersPlaced_ unset, so the
// exact placement still follows once there is a layout.
void LayoutController::placeDividersAhead(double width) {
  if (dividersPlaced_ || width <= 0) return;
  layout::SlidingScope sliding(state_);
  placeSplitDividers(width);
}

void LayoutController::placeSplitDividers(std::optional<double> windowWidth) {
  const auto settings = PaneSettings::current();
  const bool leftDocked = outerSplit_.get_start_child() == &leftPanel_ && leftPanel_.get_visible();
  if (leftDocked) outerSplit_.set_position(static_cast<int>(settings.sidebarWidth));
  if (!rightPane_.get_visible()) return;
  // Laid out, the inner split's own extent; before that, the window's width less the docked left panel
  // and its divider, which the centre and the right column share.
  double inner = extent(innerSplit_);
  // With a window of 1200, a docked panel of 240 and a handle of 1, the inner split gets 1200 -
  // (240 + 1) = 959; with the panel floating or hidden it gets all 1200.
  if (windowWidth) inner = *windowWidth - (leftDocked ? std::round(settings.sidebarWidth) + thickness(outerSplit_) : 0.0);
  innerSplit_.set_position(static_cast<int>(
      std::lround(layout::dividerPosition(settings.inspectorWidth, inner, false, thickness(innerSplit_)))));
}

void LayoutController::watchDrags(Gtk::Paned& p) {
  // The paned moves its divider itself; a press on the divider, seen before the paned sees it, tells a
  // drag of the user's from a move of the program's.
  auto events = Gtk::EventControllerLegacy::create();
  events->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  events->signal_event().connect(
      [this, &p](const Glib::RefPtr<const Gdk::Event>& event) {
        const auto type = event->get_event_type();
        if (type == Gdk::Event::Type::BUTTON_PRESS) {
          double x = 0, y = 0;
          event->get_position(x, y);
          GtkNative* native = gtk_widget_get_native(GTK_WIDGET(p.gobj()));
          double nx = 0, ny = 0, px = 0, py = 0;
          if (native) {
            // The event's position is relative to the surface. Taking off the surface transform
            // gives a position in the native widget, which is then translated to the paned.
            gtk_native_get_surface_transform(native, &nx, &ny);
            if (gtk_widget_translate_coordinates(GTK_WIDGET(native), GTK_WIDGET(p.gobj()), x - nx, y - ny, &px, &py)) {
              const double at = horizontal(p) ? px : py;
              const double start = p.get_position();
              const double end = start + thickness(p);
              // With the divider at 300 and a handle of 1, a press from 294 to 307 along the axis
              // starts a drag.
              if (at >= start - kHandleSlack && at <= end + kHandleSlack) dragging_ = &p;
            }
          }
        } else if (type == Gdk::Event::Type::BUTTON_RELEASE && dragging_ == &p) {
          // Stored before dragging_ is cleared, since storeDraggedSizes() reads it to tell a
          // user's drag from other causes.
          storeDraggedSizes();
          dragging_ = nullptr;
        }
        // The event is not consumed, so the paned still gets it and moves the divider.
        return false;
      },
      false);
  p.add_controller(events);
  p.property_position().signal_changed().connect([this, &p] {
    if (dragging_ == &p) storeDraggedSizes();
  });
}

void LayoutController::storeDraggedSizes() {
  // Sizes from the dividers' positions, which lead the panes' allocations by a layout pass.
  layout::ObservedSizes sizes;
  sizes.sidebarShown = outerSplit_.get_start_child() == &leftPanel_ && leftPanel_.get_visible();
  sizes.sidebarWidth = outerSplit_.get_position();
  sizes.rightColumnShown = rightPane_.get_visible();
  // An inner split of 960 with its divider at 680 and a handle of 1 gives a right column of 279.
  sizes.rightColumnWidth = extent(innerSplit_) - innerSplit_.get_position() - thickness(innerSplit_);
  // With a single pane in the column the divider separates nothing, so neither pane is reported as
  // shown.
  const bool inColumn = rightSplit_.get_start_child() && rightSplit_.get_end_child();
  sizes.inspectorShown = inColumn && parts_.inspector.get_visible();
  sizes.listShown = inColumn && parts_.list.get_visible();
  // On top, the inspector's height is the divider's position; below, it is the rest. In a column
  // of 800 with the divider at 500 and a handle of 1, that is 500 or 299.
  sizes.inspectorHeight = rightSplit_.get_start_child() == &parts_.inspector
                              ? rightSplit_.get_position()
                              : extent(rightSplit_) - rightSplit_.get_position() - thickness(rightSplit_);
  auto stored = layout::sizesToStore(sizes, dragging_ ? layout::ResizeCause::userDrag : layout::ResizeCause::other,
                                     state_.sliding);
  if (stored.sidebarWidth) Settings::setSidebarWidth(*stored.sidebarWidth);
  // A drag past the maximum reaches this point before holdRightColumnMaximum() pushes the divider
  // back, so the excess is cut off here and not stored.
  if (stored.inspectorWidth) Settings::setInspectorWidth(std::min(*stored.inspectorWidth, Settings::inspectorMaxWidth));
  if (stored.inspectorHeight) Settings::setInspectorHeight(*stored.inspectorHeight);
}

void LayoutController::holdRightColumnMaximum() {
  // During a slide the divider passes through positions that are not final. The same check stops
  // the call that set_position() below causes by changing the position again.
  if (!rightPane_.get_visible() || state_.sliding) return;
  const double total = extent(innerSplit_);
  if (total <= 0) return;
  const double handle = thickness(innerSplit_);
  const double right = total - innerSplit_.get_position() - handle;
  if (right <= Settings::inspectorMaxWidth) return;
  layout::SlidingScope sliding(state_);
  innerSplit_.set_position(
      static_cast<int>(std::lround(layout::dividerPosition(Settings::inspectorMaxWidth, total, false, handle))));
}

// --- Right column and rows --------------------------------------------------------------------------------

void LayoutController::applyRightColumnOrder() {
  std::vector<Gtk::Widget*> wanted;
  for (ColumnPane pane : layout::columnOrder(PaneSettings::current())) wanted.push_back(columnView(pane));
  std::vector<Gtk::Widget*> current;
  for (Gtk::Widget* child : {rightSplit_.get_start_child(), rightSplit_.get_end_child()})
    if (child) current.push_back(child);
  // Leaves the split alone when the panes already stand as wanted, so settings changes that do not
  // concern the column do not rebuild it.
  if (current == wanted) return;
  layout::SlidingScope sliding(state_);
  // Both slots are emptied before either is filled. When the two panes trade places, each would
  // otherwise still have its old parent when it is put into the other slot.
  setStart(rightSplit_, nullptr);
  setEnd(rightSplit_, nullptr);
  // A single wanted pane goes into the start slot, and the end slot stays empty.
  if (!wanted.empty()) {
    rightSplit_.set_start_child(*wanted[0]);
    rightSplit_.set_resize_start_child(layout::takesColumnResize(wanted[0] == &parts_.list ? ColumnPane::list
                                                                                            : ColumnPane::inspector));
  }
  if (wanted.size() > 1) {
    rightSplit_.set_end_child(*wanted[1]);
    rightSplit_.set_resize_end_child(layout::takesColumnResize(wanted[1] == &parts_.list ? ColumnPane::list
                                                                                          : ColumnPane::inspector));
  }
  placeInspectorDivider();
  if (pin_) updatePins();
}

void LayoutController::placeInspectorDivider() {
  const auto settings = PaneSettings::current();
  std::size_t panes = (rightSplit_.get_start_child() ? 1 : 0) + (rightSplit_.get_end_child() ? 1 : 0);
  const double height = extent(rightSplit_);
  // Before the first layout there is no height to divide; placeDividersOnce() calls again when
  // there is.
  if (height <= 0) return;
  auto position = layout::inspectorDivider(panes, shown(&parts_.inspector), shown(&parts_.list), settings.inspectorOnTop,
                                           height, settings.inspectorHeight, thickness(rightSplit_));
  // No position from the layout means that the divider is left where it is.
  if (!position) return;
  layout::SlidingScope sliding(state_);
  rightSplit_.set_position(static_cast<int>(std::lround(*position)));
}

void LayoutController::applyRowPitch() {
  rowHeight_ = layout::rowHeight(Settings::compactRows());
  if (host_.rowPitch) host_.rowPitch(rowHeight_);
}

void LayoutController::settingsChanged() {
  // Runs at each settings notice, whichever setting changed, and so relies on the early return
  // when the order is the same.
  applyRightColumnOrder();
  applyRowPitch();
  if (!host_.call) return;
  // The push carries whether the host is ready, a missing hook counting as not ready, and
  // settingsChangedCalls() makes the list of calls from it.
  layout::SettingsPush push{Settings::authorName(), host_.ready && host_.ready(), Settings::autosaveSeconds(),
                            Settings::compactAfter()};
  for (const auto& js : layout::settingsChangedCalls(push)) host_.call(js);
}

// --- Description ----------------------------------------------------------------------------------------------

std::string LayoutController::description() {
  layout::LayoutFacts facts;
  facts.mode = state_.mode;
  facts.overlayPanels = Settings::overlayPanels();
  facts.overlayPanelsBelow = Settings::overlayPanelsBelow();
  facts.contentWidth = root_.get_width();
  facts.floating = state_.floating;
  facts.pinned = layout::PinChoices::shared().entries();
  facts.sheetsPlacement = Settings::sheetsPlacement();
  Gtk::Widget& strip = parts_.strip.view();
  facts.stripHeight = strip.get_visible() ? strip.get_height() : 0;
  facts.searchOpen = state_.searchOpen;
  facts.stageWidth = stageContent_ ? stageContent_->get_width() : 0;
  facts.stageHeight = stageContent_ ? stageContent_->get_height() : 0;
  facts.zoom = host_.zoom ? host_.zoom() : 1;
  return layout::layoutDescription(facts);
}

}  // namespace quova
