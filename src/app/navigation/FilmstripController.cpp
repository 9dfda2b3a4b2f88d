/*
 * Builds the strip's pane, paints its arrows and grip, and keeps scroll position, pane height and
 * thumbnails in step. Rows, sizes and the current sheet go down into strip_; choices and size
 * steps come back through its callbacks and on to the owner's. Changes of the horizontal
 * adjustment, whether by wheel, paging or layout, end in scrolled(), which updates the arrows and
 * reports the visible sheets. pageTarget_ is shared by paging, arrows and scrollToCurrent(), and
 * marks which page animation is still in force. Callbacks that may come late test alive_ before
 * they touch the controller.
 */
#include "app/navigation/FilmstripController.hpp"

#include <algorithm>
#include <cmath>

#include "app/foundation/MotionLoop.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Theme.hpp"
#include "core/navigation/FileSheetRows.hpp"
#include "core/navigation/FilmstripLayout.hpp"
#include "core/navigation/SheetThumbnail.hpp"
#include "core/navigation/ThumbnailSizes.hpp"

namespace quova {

namespace {

// The caller owns the returned context and must call cairo_destroy() on it when the drawing is
// done. Drawing is limited to w by h from the widget's origin.
cairo_t* canvasOf(const Glib::RefPtr<Gtk::Snapshot>& snapshot, double w, double h) {
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, 0, 0, static_cast<float>(w), static_cast<float>(h));
  return gtk_snapshot_append_cairo(snapshot->gobj(), &bounds);
}

// Keeps `hot` true while the pointer is over `widget`, redrawing it at each change.
void trackHover(Gtk::Widget& widget, bool& hot) {
  // The handlers keep references to both arguments, so `hot` must live as long as the widget; both
  // callers pass a field of the widget itself.
  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_enter().connect([&widget, &hot](double, double) {
    hot = true;
    widget.queue_draw();
  });
  motion->signal_leave().connect([&widget, &hot] {
    hot = false;
    widget.queue_draw();
  });
  widget.add_controller(motion);
}
}  // namespace

// --- FilmstripArrow ---------------------------------------------------------------------------------------

FilmstripArrow::FilmstripArrow(bool forward) : Glib::ObjectBase("QuovaFilmstripArrow"), forward_(forward) {
  const char* name = forward ? "Later sheets" : "Earlier sheets";
  setTooltipText(*this, name);
  // Hidden until updateArrows() finds something to page to on this side.
  set_visible(false);
  set_focusable(false);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name, -1);
  trackHover(*this, hot_);
  auto click = Gtk::GestureClick::create();
  click->signal_pressed().connect([this](int, double, double) {
    pressed_ = true;
    queue_draw();
  });
  click->signal_released().connect([this](int, double x, double y) {
    pressed_ = false;
    queue_draw();
    // Released outside, the press is dropped, which lets the user back out by dragging off. The
    // whole widget counts as the button, the fade included, not just the circle.
    if (x >= 0 && y >= 0 && x < get_width() && y < get_height()) press();
  });
  // A gesture that stops must also clear the pressed look, but it does not run press().
  click->signal_stopped().connect([this] {
    pressed_ = false;
    queue_draw();
  });
  add_controller(click);
}

void FilmstripArrow::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                   int& naturalBaseline) const {
  // The height is a minimum only: the controller aligns the arrow with FILL, so the fade covers
  // the strip's full height. A baseline of -1 means there is none.
  minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? width : well;
  minimumBaseline = naturalBaseline = -1;
}

void FilmstripArrow::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const double w = get_width(), h = get_height();
  if (w <= 0 || h <= 0) return;
  cairo_t* cr = canvasOf(snapshot, w, h);
  // The fade: opaque at the strip's outer edge.
  const Colour c = Theme::canvas();
  // The gradient runs from the outer edge inwards, so stop 0 lies at x = w for the later arrow and
  // at x = 0 for the earlier one. At a width of 36 the 0.45 stop is about 16 pixels in from that
  // edge.
  cairo_pattern_t* fade = forward_ ? cairo_pattern_create_linear(w, 0, 0, 0) : cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgba(fade, 0, c.red, c.green, c.blue, 1);
  cairo_pattern_add_color_stop_rgba(fade, 0.45, c.red, c.green, c.blue, 0.85);
  cairo_pattern_add_color_stop_rgba(fade, 1, c.red, c.green, c.blue, 0);
  cairo_set_source(cr, fade);
  cairo_paint(cr);
  cairo_pattern_destroy(fade);
  // The circle and its chevron.
  const double x = forward_ ? w - inset - well : inset;
  // The 12 is half of `well` and must change with it, or the circle is no longer centred.
  const double y = static_cast<double>(SheetThumbnail::whole(h / 2 - 12));
  const double cx = x + well / 2.0, cy = y + well / 2.0;
  cairo_arc(cr, cx, cy, well / 2.0, 0, 2 * M_PI);
  Painter::source(cr, Theme::surface(), 0.85);
  cairo_fill(cr);
  if (hot_ || pressed_) {
    cairo_arc(cr, cx, cy, well / 2.0, 0, 2 * M_PI);
    Painter::source(cr, Theme::border(), pressed_ ? 1.0 : 0.75);
    cairo_fill(cr);
  }
  // Half a pixel less radius keeps the one-pixel outline inside the filled circle: 11.5 covers 11
  // to 12.
  cairo_arc(cr, cx, cy, well / 2.0 - 0.5, 0, 2 * M_PI);
  Painter::source(cr, Theme::borderStrong(), 1);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Mirrors the chevron: the tip lies at cx + 2.5 for the later arrow and at cx - 2.5 for the
  // earlier one.
  const double d = forward_ ? 1 : -1;
  cairo_move_to(cr, cx - 2 * d, cy - 4.5);
  cairo_line_to(cr, cx + 2.5 * d, cy);
  cairo_line_to(cr, cx - 2 * d, cy + 4.5);
  Painter::source(cr, hot_ ? Theme::text() : Theme::textMuted(), 1);
  cairo_set_line_width(cr, 1.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_destroy(cr);
}

// --- FilmstripGrip -----------------------------------------------------------------------------------------

FilmstripGrip::FilmstripGrip(FilmstripController& controller)
    : Glib::ObjectBase("QuovaFilmstripGrip"), controller_(controller) {
  gtk_widget_set_cursor_from_name(gobj(), "ns-resize");
  // Keeps the grip to its own thickness along the top edge of the overlay instead of covering the
  // strip.
  set_valign(Gtk::Align::START);
  setTooltipText(*this, "Drag to resize the Sheets strip; double-click to reset it");
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Sheets strip height", -1);
  trackHover(*this, hot);
  auto twice = Gtk::GestureClick::create();
  twice->signal_pressed().connect([this](int count, double, double) {
    // The count is 2 on the second press of a double click; the height goes back to the minimum
    // and is stored at once.
    if (count == 2) controller_.gripMoved(StripGeometry::minPane, true);
  });
  add_controller(twice);
  auto drag = Gtk::GestureDrag::create();
  drag->signal_drag_begin().connect([this](double, double) {
    hot = true;
    // Starts from the height on screen rather than the stored one. Updates measure from this fixed
    // start, so their offsets do not add up on one another.
    startHeight_ = controller_.strip().paperHeight() + StripGeometry::chrome;
    proposed_ = startHeight_;
  });
  // The window's y grows downwards: dragging up makes the pane taller.
  drag->signal_drag_update().connect([this](double, double dy) {
    // From 120, a dy of -40 proposes 160. The range is left to gripMoved(), so proposed_ may lie
    // outside it.
    proposed_ = startHeight_ - dy;
    controller_.gripMoved(proposed_, false);
  });
  drag->signal_drag_end().connect([this](double, double dy) {
    // Without this test a plain click would store the height again and announce it to every
    // window.
    if (dy == 0 && proposed_ == startHeight_) return;  // a click, not a drag
    proposed_ = startHeight_ - dy;
    controller_.gripMoved(proposed_, true);
  });
  add_controller(drag);
}

void FilmstripGrip::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                  int& naturalBaseline) const {
  // Asks for no width of its own; the overlay stretches the grip across the strip.
  minimum = natural = orientation == Gtk::Orientation::VERTICAL ? thickness : 0;
  minimumBaseline = naturalBaseline = -1;
}

void FilmstripGrip::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  // Invisible until hovered or dragged, and then a single line at the top, though the whole
  // thickness takes the pointer.
  if (!hot || get_width() <= 0) return;
  cairo_t* cr = canvasOf(snapshot, get_width(), get_height());
  Painter::source(cr, Theme::borderStrong(), 1);
  cairo_rectangle(cr, 0, 0, get_width(), 1);
  cairo_fill(cr);
  cairo_destroy(cr);
}

// --- FilmstripController -----------------------------------------------------------------------------------

double FilmstripController::height() { return StripGeometry::height(Settings::filmstripHeight()); }
// Like height() and thumbnailWidth(), this reads the stored setting, so during a drag it differs
// from strip_.paperHeight() until the release stores the new height.
double FilmstripController::thumbHeight() { return StripGeometry::thumbHeight(Settings::filmstripHeight()); }
int FilmstripController::thumbnailWidth() { return StripGeometry::thumbnailWidth(Settings::filmstripHeight()); }

FilmstripController::FilmstripController() : view_(PaneEdge::top) {
  view_.add_css_class("filmstrip");
  view_.set_visible(false);
  view_.set_overflow(Gtk::Overflow::HIDDEN);
  gtk_accessible_update_property(GTK_ACCESSIBLE(view_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Sheets", -1);
  // The grip keeps a reference to this controller, which is still being constructed here; its
  // constructor must not call into it.
  grip_ = std::make_unique<FilmstripGrip>(*this);

  scroll_.set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::NEVER);
  scroll_.set_overlay_scrolling(true);
  scroll_.set_kinetic_scrolling(true);
  scroll_.set_child(strip_);
  scroll_.set_hexpand(true);
  overlay_.set_child(scroll_);
  overlay_.set_margin_top(1);
  for (FilmstripArrow* arrow : {&earlier_, &later_}) {
    arrow->set_halign(arrow->forward() ? Gtk::Align::END : Gtk::Align::START);
    arrow->set_valign(Gtk::Align::FILL);
    overlay_.add_overlay(*arrow);
    // A weak copy of the token that the destructor resets first: once it has expired, the callback
    // returns without touching the controller.
    std::weak_ptr<char> alive = alive_;
    arrow->onPress = [this, alive, arrow] {
      if (!alive.expired()) page(arrow->forward() ? 1 : -1);
    };
  }
  // Added after the arrows, so it lies above them and gets the pointer where they meet along the
  // top.
  overlay_.add_overlay(*grip_);
  view_.setChild(&overlay_);

  strip_.setPaperHeight(thumbHeight());
  std::weak_ptr<char> alive = alive_;
  strip_.onSelect = [this, alive](long long index) {
    if (alive.expired()) return;
    scrollToCurrent();
    // Recorded before onSelect runs, so a handler can already read the choice. fileRows_ is tested
    // again afterwards: if the handler brought in the engine's rows through setRows(),
    // onEarlyChoice is not called.
    if (fileRows_) earlyChoice_ = index;
    if (onSelect) onSelect(index);
    if (fileRows_ && onEarlyChoice) onEarlyChoice();
  };
  strip_.onStep = [this, alive](int direction) {
    if (!alive.expired() && onStep) onStep(direction);
  };
  strip_.visibleSpan = [this, alive]() -> std::pair<double, double> {
    if (alive.expired()) return {0, 0};
    auto h = hadjustment();
    return {h->get_value(), h->get_value() + h->get_page_size()};
  };
  strip_.onLayout = [this, alive] {
    if (!alive.expired()) updateArrows();
  };

  // A vertical wheel scrolls the strip sideways, also over the arrows.
  auto wheel = Gtk::EventControllerScroll::create();
  wheel->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
  // The capture phase gets the event before the scroll view and the arrows below this overlay.
  wheel->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  wheel->signal_scroll().connect(
      [this, w = wheel.get()](double dx, double dy) {
        // A mainly sideways movement, or an equal one, is left to the scroll view's own handling.
        if (std::abs(dy) <= std::abs(dx)) return false;
        auto h = hadjustment();
        const bool precise = gtk_event_controller_scroll_get_unit(w->gobj()) == GDK_SCROLL_UNIT_SURFACE;
        // Touchpad deltas are already in pixels; wheel deltas count notches, so one notch moves
        // the strip by 12.
        const double d = precise ? dy : dy * 12;
        // The outer max also covers a strip narrower than the view, where the upper bound could
        // fall below 0.
        const double x = std::max(0.0, std::min(h->get_value() + d, h->get_upper() - h->get_page_size()));
        h->set_value(x);
        return true;
      },
      false);
  overlay_.add_controller(wheel);

  auto h = hadjustment();
  h->signal_value_changed().connect([this] { scrolled(); });
  // The adjustment's bounds change when the view or the content is resized, so the arrows and
  // visible sheets are worked out again without a scroll.
  h->signal_changed().connect([this] { scrolled(); });
}

FilmstripController::~FilmstripController() {
  // First, so that callbacks set off by taking the parts down find the token expired.
  alive_.reset();
  // The pane lets go of what it holds before its parts go.
  overlay_.remove_overlay(*grip_);
  overlay_.remove_overlay(later_);
  overlay_.remove_overlay(earlier_);
  view_.setChild(nullptr);
}

void FilmstripController::setRows(std::vector<SheetRow> rows, std::vector<double> aspects) {
  // Cleared before the early return: even when the strip looks the same, its rows are now the
  // engine's and a later choice is no longer an early one. A choice already recorded stays for
  // takeEarlyChoice().
  fileRows_ = false;
  // Rows that show the strip as it is (the engine's, after those the file gave with its first sheet)
  // leave it as it is, where it was scrolled.
  if (filesheets::sameStrip(rows, aspects, strip_.rows(), strip_.aspects())) return;
  strip_.setRows(std::move(rows), std::move(aspects));
  scrollToCurrent();
}

void FilmstripController::setFileRows(std::vector<SheetRow> rows, std::vector<double> aspects) {
  fileRows_ = true;
  // No comparison here, unlike setRows(): the rows are replaced on every call and the view moves
  // to the current sheet.
  strip_.setRows(std::move(rows), std::move(aspects), true);
  scrollToCurrent();
}

void FilmstripController::setCurrent(long long index) {
  // The current sheet told again (as with every model the engine sends) leaves the strip where the user
  // scrolled it.
  if (index == strip_.current()) return;
  strip_.setCurrent(index);
  scrollToCurrent();
}

void FilmstripController::setThumbnail(long long index, const DeliveredThumb& delivered) {
  strip_.setThumbnail(index, delivered);
}

void FilmstripController::clearThumbnails() { strip_.clearThumbnails(); }

void FilmstripController::remapThumbnails(const std::vector<std::optional<long long>>& order,
                                          const std::set<long long>& refresh) {
  strip_.remapThumbnails(order, refresh);
}

void FilmstripController::scrollToCurrent() {
  const auto* t = FilmstripLayout::tileOf(strip_.tiles(), strip_.current());
  // The current sheet has no tile, as with an empty strip, so the scroll position stays as it is.
  if (!t) return;
  auto h = hadjustment();
  const double visible = h->get_page_size();
  // After a change of rows or height the adjustment can still hold the old, shorter range, and a
  // scroll now would stop short. The 0.5 allows for rounding between the two widths.
  if (visible <= 0 || strip_.contentWidth() > h->get_upper() + 0.5) {
    scrollSoon(20);  // not laid out at its size yet
    return;
  }
  const double margin = FilmstripLayout::scrollMargin(visible, t->width);
  const double left = t->x - margin, right = t->x + t->width + margin;
  const double upper = h->get_upper();
  double x = h->get_value();
  // Moves no further than needed to show the tile with its margins. With a view of 400, a margin
  // of 20 and a tile at 500 that is 100 wide, left is 480 and right 620, so from 0 it scrolls to
  // 220. A tile too wide for the view is aligned by its left side.
  if (right - left > visible) x = left;
  else if (left < x) x = left;
  else if (right > x + visible) x = right - visible;
  // The margin can push x below 0 at the first tile or past the end at the last. The inner max
  // keeps the upper bound from falling below the lower one, which std::clamp requires.
  x = std::clamp(x, 0.0, std::max(upper - visible, 0.0));
  if (x != h->get_value()) {
    // Ends a page animation still running, which would otherwise pull the strip away again. It
    // comes before set_value(), because that call runs scrolled() and the arrows would still go by
    // the old target.
    pageTarget_.reset();
    h->set_value(x);
  }
  updateArrows();
}

void FilmstripController::scrollSoon(int tries) {
  // A count of 20 marks a fresh request, which is dropped while a timer is pending so that two
  // chains never run side by side. With 50 ms a try, a chain gives up after about a second.
  if (tries <= 0 || (scrollPending_ && tries == 20)) return;
  scrollPending_ = true;
  std::weak_ptr<char> alive = alive_;
  Glib::signal_timeout().connect_once(
      [this, alive, tries] {
        if (alive.expired()) return;
        scrollPending_ = false;
        auto h = hadjustment();
        // The same test as in scrollToCurrent(), made here first: calling that method too early
        // would start again at 20 and the countdown would never end.
        if (h->get_page_size() > 0 && strip_.contentWidth() <= h->get_upper() + 0.5) scrollToCurrent();
        else scrollSoon(tries - 1);
      },
      50);
}

void FilmstripController::applyHeight(std::optional<double> paneHeight) {
  const double h = paneHeight.value_or(height());
  const double paper = std::clamp(h - StripGeometry::chrome, StripGeometry::minPaper, StripGeometry::maxPaper);
  int w = 0, current = 0;
  view_.get_size_request(w, current);
  // Only a visible pane that already has a requested height is resized; otherwise the new height
  // reaches just the strip's paper.
  if (view_.get_visible() && current > 0) view_.set_size_request(-1, static_cast<int>(paper + StripGeometry::chrome));
  // Returning here spares a new layout and leaves the strip where the user scrolled it.
  if (strip_.paperHeight() == paper) return;
  strip_.setPaperHeight(paper);
  scrollToCurrent();
}

void FilmstripController::gripMoved(double proposed, bool done) {
  // The maximum is applied last, so it wins if a short window puts it below minPane; std::clamp
  // would be undefined in that case.
  const double v = static_cast<double>(SheetThumbnail::whole(std::min(std::max(proposed, StripGeometry::minPane), maxHeight())));
  applyHeight(v);
  if (done) SheetThumbnailSize::setStripHeight(v);
}

std::vector<long long> FilmstripController::visibleSheets() {
  auto h = hadjustment();
  // Before the first layout the adjustment has no page size, so the widget's own width stands in.
  const double width = h->get_page_size() > 0 ? h->get_page_size() : static_cast<double>(scroll_.get_width());
  return FilmstripLayout::visible(strip_.tiles(), h->get_value(), h->get_value() + width);
}

bool FilmstripController::visibleThumbnailsShown() {
  // A hidden strip, or one without a height, has nothing to wait for and counts as complete; so
  // does one with no visible sheets, since all_of is true for an empty list.
  if (!view_.get_visible() || view_.get_height() <= 0) return true;
  const auto sheets = visibleSheets();
  return std::all_of(sheets.begin(), sheets.end(), [this](long long i) { return strip_.thumbs().entry(i) != nullptr; });
}

double FilmstripController::maxHeight() {
  auto* root = view_.get_root();
  auto* widget = root ? dynamic_cast<Gtk::Widget*>(root) : nullptr;
  // Without a window, or before it has a height, the limit is worked out with no window height
  // given.
  if (!widget || widget->get_height() <= 0) return FilmstripLayout::maxHeight(std::nullopt);
  return FilmstripLayout::maxHeight(widget->get_height());
}

void FilmstripController::page(int direction) {
  auto h = hadjustment();
  // A press during an animation counts on from where that one is heading: at 120 on the way to
  // 300, the next page is measured from 300, so quick presses add up.
  const double start = pageTarget_.value_or(h->get_value());
  const auto target = FilmstripLayout::pageTarget(start, direction, h->get_page_size(), h->get_upper());
  if (!target) return;
  pageTarget_ = *target;
  // The arrows already go by the target, so one that leads nowhere from there disappears at the
  // press, not at the end of the movement.
  updateArrows();
  // The movement itself starts from the position on screen, so a second press does not make the
  // strip jump.
  const double from = h->get_value(), to = *target;
  std::weak_ptr<char> alive = alive_;
  Motion::animate(
      [this, alive, from, to](double t) {
        // A newer page or scrollToCurrent() has changed or cleared the target, so this animation
        // stops moving the strip. The comparison is exact because both values are copies of the
        // same number.
        if (alive.expired() || pageTarget_ != to) return;
        hadjustment()->set_value(static_cast<double>(SheetThumbnail::whole(from + t * (to - from))));
      },
      [this, alive, to] {
        // An overtaken animation must not clear the target of the one that replaced it.
        if (alive.expired() || pageTarget_ != to) return;
        pageTarget_.reset();
        updateArrows();
      });
}

void FilmstripController::scrolled() {
  updateArrows();
  // A hidden strip reports no tiles and asks for no thumbnails, which spares work for sheets
  // nobody sees.
  if (!view_.get_visible() || view_.get_height() <= 0) return;
  const auto sheets = visibleSheets();
  if (onVisibleTiles) onVisibleTiles(sheets);
  // Evicted thumbnails are asked for again only for sheets now in view; the others wait until they
  // are scrolled to.
  const auto again = strip_.takeEvicted(sheets);
  if (!again.empty() && onNeedThumbnails) onNeedThumbnails(again);
  strip_.queue_draw();
}

void FilmstripController::updateArrows() {
  auto h = hadjustment();
  // During paging this is the destination rather than the moving position, so the arrows do not
  // change on the way.
  const double x = pageTarget_.value_or(h->get_value());
  const auto shown = FilmstripLayout::arrows(x, strip_.contentWidth(), h->get_page_size(), h->get_upper());
  if (earlier_.get_visible() != shown.earlier) earlier_.set_visible(shown.earlier);
  if (later_.get_visible() != shown.later) later_.set_visible(shown.later);
}

std::string FilmstripController::arrowsDescription() {
  auto h = hadjustment();
  // Fractions are cut off, not rounded: 412.7 is printed as 412.
  auto n = [](double v) { return std::to_string(static_cast<long long>(v)); };
  return "content " + n(strip_.contentWidth()) + " visible " + n(h->get_page_size()) + " at " + n(h->get_value()) +
         " earlier " + (earlier_.get_visible() ? "shown" : "hidden") + " later " + (later_.get_visible() ? "shown" : "hidden");
}

}  // namespace quova
