/*
 * Draws a widget through its window's renderer into a texture, then saves that as PNG or unpacks
 * it into RGBA bytes. A widget without a native, a renderer, a size or any drawing yields a null
 * texture, which savePng turns into false and pixels into nullopt.
 */
#include "app/foundation/WidgetCapture.hpp"

#include "platform/glib/GLibPtr.hpp"

namespace quova::WidgetCapture {

Glib::RefPtr<Gdk::Texture> texture(Gtk::Widget& widget) {
  auto* native = gtk_widget_get_native(widget.gobj());
  if (!native) return nullptr;
  GskRenderer* renderer = gtk_native_get_renderer(native);
  if (!renderer) return nullptr;
  int w = widget.get_width();
  int h = widget.get_height();
  if (w <= 0 || h <= 0) return nullptr;
  GObjectPtr<GdkPaintable> paintable(gtk_widget_paintable_new(widget.gobj()));
  GtkSnapshot* snapshot = gtk_snapshot_new();
  gdk_paintable_snapshot(paintable.get(), GDK_SNAPSHOT(snapshot), w, h);
  // This call consumes the snapshot and returns a node that is ours to unref; it is null when the
  // widget drew nothing.
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  paintable.reset();
  if (!node) return nullptr;
  graphene_rect_t viewport;
  graphene_rect_init(&viewport, 0, 0, static_cast<float>(w), static_cast<float>(h));
  GdkTexture* tex = gsk_renderer_render_texture(renderer, node, &viewport);
  gsk_render_node_unref(node);
  return tex ? Glib::wrap(tex) : Glib::RefPtr<Gdk::Texture>();
}

bool savePng(Gtk::Widget& widget, const std::filesystem::path& file) {
  auto tex = texture(widget);
  return tex && gdk_texture_save_to_png(tex->gobj(), file.c_str());
}

Pixels::RGBA Pixels::at(int x, int y) const {
  // Widening y to size_t first keeps the product out of int. At width 10, (3, 2) is pixel 23, so
  // its bytes start at 92. The point must lie within the picture.
  size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {data[i], data[i + 1], data[i + 2], data[i + 3]};
}

std::optional<Pixels> pixels(const Glib::RefPtr<Gdk::Texture>& texture) {
  if (!texture) return std::nullopt;
  Pixels p;
  p.width = texture->get_width();
  p.height = texture->get_height();
  p.data.resize(static_cast<size_t>(p.width) * p.height * 4);
  // GDK downloads in its native cairo order (BGRA premultiplied on little endian); reorder to RGBA.
  gdk_texture_download(texture->gobj(), p.data.data(), static_cast<size_t>(p.width) * 4);
  for (size_t i = 0; i + 3 < p.data.size(); i += 4) std::swap(p.data[i], p.data[i + 2]);
  return p;
}

}  // namespace quova::WidgetCapture
