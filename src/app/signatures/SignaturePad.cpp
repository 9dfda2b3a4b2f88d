/*
 * Records pointer drags as strokes and paints them on a white signing surface. The gesture
 * handlers change strokes_ through SignatureSheetRules and queue a redraw; draw then repaints
 * everything from the stored state. Points are kept with y pointing up, so upward flips them on
 * the way in and draw flips the context on the way out. The owner hears through onChange when a
 * drag ends or strokes are set, not while the pointer moves.
 */
#include "app/signatures/SignaturePad.hpp"

#include <cmath>

#include "app/foundation/Accessibility.hpp"
#include "core/foundation/Theme.hpp"
#include "core/signatures/SignaturePictures.hpp"

namespace quova {

namespace {

constexpr double kPadLineWidth = 2.4;
constexpr double kPadRadius = 6;

// Cairo joins each arc to the one before with a straight line, which gives the sides; the new
// sub-path keeps a line from an earlier current point out. The radius must not exceed half the
// shorter side.
void padRoundedRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h, double r) {
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

}  // namespace

SignaturePad::SignaturePad(int width, int height) : ink_(Signatures::inks[0].hex) {
  set_content_width(width);
  set_content_height(height);
  set_size_request(width, height);
  set_focusable(true);
  set_draw_func(sigc::mem_fun(*this, &SignaturePad::draw));
  axLabel(*this, "Signature pad: draw with the trackpad or mouse");
  axRole(*this, Gtk::Accessible::Role::GROUP);
  // A pen on a tablet drives the same gesture: GTK hands its strokes to the drag as pointer events.
  drag_ = Gtk::GestureDrag::create();
  drag_->set_button(GDK_BUTTON_PRIMARY);
  // The begin signal gives a position, the updates only offsets from it, so the start has to be
  // kept. A start of (100, 50) and an offset of (5, -3) mean the pointer is at (105, 47).
  drag_->signal_drag_begin().connect([this](double x, double y) {
    startX_ = x;
    startY_ = y;
    SignatureSheetRules::press(strokes_, upward(x, y));
    queue_draw();
  });
  drag_->signal_drag_update().connect([this](double dx, double dy) {
    if (SignatureSheetRules::drag(strokes_, upward(startX_ + dx, startY_ + dy), get_width(), get_height())) queue_draw();
  });
  drag_->signal_drag_end().connect([this](double, double) {
    if (onChange) onChange();
  });
  add_controller(drag_);
}

// In a pad 140 high, a pointer at y 30 is stored as 110. The height is the current one, so after a
// resize older strokes keep their distance from the bottom edge.
SignatureSheetRules::PadPoint SignaturePad::upward(double x, double y) const { return {x, get_height() - y}; }

// onChange runs last, when strokes() already returns the new ones. An owner that calls this from
// its own onChange would recurse.
void SignaturePad::setStrokes(Strokes strokes) {
  strokes_ = std::move(strokes);
  queue_draw();
  if (onChange) onChange();
}

void SignaturePad::clear() { setStrokes({}); }

// The text is not checked here; colourOf falls back to the default Colour when it is not
// "#RRGGBB". onChange is not called.
void SignaturePad::setInk(const std::string& hex) {
  ink_ = hex;
  queue_draw();
}

std::vector<SignatureRender::Stroke> SignaturePad::renderStrokes() const {
  std::vector<SignatureRender::Stroke> out;
  for (const auto& s : strokes_) {
    SignatureRender::Stroke stroke;
    for (const auto& p : s) stroke.push_back({p.x, p.y});
    out.push_back(std::move(stroke));
  }
  return out;
}

void SignaturePad::draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
  const double w = width, h = height;
  // White paper in both appearances; only the border follows the theme.
  padRoundedRect(cr, 0.5, 0.5, w - 1, h - 1, kPadRadius);
  cr->set_source_rgb(1, 1, 1);
  // The path is kept so that the border can be stroked along it. Its half-pixel inset lets the
  // line, 1 wide, cover whole pixels.
  cr->fill_preserve();
  const Colour border = Theme::colour(Theme::Token::border);
  cr->set_source_rgba(border.red, border.green, border.blue, border.alpha);
  cr->set_line_width(1);
  cr->stroke();
  // The signing line and its mark, 0.28 of the height above the bottom.
  const double lineY = h - h * 0.28;
  cr->set_source_rgb(0.8, 0.8, 0.8);
  cr->move_to(16, lineY + 0.5);
  cr->line_to(w - 16, lineY + 0.5);
  cr->stroke();
  auto layout = create_pango_layout("\u00D7");
  Pango::FontDescription font;
  font.set_family("Sans");
  font.set_absolute_size(14 * PANGO_SCALE);
  layout->set_font_description(font);
  cr->set_source_rgb(0.6, 0.6, 0.6);
  // A layout is placed by its top edge, so its baseline is subtracted to set the mark 2 above the
  // signing line.
  cr->move_to(18, lineY - 2 - layout->get_baseline() / static_cast<double>(PANGO_SCALE));
  layout->show_in_cairo_context(cr);
  if (isEmpty()) {
    auto hint = create_pango_layout(placeholder_);
    font.set_absolute_size(12 * PANGO_SCALE);
    hint->set_font_description(font);
    int tw = 0, th = 0;
    hint->get_pixel_size(tw, th);
    cr->set_source_rgb(0.62, 0.62, 0.62);
    cr->move_to((w - tw) / 2, (h - th) / 2 - 8);
    hint->show_in_cairo_context(cr);
  }
  // The strokes, y up as recorded.
  const auto ink = SignatureRender::colourOf(ink_);
  // The flip starts only after the texts, which it would turn upside down.
  cr->save();
  // Together these map y to h - y: in a height of 140, a stored 110 is drawn at 30 again.
  cr->translate(0, h);
  cr->scale(1, -1);
  cr->set_source_rgb(ink.r, ink.g, ink.b);
  cr->set_line_width(kPadLineWidth);
  cr->set_line_cap(Cairo::Context::LineCap::ROUND);
  cr->set_line_join(Cairo::Context::LineJoin::ROUND);
  for (const auto& stroke : renderStrokes()) {
    if (stroke.empty()) continue;
    // A click without movement leaves one point. smoothPath would only move there and the stroke
    // would show nothing, so a dot as wide as the line is filled instead.
    if (stroke.size() == 1) {
      cr->arc(stroke[0].x, stroke[0].y, kPadLineWidth / 2, 0, 2 * M_PI);
      cr->fill();
      continue;
    }
    cr->begin_new_path();
    SignatureRender::smoothPath(cr->cobj(), stroke);
    cr->stroke();
  }
  cr->restore();
}

}  // namespace quova
