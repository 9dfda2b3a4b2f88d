/*
 * Draws a small picture of a sheet of paper with a page on it, scaled to whatever size the widget
 * has. The owner writes the paper fields and then calls set(), which stores the picture, works out
 * the fit scale once and asks for a redraw. Geometry is worked out afresh on each draw: scale()
 * turns paper points into view points, paperRect() centres the paper with it, and pageRect()
 * centres the page on that rectangle. snapshot_vfunc() then paints from back to front: well,
 * shadow, paper, page.
 */
#include "app/print/PrintPreviewView.hpp"

#include <algorithm>
#include <cmath>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Painter.hpp"
#include "core/foundation/Theme.hpp"
#include "core/print/PrintSheetForm.hpp"

namespace quova {

namespace {

constexpr double kPrintPreviewInset = 18;
constexpr int kPrintPreviewWidth = 250;
constexpr int kPrintPreviewHeight = 300;

// A negative alpha means the colour keeps its own; 0 or more replaces it.
GdkRGBA printPreviewRgba(const Colour& c, double alpha = -1) {
  return GdkRGBA{static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                 static_cast<float>(alpha < 0 ? c.alpha : alpha)};
}

}  // namespace

PrintPreviewView::PrintPreviewView() {
  set_size_request(kPrintPreviewWidth, kPrintPreviewHeight);
  axRole(*this, Gtk::Accessible::Role::IMG);
  // Named from the start: the picture comes later, and the blank paper is the preview while it is made.
  axLabel(*this, "Print preview");
  set_overflow(Gtk::Overflow::HIDDEN);
}

void PrintPreviewView::set(const Glib::RefPtr<Gdk::Texture>& picture, double pageWidth, double pageHeight) {
  picture_ = picture;
  pageWidth_ = pageWidth;
  pageHeight_ = pageHeight;
  fitScale_ = PrintSheetForm::fitScale(paperWidth, paperHeight, margin, pageWidth, pageHeight);
  queue_draw();
}

void PrintPreviewView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                     int& naturalBaseline) const {
  // Minimum and natural are equal, so the preview asks for 250 by 300 whatever picture it holds. A
  // baseline of -1 tells GTK there is none.
  minimum = natural = orientation == Gtk::Orientation::HORIZONTAL ? kPrintPreviewWidth : kPrintPreviewHeight;
  minimumBaseline = naturalBaseline = -1;
}

// View points per paper point, the smaller ratio so that both sides fit. At 250 by 300 with 612 by
// 792 paper, the insets leave 214 by 264; 214/612 is 0.35 and 264/792 is 0.333, so the result is
// 0.333. It is 0 when there is no room or no paper size, and drawing stops at the well.
double PrintPreviewView::scale() const {
  const double w = get_width() - 2 * kPrintPreviewInset, h = get_height() - 2 * kPrintPreviewInset;
  // Written as !(x > 0) so that a NaN size is turned away too.
  if (!(paperWidth > 0) || !(paperHeight > 0) || w <= 0 || h <= 0) return 0;
  return std::min(w / paperWidth, h / paperHeight);
}

graphene_rect_t PrintPreviewView::paperRect() const {
  const double s = scale();
  const double w = paperWidth * s, h = paperHeight * s;
  const double x = get_width() / 2.0 - w / 2, y = get_height() / 2.0 - h / 2;
  // Widened to whole points.
  const double left = std::floor(x), top = std::floor(y), right = std::ceil(x + w), bottom = std::ceil(y + h);
  graphene_rect_t r;
  graphene_rect_init(&r, static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                     static_cast<float>(bottom - top));
  return r;
}

graphene_rect_t PrintPreviewView::pageRect() const {
  const auto paper = paperRect();
  // Without fit the page keeps its size relative to the paper, so one larger than the paper gets a
  // rectangle that reaches past it; the clip in snapshot_vfunc() cuts it.
  const double k = scale() * (fit ? fitScale_ : 1);
  const double w = pageWidth_ * k, h = pageHeight_ * k;
  graphene_rect_t r;
  graphene_rect_init(&r, static_cast<float>(paper.origin.x + paper.size.width / 2 - w / 2),
                     static_cast<float>(paper.origin.y + paper.size.height / 2 - h / 2), static_cast<float>(w),
                     static_cast<float>(h));
  return r;
}

void PrintPreviewView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  auto* s = snapshot->gobj();
  const float w = static_cast<float>(get_width()), h = static_cast<float>(get_height());
  if (w <= 0 || h <= 0) return;
  // The sunken well.
  GskRoundedRect well;
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, 0.5f, 0.5f, w - 1, h - 1);
  gsk_rounded_rect_init_from_rect(&well, &bounds, static_cast<float>(Theme::Radius::lg));
  gtk_snapshot_push_rounded_clip(s, &well);
  const GdkRGBA sunken = printPreviewRgba(Theme::sunken());
  gtk_snapshot_append_color(s, &sunken, &bounds);
  gtk_snapshot_pop(s);
  const GdkRGBA border = printPreviewRgba(Theme::borderSubtle());
  const float widths[4] = {1, 1, 1, 1};
  const GdkRGBA borders[4] = {border, border, border, border};
  gtk_snapshot_append_border(s, &well, widths, borders);

  if (scale() <= 0) return;
  // The paper on its shadow, below it.
  graphene_rect_t paper = paperRect();
  GskRoundedRect paperShape;
  gsk_rounded_rect_init_from_rect(&paperShape, &paper, 0);
  const GdkRGBA shade = printPreviewRgba(Theme::shade());
  gtk_snapshot_append_outset_shadow(s, &paperShape, &shade, 0, 2, 0, 8);
  const GdkRGBA white{1, 1, 1, 1};
  gtk_snapshot_append_color(s, &white, &paper);

  // With no picture the blank paper stays as the whole preview.
  if (!picture_ || !(pageWidth_ > 0)) return;
  // The page, cut off at the paper's edges, with a faint edge of its own.
  gtk_snapshot_push_clip(s, &paper);
  graphene_rect_t page = pageRect();
  gtk_snapshot_append_texture(s, picture_->gobj(), &page);
  GskRoundedRect edge;
  graphene_rect_t inset;
  graphene_rect_init(&inset, page.origin.x + 0.5f, page.origin.y + 0.5f, std::max(0.0f, page.size.width - 1),
                     std::max(0.0f, page.size.height - 1));
  gsk_rounded_rect_init_from_rect(&edge, &inset, 0);
  const GdkRGBA line{0, 0, 0, 0.12f};
  const GdkRGBA lines[4] = {line, line, line, line};
  gtk_snapshot_append_border(s, &edge, widths, lines);
  gtk_snapshot_pop(s);
}

}  // namespace quova
