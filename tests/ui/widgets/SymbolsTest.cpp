#include "tests/support/UiTest.hpp"

#include <string>
#include <vector>

#include "app/foundation/Symbols.hpp"

namespace quova {
namespace {

constexpr const char* symbolsFolder = "/com/brenmoor/quova/symbols/";

// The paintable drawn as a toolbar draws it, in black, into an image of `size` pixels square.
Cairo::RefPtr<Cairo::ImageSurface> drawnSymbol(const Glib::RefPtr<Gdk::Paintable>& image, int size) {
  GtkSnapshot* snapshot = gtk_snapshot_new();
  const GdkRGBA black{0, 0, 0, 1};
  gtk_symbolic_paintable_snapshot_symbolic(GTK_SYMBOLIC_PAINTABLE(image->gobj()), GDK_SNAPSHOT(snapshot), size, size,
                                           &black, 1);
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  auto surface = Cairo::ImageSurface::create(Cairo::Surface::Format::ARGB32, size, size);
  if (node) {
    auto cr = Cairo::Context::create(surface);
    gsk_render_node_draw(node, cr->cobj());
    gsk_render_node_unref(node);
  }
  surface->flush();
  return surface;
}

int inkedPixels(const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  int inked = 0;
  const unsigned char* data = surface->get_data();
  for (int y = 0; y < surface->get_height(); ++y)
    for (int x = 0; x < surface->get_width(); ++x)
      if (data[y * surface->get_stride() + x * 4 + 3] != 0) ++inked;
  return inked;
}

std::vector<unsigned char> pixelsOf(const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  std::vector<unsigned char> bytes;
  const guint8* data = picture->get_pixels();
  const int row = picture->get_width() * picture->get_n_channels();
  for (int y = 0; y < picture->get_height(); ++y)
    bytes.insert(bytes.end(), data + y * picture->get_rowstride(), data + y * picture->get_rowstride() + row);
  return bytes;
}

class SymbolsTest : public uitest::UiTest {};

TEST_F(SymbolsTest, EachPictureRenderedByTheBuildIsItsSvgRenderedAtThatSize) {
  ASSERT_TRUE(Symbols::has("rectangle"));  // registers the program's resources
  const std::string masks = std::string(symbolsFolder) + "masks/";
  char** names = g_resources_enumerate_children(masks.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  ASSERT_NE(names, nullptr) << "the build carries no rendered symbols";
  int compared = 0;
  for (char** name = names; *name; ++name) {
    const std::string file = *name;
    const auto at = file.rfind('@');
    ASSERT_NE(at, std::string::npos) << file;
    const std::string symbol = file.substr(0, at);
    const int pixels = std::stoi(file.substr(at + 1));
    auto ahead = Gdk::Pixbuf::create_from_resource(masks + file);
    auto svg = Gdk::Pixbuf::create_from_resource(symbolsFolder + symbol + ".svg", pixels, pixels, true);
    ASSERT_EQ(ahead->get_width(), svg->get_width()) << file;
    ASSERT_EQ(ahead->get_height(), svg->get_height()) << file;
    ASSERT_EQ(ahead->get_n_channels(), svg->get_n_channels()) << file;
    EXPECT_TRUE(pixelsOf(ahead) == pixelsOf(svg)) << file << " differs from " << symbol << ".svg at " << pixels;
    ++compared;
  }
  g_strfreev(names);
  EXPECT_GT(compared, 0);
}

// Whether the window's sizes come from the build's pictures is seen in a whole launch (e2e
// symbols-rendered-ahead): this process may have loaded the SVG renderer already.
TEST_F(SymbolsTest, ASymbolIsDrawnAtTheWindowsSizesAndAtSizesTheBuildDidNotRender) {
  // The toolbar's and the menus' sizes at 1x and 2x, then one the build did not render.
  for (auto [points, scale] : std::vector<std::pair<int, int>>{{14, 1}, {14, 2}, {16, 1}, {16, 2}, {17, 1}}) {
    auto drawn = drawnSymbol(Symbols::image("rectangle", "", points), points * scale);
    EXPECT_GT(inkedPixels(drawn), points * scale) << points << " points at " << scale << "x";
  }
}

}  // namespace
}  // namespace quova
