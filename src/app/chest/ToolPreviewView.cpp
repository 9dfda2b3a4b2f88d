/*
 * Draws a preview of a saved tool by replaying the steps of a ToolChestPreview plan with cairo.
 * setEntry stores the entry and queues a redraw; the draw function then makes a plan for the
 * current size, hands it to paint inside a rounded clip, and strokes the border last. paint flips
 * the picture once so that steps can use y upwards, and text and images are flipped back locally
 * to stand upright. labelRect and paint share the same measuring code, so both place text by the
 * same rule.
 */
#include "app/chest/ToolPreviewView.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "app/foundation/Accessibility.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

namespace {

using PreviewStep = ToolChestPreview::Step;
using PreviewFigure = ToolChestPreview::Figure;

// Appends the outline without painting it. The radius is held to half the shorter side so that the
// corner arcs can't overlap: a 10 by 4 rectangle asked for radius 4 gets 2.
void previewRounded(cairo_t* cr, const ToolChestPreview::Rect& r, double radius) {
  const double k = std::min({radius, r.width / 2, r.height / 2});
  // Without a fresh subpath, cairo_arc would draw a line from the end of the figure before. That
  // same joining line makes the straight sides between the arcs.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.x + r.width - k, r.y + k, k, -M_PI / 2, 0);
  cairo_arc(cr, r.x + r.width - k, r.y + r.height - k, k, 0, M_PI / 2);
  cairo_arc(cr, r.x + k, r.y + r.height - k, k, M_PI / 2, M_PI);
  cairo_arc(cr, r.x + k, r.y + k, k, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Replaces the current path with all the figures together, so the caller's one fill or stroke
// paints them as a single path.
void previewTrace(cairo_t* cr, const std::vector<PreviewFigure>& figures) {
  cairo_new_path(cr);
  for (const auto& f : figures) {
    const auto& r = f.rect;
    switch (f.kind) {
      case PreviewFigure::Kind::open:
      case PreviewFigure::Kind::closed:
        for (std::size_t i = 0; i < f.points.size(); ++i)
          (i ? cairo_line_to : cairo_move_to)(cr, f.points[i].x, f.points[i].y);
        if (f.kind == PreviewFigure::Kind::closed && !f.points.empty()) cairo_close_path(cr);
        break;
      case PreviewFigure::Kind::rect: cairo_rectangle(cr, r.x, r.y, r.width, r.height); break;
      case PreviewFigure::Kind::oval:
        // A zero scale would put the cairo context in an error state and stop all later drawing,
        // so an empty oval is skipped.
        if (r.width <= 0 || r.height <= 0) break;
        cairo_save(cr);
        cairo_translate(cr, r.x + r.width / 2, r.y + r.height / 2);
        cairo_scale(cr, r.width / 2, r.height / 2);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path keeps its shape when the matrix is restored, and a later stroke gets an even
        // line width instead of one stretched with the unit circle.
        cairo_restore(cr);
        break;
      case PreviewFigure::Kind::rounded: previewRounded(cr, r, 4); break;
    }
  }
}

void previewSource(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

// The label's text laid out in its box's width, in the system font at the step's size.
PangoLayout* previewLayout(PangoContext* context, const PreviewStep& label, bool limitHeight) {
  // The caller owns the layout and must unref it.
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_from_string("Sans");
  pango_font_description_set_absolute_size(font, label.fontSize * PANGO_SCALE);
  if (label.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_width(layout, static_cast<int>(label.textRect.width * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  // Measured with every line; drawn cut to the box, its last visible line truncated at the tail.
  if (limitHeight) {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, static_cast<int>(label.textRect.height * PANGO_SCALE));
  }
  // 0 or less is left, between 0 and 1 is centred, 1 and above is right.
  pango_layout_set_alignment(layout, label.align >= 1 ? PANGO_ALIGN_RIGHT
                                     : label.align > 0 ? PANGO_ALIGN_CENTER
                                                       : PANGO_ALIGN_LEFT);
  pango_layout_set_text(layout, label.text.c_str(), -1);
  return layout;
}

// Works with y upwards, top being the default. For a box at y 10 with height 40 and text 12 high,
// the bottom is 38 for top, 24 for middle and 10 for bottom. Text taller than the box is held to
// the box's height, and all three then give 10.
ToolChestPreview::Rect previewLabelRect(PangoContext* context, const PreviewStep& label) {
  PangoLayout* layout = previewLayout(context, label, false);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  g_object_unref(layout);
  const auto& box = label.textRect;
  const double height = std::min(static_cast<double>(h) / PANGO_SCALE, box.height);
  double bottom = box.y + box.height - height;
  if (label.valign == "middle")
    bottom = box.y + box.height / 2 - height / 2;
  else if (label.valign == "bottom")
    bottom = box.y;
  return {box.x, bottom, box.width, height};
}

// Lets labelRect measure without a cairo context. It is made on the first call and kept for the
// life of the process, so callers must not unref it.
PangoContext* previewContext() {
  static PangoContext* context = [] {
    PangoContext* c = pango_font_map_create_context(pango_cairo_font_map_get_default());
    return c;
  }();
  return context;
}

}  // namespace

ToolPreviewView::ToolPreviewView(int width, int height) {
  set_content_width(width);
  set_content_height(height);
  set_size_request(width, height);
  set_halign(Gtk::Align::START);
  set_valign(Gtk::Align::START);
  // Drawn on demand: the steps are worked out afresh each time, inside rounded corners with a border.
  set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
    cairo_t* c = cr->cobj();
    cairo_save(c);
    cairo_new_path(c);
    previewRounded(c, {0, 0, double(w), double(h)}, Theme::Radius::md);
    cairo_clip(c);
    paint(c, ToolChestPreview::plan(entry_, w, h));
    cairo_restore(c);
    cairo_new_path(c);
    // The half-unit inset puts the 1-wide line fully inside the view: at the left it covers 0 to 1
    // instead of falling half outside.
    previewRounded(c, {0.5, 0.5, w - 1.0, h - 1.0}, Theme::Radius::md);
    previewSource(c, Theme::border());
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
  });
  axLabel(*this, std::string("Preview"));
}

void ToolPreviewView::setEntry(const Json& entry) {
  entry_ = entry;
  queue_draw();
}

ToolChestPreview::Rect ToolPreviewView::labelRect(const PreviewStep& label) {
  return previewLabelRect(previewContext(), label);
}

void ToolPreviewView::paint(cairo_t* cr, const ToolChestPreview::Plan& plan) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, plan.width, plan.height);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  // y grows upwards: one flip for the whole picture.
  cairo_translate(cr, 0, plan.height);
  // The flip must follow the move by the height: with a height of 80, a step's y of 10 lands 70
  // below the top.
  cairo_scale(cr, 1, -1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  PangoContext* context = pango_cairo_create_context(cr);
  for (const auto& step : plan.steps) {
    switch (step.kind) {
      case PreviewStep::Kind::fill:
        previewTrace(cr, step.figures);
        previewSource(cr, step.colour);
        cairo_fill(cr);
        break;
      case PreviewStep::Kind::stroke:
        previewTrace(cr, step.figures);
        previewSource(cr, step.colour);
        cairo_set_line_width(cr, step.width);
        // An empty dash list passes a count of 0, which cairo takes as a solid line.
        cairo_set_dash(cr, step.dash.data(), static_cast<int>(step.dash.size()), 0);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        break;
      case PreviewStep::Kind::label: {
        const auto r = previewLabelRect(context, step);
        PangoLayout* layout = previewLayout(context, step, true);
        cairo_save(cr);
        // This is the text's top left corner with y upwards. Cairo keeps the current point in
        // device space, so the flip that follows turns the glyphs upright without moving it.
        cairo_move_to(cr, r.x, r.y + r.height);
        cairo_scale(cr, 1, -1);
        previewSource(cr, step.colour);
        pango_cairo_update_layout(cr, layout);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
        g_object_unref(layout);
        break;
      }
      case PreviewStep::Kind::picture: {
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
        const bool read = gdk_pixbuf_loader_write(loader, step.picture.data(), step.picture.size(), nullptr) &&
                          gdk_pixbuf_loader_close(loader, nullptr);
        // The loader owns the pixbuf, so it is released only after the drawing. Bytes that can't
        // be decoded leave this step blank and the later steps still run.
        GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
        const auto& r = step.textRect;
        if (pixbuf && gdk_pixbuf_get_width(pixbuf) > 0 && gdk_pixbuf_get_height(pixbuf) > 0 && r.width > 0 &&
            r.height > 0) {
          cairo_save(cr);
          cairo_translate(cr, r.x, r.y + r.height);
          // Fits the picture to the rectangle without keeping its proportions: 200 pixels across
          // in a width of 50 scale by 0.25. The negative y sends the image's rows down from the
          // top edge.
          cairo_scale(cr, r.width / gdk_pixbuf_get_width(pixbuf), -r.height / gdk_pixbuf_get_height(pixbuf));
          gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
          cairo_paint(cr);
          cairo_restore(cr);
        }
        if (!read) gdk_pixbuf_loader_close(loader, nullptr);
        g_object_unref(loader);
        break;
      }
    }
  }
  g_object_unref(context);
  cairo_restore(cr);
}

}  // namespace quova
