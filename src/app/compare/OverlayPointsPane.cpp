/*
 * Shows one sheet and lets the user place, drag and remove numbered points on it. The pane asks
 * the engine for the sheet as a PNG, puts the decoded picture on its canvas and converts page
 * points to picture points; userPoints() converts them back. The canvas owns the markers in
 * picture coordinates, so zooming leaves them untouched, and reports the user's edits through
 * onChange, on which the pane refreshes its count before telling its owner. A zoom resizes the
 * canvas at once, but the scroll position that keeps the centre waits until the scroll range has
 * followed.
 */
#include "app/compare/OverlayPointsPane.hpp"

#include <cairo.h>

#include <cmath>
#include <cstring>

#include "app/compare/CompareSwatch.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/PaneView.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

namespace {

namespace PickMath = OverlayPoints;

constexpr Colour kPickWhite{1, 1, 1, 1};

// PNG bytes as a cairo picture; none when they are no PNG.
struct PickPngReader {
  // Borrowed; the bytes have to last just for the one decoding call in pickPictureOf().
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};
cairo_status_t pickReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<PickPngReader*>(closure);
  // A cairo read must deliver the full length or fail. With 10 bytes, 8 of them read, a request
  // for 4 is an error, so a cut-off PNG ends as no picture.
  if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes->data() + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}
Cairo::RefPtr<Cairo::ImageSurface> pickPictureOf(const std::vector<std::uint8_t>& png) {
  PickPngReader reader{&png};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(pickReadPng, &reader);
  // On failure cairo returns an error surface rather than null, and that one has to be destroyed
  // too.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return {};
  }
  // `true` hands the reference made above to the wrapper. Otherwise the wrapper would add a second
  // one and the picture would not be freed.
  return Cairo::RefPtr<Cairo::ImageSurface>(new Cairo::ImageSurface(surface, true));
}

// The header's buttons, small enough that four panes share the window's width.
void pickSmallButtons() {
  // Each pane calls this, but the style belongs to the display, so it is added once in the
  // process.
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto css = Gtk::CssProvider::create();
  css->load_from_data(
      "button.quova-pick-small { padding: 1px 6px; min-height: 20px; min-width: 14px; font-size: 11px; }");
  Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

Pango::AttrList pickFont(double points, Pango::Weight weight, bool tabular) {
  Pango::AttrList attrs;
  // An absolute size is counted in 1/1024 of a device unit: 11 gives 11264. The font resolution
  // does not change it, so the digits keep their proportion to the badge drawn round them.
  auto size = Pango::Attribute::create_attr_size_absolute(static_cast<int>(points * PANGO_SCALE));
  attrs.insert(size);
  auto w = Pango::Attribute::create_attr_weight(weight);
  attrs.insert(w);
  if (tabular) {
    // Digits of equal width, so that a number does not shift with its digits.
    auto f = Pango::Attribute::create_attr_font_features("tnum");
    attrs.insert(f);
  }
  return attrs;
}

}  // namespace

// ---- the canvas

OverlayPickCanvas::OverlayPickCanvas(const Colour& color) : color_(color) {
  // Centred instead of stretched: a small picture sits in the middle of the view, and pointer
  // coordinates start at the picture's own corner.
  set_halign(Gtk::Align::CENTER);
  set_valign(Gtk::Align::CENTER);
  set_content_width(0);
  set_content_height(0);
  gtk_widget_set_cursor_from_name(GTK_WIDGET(gobj()), "crosshair");
  set_draw_func(sigc::mem_fun(*this, &OverlayPickCanvas::draw));

  auto drag = Gtk::GestureDrag::create();
  drag->set_button(GDK_BUTTON_PRIMARY);
  // Captures the gesture's plain pointer, because the gesture owns this handler; a counted
  // reference in it would be a cycle that keeps the gesture alive.
  drag->signal_drag_begin().connect([this, weak = drag.get()](double x, double y) {
    // Later drag events give offsets from the press, so the starting place is kept to turn them
    // back into positions.
    dragStartX_ = x;
    dragStartY_ = y;
    const bool alt = (weak->get_current_event_state() & Gdk::ModifierType::ALT_MASK) == Gdk::ModifierType::ALT_MASK;
    pressed(x, y, alt);
  });
  drag->signal_drag_update().connect([this](double dx, double dy) {
    // Empty when the press neither grabbed nor added a marker; the move then does nothing.
    if (!dragging_ || *dragging_ >= markers_.size()) return;
    // The position is clamped, so a marker dragged off the sheet stops at its edge. onChange waits
    // for the release.
    markers_[*dragging_] = pictureAt(dragStartX_ + dx, dragStartY_ + dy);
    queue_draw();
  });
  drag->signal_drag_end().connect([this](double, double) {
    if (!dragging_) return;
    dragging_.reset();
    if (onChange) onChange();
  });
  add_controller(drag);
}

void OverlayPickCanvas::setPicture(Cairo::RefPtr<Cairo::ImageSurface> picture, double w, double h) {
  picture_ = std::move(picture);
  // The size in picture coordinates, which need not be the pixel size of the surface; draw()
  // scales between the two.
  w_ = w;
  h_ = h;
  // The magnification stays, but this call also works out the canvas size from the new width and
  // height.
  setMagnification(m_);
}

void OverlayPickCanvas::setMagnification(double m) {
  m_ = PickMath::clampMagnification(m);
  // Rounded up so that the last fraction of a point is not cut off: 612 wide at 0.33 is 201.96 and
  // gets 202.
  set_content_width(static_cast<int>(std::ceil(w_ * m_)));
  set_content_height(static_cast<int>(std::ceil(h_ * m_)));
  queue_draw();
}

void OverlayPickCanvas::setMarkers(std::vector<Point> markers) {
  markers_ = std::move(markers);
  // A drag holds an index into the old list, which means nothing in the new one.
  dragging_.reset();
  queue_draw();
}

// From canvas to picture coordinates: at magnification 2 a press at (300, 100) is the picture
// point (150, 50). The result is kept within the sheet.
OverlayPickCanvas::Point OverlayPickCanvas::pictureAt(double x, double y) const {
  return PickMath::clampToPicture({x / m_, y / m_}, w_, h_);
}

void OverlayPickCanvas::pressed(double x, double y, bool alt) {
  dragging_.reset();
  // Until a picture has landed there is nothing to place points on, and presses are ignored.
  if (!picture_) return;
  const Point at = pictureAt(x, y);
  const auto p = PickMath::press(markers_, at, m_, alt);
  switch (p.kind) {
    case PickMath::Press::Kind::beep:
      error_bell();
      return;
    // Nothing has changed yet, so onChange is left to the end of the drag.
    case PickMath::Press::Kind::grab:
      dragging_ = p.index;
      return;
    // The drag stays empty, so moving on with the button held does not pull another marker along.
    case PickMath::Press::Kind::remove:
      PickMath::apply(markers_, p, at);
      queue_draw();
      if (onChange) onChange();
      return;
    case PickMath::Press::Kind::add:
      PickMath::apply(markers_, p, at);
      // The new marker is held at once, so one press can place and adjust it. onChange therefore
      // comes twice, now and on release.
      dragging_ = p.index;
      queue_draw();
      if (onChange) onChange();
      return;
  }
}

void OverlayPickCanvas::draw(const Cairo::RefPtr<Cairo::Context>& cr, int, int) {
  cairo_t* c = cr->cobj();
  cairo_save(c);
  Painter::source(c, kPickWhite);
  cairo_rectangle(c, 0, 0, w_ * m_, h_ * m_);
  cairo_fill(c);
  if (picture_ && picture_->get_width() > 0 && picture_->get_height() > 0) {
    // From pixels to canvas points: a surface 2000 pixels wide for a sheet 1000 wide, at
    // magnification 0.5, is scaled by 0.25 and covers 500 points.
    cairo_scale(c, m_ * w_ / picture_->get_width(), m_ * h_ / picture_->get_height());
    cairo_set_source_surface(c, picture_->cobj(), 0, 0);
    // Shrinking takes the better filter, as thin lines could drop out under the fast one.
    cairo_pattern_set_filter(cairo_get_source(c), m_ < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_FAST);
    cairo_paint(c);
  }
  // Ends the picture's scaling, which would otherwise stretch the markers too.
  cairo_restore(c);

  // The markers in screen points: the geometry at this magnification, times the magnification.
  auto layoutOf = [this](const std::string& text, double points) {
    auto layout = create_pango_layout(text);
    auto attrs = pickFont(points, Pango::Weight::BOLD, true);
    layout->set_attributes(attrs);
    return layout;
  };
  for (std::size_t i = 0; i < markers_.size(); ++i) {
    const auto [px, py] = markers_[i];
    const auto g = PickMath::markerGeometry(markers_[i], m_);
    const double x = px * m_, y = py * m_;
    const double arm = g.arm * m_, line = g.line * m_;
    const double bx = g.badge.first * m_, by = g.badge.second * m_, br = g.badgeDiameter * m_ / 2;
    cairo_set_line_width(c, line);
    Painter::source(c, color_);
    cairo_move_to(c, x - arm, y);
    cairo_line_to(c, x + arm, y);
    cairo_move_to(c, x, y - arm);
    cairo_line_to(c, x, y + arm);
    cairo_stroke(c);
    cairo_new_sub_path(c);
    cairo_arc(c, x, y, g.ringDiameter * m_ / 2, 0, 2 * M_PI);
    cairo_stroke(c);
    cairo_new_sub_path(c);
    cairo_arc(c, bx, by, br, 0, 2 * M_PI);
    // The circle is kept after the fill, so that the white outline can be stroked along it.
    cairo_fill_preserve(c);
    Painter::source(c, kPickWhite);
    cairo_stroke(c);
    // The number is the marker's place in the list plus one, so it changes when a marker before it
    // goes.
    auto layout = layoutOf(std::to_string(i + 1), g.digits * m_);
    Pango::Rectangle ink, logical;
    layout->get_pixel_extents(ink, logical);
    // Centred by the logical box, not the ink, so different digits sit at the same height. A box 7
    // wide round x = 20 starts at 16.5.
    cairo_move_to(c, bx - logical.get_width() / 2.0, by - logical.get_height() / 2.0);
    pango_cairo_show_layout(c, layout->gobj());
  }
}

// ---- the pane

OverlayPickPane::OverlayPickPane(std::size_t index, const std::string& colorHex, std::function<void()> onChange)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), index_(index), onChange_(std::move(onChange)) {
  themeLayer(*this, Theme::Token::surface, std::nullopt);
  const std::string n = std::to_string(index + 1);

  canvas_ = Gtk::make_managed<OverlayPickCanvas>(Colour::fromHexOrBlack(colorHex));
  // The count is refreshed first, so the owner's callback finds the pane up to date.
  canvas_->onChange = [this] {
    updateCount();
    if (onChange_) onChange_();
  };

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  header->set_margin_top(8);
  header->set_margin_bottom(8);
  header->set_margin_start(12);
  header->set_margin_end(12);
  auto* swatch = Gtk::make_managed<Gtk::Image>(compareSwatch(colorHex));
  swatch->set_pixel_size(static_cast<int>(kCompareSwatchSide));
  swatch->set_valign(Gtk::Align::CENTER);
  name_ = Gtk::make_managed<Gtk::Label>("Loading\u2026");
  name_->add_css_class("heading");
  name_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  name_->set_xalign(0);
  count_ = Gtk::make_managed<Gtk::Label>();
  count_->add_css_class("caption");
  count_->add_css_class("numeric");
  count_->add_css_class("dim-label");

  pickSmallButtons();
  auto* zoomBox = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
  zoomBox->add_css_class("linked");
  zoomOut_ = Gtk::make_managed<Gtk::Button>("\u2212");
  fitButton_ = Gtk::make_managed<Gtk::Button>("Fit");
  zoomIn_ = Gtk::make_managed<Gtk::Button>("+");
  setTooltipText(*zoomOut_, "Zoom out");
  setTooltipText(*fitButton_, "Fit the whole sheet");
  setTooltipText(*zoomIn_, "Zoom in");
  for (auto* b : {zoomOut_, fitButton_, zoomIn_}) {
    b->add_css_class("quova-pick-small");
    // A click leaves the keyboard focus where it was.
    b->set_focus_on_click(false);
    zoomBox->append(*b);
  }
  axLabel(*zoomBox, "Zoom sheet " + n);
  zoomOut_->signal_clicked().connect([this] { zoom(-1); });
  fitButton_->signal_clicked().connect([this] { zoom(0); });
  zoomIn_->signal_clicked().connect([this] { zoom(1); });
  clear_ = Gtk::make_managed<Gtk::Button>("Clear");
  clear_->add_css_class("quova-pick-small");
  clear_->set_focus_on_click(false);
  setTooltipText(*clear_, "Remove the points on this sheet");
  axLabel(*clear_, "Clear the points on sheet " + n);
  clear_->signal_clicked().connect([this] { clear(); });

  header->append(*swatch);
  // The name and the count take the free width, the count right after the name.
  auto* titled = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  titled->set_hexpand(true);
  titled->append(*name_);
  titled->append(*count_);
  header->append(*titled);
  header->append(*zoomBox);
  header->append(*clear_);
  append(*header);

  scroll_ = Gtk::make_managed<OverlayScrollView>();
  scroll_->set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::AUTOMATIC);
  scroll_->set_child(*canvas_);
  scroll_->set_vexpand(true);
  scroll_->set_hexpand(true);
  themeLayer(*scroll_, Theme::Token::sunken, std::nullopt);
  axLabel(*scroll_, "Sheet " + n + ": click to place points");
  // A zoom lands its scroll position once the canvas has its new size.
  scroll_->get_hadjustment()->signal_changed().connect([this] {
    // The pending value is emptied before it is applied, so it is used once and later changes of
    // the range leave the user's scrolling alone.
    if (pendingX_) scroll_->get_hadjustment()->set_value(*std::exchange(pendingX_, std::nullopt));
  });
  scroll_->get_vadjustment()->signal_changed().connect([this] {
    if (pendingY_) scroll_->get_vadjustment()->set_value(*std::exchange(pendingY_, std::nullopt));
  });
  auto pinch = Gtk::GestureZoom::create();
  // The gesture's scale is relative to its start. From 0.5, scales of 1.2 and then 1.5 give 0.6
  // and 0.75; multiplying the current magnification each time would reach 0.9.
  pinch->signal_begin().connect([this](Gdk::EventSequence*) { pinchFrom_ = canvas_->magnification(); });
  pinch->signal_scale_changed().connect([this](double scale) { setMagnificationKeepingCentre(pinchFrom_ * scale); });
  scroll_->add_controller(pinch);
  append(*scroll_);
  updateCount();
}

// The flag tells an answer still on its way to load() not to touch the pane, and the tick callback
// is removed because it holds `this`.
OverlayPickPane::~OverlayPickPane() {
  *alive_ = false;
  if (fitTick_) remove_tick_callback(fitTick_);
}

void OverlayPickPane::load(Doc& doc, const Json& source, std::vector<Point> points) {
  doc.pageAsync(std::string(PickMath::sourceImageBody()), Json{{"source", Doc::json(source)}},
                [this, alive = std::weak_ptr<bool>(alive_), points = std::move(points)](
                    std::optional<Json> value, std::optional<std::string> error) {
                  auto held = alive.lock();
                  if (!held || !*held) return;
                  const auto answer = PickMath::sourceImage(value, error);
                  auto picture = answer.png ? pickPictureOf(*answer.png) : Cairo::RefPtr<Cairo::ImageSurface>();
                  if (!picture) {
                    // Two failures end here: the engine sent no PNG and its own text is shown, or
                    // the bytes could not be decoded. The canvas then has no picture, the given
                    // points are not placed and the owner is not told.
                    name_->set_text(answer.png ? std::string(PickMath::drawFailure) : answer.failure);
                    setTooltipText(*name_, name_->get_text());
                    return;
                  }
                  // Has to be set before the points are converted below; userPoints() later uses
                  // the same transform for the way back.
                  if (answer.transform) transform_ = *answer.transform;
                  canvas_->setPicture(picture, answer.w, answer.h);
                  name_->set_text(std::to_string(index_ + 1) + ". " + answer.name);
                  setTooltipText(*name_, answer.name);
                  std::vector<Point> markers;
                  for (const auto& p : points) markers.push_back(PickMath::toPicture(transform_, p));
                  canvas_->setMarkers(std::move(markers));
                  updateCount();
                  fitWhenSized();
                  // Setting markers on the canvas does not fire its onChange, so the owner is told
                  // here, once picture and points are both in place.
                  if (onChange_) onChange_();
                });
}

// The points in page coordinates, in the order of their numbers.
std::vector<OverlayPickPane::Point> OverlayPickPane::userPoints() const {
  std::vector<Point> out;
  for (const auto& p : canvas_->markers()) out.push_back(PickMath::toPage(transform_, p));
  return out;
}

// Takes picture coordinates, unlike load(), and does not call onChange_.
void OverlayPickPane::setMarkers(std::vector<Point> markers) {
  canvas_->setMarkers(std::move(markers));
  updateCount();
}

void OverlayPickPane::updateCount() { count_->set_text(PickMath::countLabel(canvas_->markers().size())); }

// The picture may land before the window has laid the pane out: then it is fitted on the first frame
// that gives the view a size.
void OverlayPickPane::fitWhenSized() {
  // A size of 1 or less means that the view has not been laid out yet.
  if (scroll_->get_width() > 1 && scroll_->get_height() > 1) {
    fit();
    return;
  }
  // One waiting callback is enough; it reads the picture's size when it runs, so a newer picture
  // is covered too.
  if (fitTick_) return;
  fitTick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
    if (scroll_->get_width() <= 1 || scroll_->get_height() <= 1) return true;
    // Returning false removes the callback, so its id is cleared here and the destructor does not
    // remove it a second time.
    fitTick_ = 0;
    fit();
    return false;
  });
}

void OverlayPickPane::fit() {
  const auto m = PickMath::fit(scroll_->get_width(), scroll_->get_height(), canvas_->pictureWidth(), canvas_->pictureHeight());
  // Without a usable fit the magnification stays as it is.
  if (!m) return;
  canvas_->setMagnification(*m);
}

void OverlayPickPane::setMagnificationKeepingCentre(double m) {
  const double from = canvas_->magnification();
  // Clamped before the scroll positions are worked out, so that they match the magnification the
  // canvas will really take.
  const double to = PickMath::clampMagnification(m);
  auto h = scroll_->get_hadjustment();
  auto v = scroll_->get_vadjustment();
  // Stored rather than applied, because the old scroll range could cut the value short. At scroll
  // position 100 in a view of 400 the centre is 300; doubling the magnification moves it to 600,
  // which needs position 400.
  pendingX_ = PickMath::keepCentre(h->get_value(), h->get_page_size(), from, to);
  pendingY_ = PickMath::keepCentre(v->get_value(), v->get_page_size(), from, to);
  canvas_->setMagnification(to);
}

void OverlayPickPane::zoom(int step) {
  if (step == 0) {
    fit();
    return;
  }
  const double m = canvas_->magnification();
  // In and out use the same factor, so one step each way returns to the start unless a limit cut
  // one of them short.
  setMagnificationKeepingCentre(step > 0 ? m * PickMath::zoomStep : m / PickMath::zoomStep);
}

// Tells the owner, as this is the user's edit; setMarkers() leaves that to its caller.
void OverlayPickPane::clear() {
  canvas_->setMarkers({});
  updateCount();
  if (onChange_) onChange_();
}

}  // namespace quova
