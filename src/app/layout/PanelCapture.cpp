/*
 * Logs the detached panels, then collects the on-screen frames of the document window and its
 * panels, finds the rectangle that holds them all and paints each window's widget into one
 * snapshot at its offset there. The document window's own renderer turns the snapshot into a
 * texture, which is saved as a PNG beside the main capture.
 */
#include "app/layout/PanelCapture.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/document/Doc.hpp"
#include "app/layout/DetachedPanels.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace quova::PanelCapture {

namespace {
struct Placed {
  Gtk::Window* window;
  WindowFrame frame;
};

// "shot.png" and "shot" both give "shot-panels.png". The comparison is case-sensitive, so
// "shot.PNG" gives "shot.PNG-panels.png".
std::string besidePath(const std::string& out) {
  std::string base = out;
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
  return base + "-panels.png";
}
}  // namespace

void afterWindowCapture(Doc& doc, const std::string& out) {
  auto& panels = DetachedPanels::shared();
  std::fprintf(stderr, "[chrome] panels %s\n", panels.description().c_str());
  std::vector<Placed> placed;
  auto own = DetachedPanels::frameOnScreen(doc.window());
  if (!own) return;
  placed.push_back({&doc.window(), *own});
  for (auto section : layout::sections)
    if (auto* p = panels.window(section))
      if (auto frame = DetachedPanels::frameOnScreen(*p)) placed.push_back({p, *frame});
  // The document window is the first entry, so a single entry means that no panel is on screen.
  if (placed.size() < 2) return;
  for (const auto& p : placed)
    std::fprintf(stderr, "[chrome] frame %s %.0f,%.0f %.0fx%.0f\n", p.window->get_title().c_str(), p.frame.x, p.frame.y,
                 p.frame.width, p.frame.height);
  // One picture of the screen's area the windows cover, each window at its place (top-left origin).
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  const double screen = DetachedPanels::displayHeight();
  for (const auto& p : placed) {
    left = std::min(left, p.frame.x);
    right = std::max(right, p.frame.x + p.frame.width);
    // Frames measure y upwards from the bottom of the display, so both edges are flipped: on a
    // display 1000 high, a frame from y 200 up to 500 has its top at 500 and its bottom at 800.
    top = std::min(top, screen - p.frame.maxY());
    bottom = std::max(bottom, screen - p.frame.y);
  }
  GtkSnapshot* snapshot = gtk_snapshot_new();
  const graphene_rect_t all = GRAPHENE_RECT_INIT(0, 0, float(right - left), float(bottom - top));
  const GdkRGBA desk{0.36, 0.39, 0.43, 1};
  gtk_snapshot_append_color(snapshot, &desk, &all);
  for (const auto& p : placed) {
    GtkWidget* widget = GTK_WIDGET(p.window->gobj());
    GObjectPtr<GdkPaintable> paintable(gtk_widget_paintable_new(widget));
    gtk_snapshot_save(snapshot);
    graphene_point_t at = GRAPHENE_POINT_INIT(float(p.frame.x - left), float(screen - p.frame.maxY() - top));
    gtk_snapshot_translate(snapshot, &at);
    gdk_paintable_snapshot(paintable.get(), snapshot, p.frame.width, p.frame.height);
    gtk_snapshot_restore(snapshot);
  }
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(doc.window().gobj()));
  if (!node || !renderer) {
    // The node is owned here and is released on this path too.
    if (node) gsk_render_node_unref(node);
    return;
  }
  GObjectPtr<GdkTexture> texture(gsk_renderer_render_texture(renderer, node, &all));
  gsk_render_node_unref(node);
  const std::string path = besidePath(out);
  if (texture && gdk_texture_save_to_png(texture.get(), path.c_str()))
    std::fprintf(stderr, "[chrome] panels captured beside the window: %s\n", path.c_str());
}

}  // namespace quova::PanelCapture
