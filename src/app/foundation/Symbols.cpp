#include "app/foundation/Symbols.hpp"

#include <gdk/gdk.h>

#include <map>

#include "app/foundation/Glyphs.hpp"

extern "C" void quova_symbols_register_resource(void);
extern "C" void quova_symbol_masks_register_resource(void);

namespace quova::Symbols {

namespace {

constexpr const char* prefix = "/com/brenmoor/quova/symbols/";
// Images are rendered once at this many pixels a point, so they stay sharp when the display scales.
constexpr int oversample = 3;

void registerOnce() {
  static bool done = [] {
    quova_symbols_register_resource();
    quova_symbol_masks_register_resource();
    return true;
  }();
  (void)done;
}

// The symbol as the build rendered it at this size (the same loader and scaling as below), if it did: a PNG
// decodes without the SVG renderer, which then stays unloaded.
Glib::RefPtr<Gdk::Pixbuf> renderedAhead(const std::string& symbol, int pixels) {
  const std::string path = std::string(prefix) + "masks/" + symbol + "@" + std::to_string(pixels) + ".png";
  if (!g_resources_get_info(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr, nullptr)) return {};
  return Gdk::Pixbuf::create_from_resource(path);
}

// The symbol rendered into an alpha mask, kept for the process.
Cairo::RefPtr<Cairo::ImageSurface> mask(const std::string& symbol, int pixels) {
  static std::map<std::pair<std::string, int>, Cairo::RefPtr<Cairo::ImageSurface>> cache;
  auto key = std::make_pair(symbol, pixels);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  Cairo::RefPtr<Cairo::ImageSurface> surface;
  try {
    auto pixbuf = renderedAhead(symbol, pixels);
    if (!pixbuf) pixbuf = Gdk::Pixbuf::create_from_resource(prefix + symbol + ".svg", pixels, pixels, true);
    surface = Cairo::ImageSurface::create(Cairo::Surface::Format::ARGB32, pixbuf->get_width(), pixbuf->get_height());
    auto cr = Cairo::Context::create(surface);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_cairo_set_source_pixbuf(cr->cobj(), pixbuf->gobj(), 0, 0);
    G_GNUC_END_IGNORE_DEPRECATIONS
    cr->paint();
  } catch (const Glib::Error&) {
    surface.reset();
  }
  cache[key] = surface;
  return surface;
}

}  // namespace

bool has(const std::string& symbol) {
  registerOnce();
  return g_resources_get_info((prefix + symbol + ".svg").c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr,
                              nullptr);
}

namespace {
// The fallback character centred in a box of w by h.
void drawSymbolFallback(const Cairo::RefPtr<Cairo::Context>& cr, const std::string& fallback, double w, double h) {
  cr->select_font_face("Sans", Cairo::ToyFontFace::Slant::NORMAL, Cairo::ToyFontFace::Weight::NORMAL);
  cr->set_font_size(h * 0.78);
  Cairo::TextExtents extents;
  cr->get_text_extents(fallback, extents);
  cr->move_to((w - extents.width) / 2 - extents.x_bearing, (h - extents.height) / 2 - extents.y_bearing);
  cr->show_text(fallback);
}
}  // namespace

Glib::RefPtr<Gdk::Paintable> image(const std::string& symbol, const std::string& fallback, int size) {
  registerOnce();
  // A symbol is rasterised when it is first drawn, not when its image is made: a window makes images for
  // buttons it may not show (tools beyond the band's width, menus not yet opened).
  if (has(symbol))
    return Glyphs::drawn(size, size, [symbol, fallback, pixels = size * oversample](const Cairo::RefPtr<Cairo::Context>& cr,
                                                                                   double w, double h) {
      auto surface = mask(symbol, pixels);
      if (!surface) return drawSymbolFallback(cr, fallback, w, h);
      cr->save();
      cr->scale(w / surface->get_width(), h / surface->get_height());
      cr->mask(surface, 0, 0);
      cr->restore();
    });
  return Glyphs::drawn(size + 2, size + 2, [fallback](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    drawSymbolFallback(cr, fallback, w, h);
  });
}

}  // namespace quova::Symbols
