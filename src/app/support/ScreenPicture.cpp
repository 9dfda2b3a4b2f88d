/*
 * Produces pictures as PNG bytes in a string, with nullopt for every failure. `window` goes
 * through a temporary file and falls back to the widget's own texture, while `screen` reads the
 * X11 root window and converts its pixels to RGB. Both texture paths end in `screenPictureBytes`,
 * which does the encoding. `size` goes the other way and decodes a PNG to learn its dimensions.
 */
#include "app/support/ScreenPicture.hpp"

#include <fstream>
#include <sstream>

#include "app/foundation/WidgetCapture.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "platform/files/PrivateTemp.hpp"

// After gtkmm: the X11 headers define macros (None, True, False …) that gtkmm's headers must not see.
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/x11/gdkx.h>
#endif

namespace quova::ScreenPicture {

namespace {

std::optional<std::string> screenPictureBytes(const Glib::RefPtr<Gdk::Texture>& texture) {
  if (!texture) return std::nullopt;
  auto bytes = texture->save_to_png_bytes();
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(bytes->get_data(size));
  if (!data || size == 0) return std::nullopt;
  return std::string(data, size);
}

}  // namespace

std::optional<std::string> window(Gtk::Window* window) {
  if (!window || !window->get_visible()) return std::nullopt;
  // The window's capture writes a file: a private one, read back and removed.
  auto path = PrivateTemp::uniquePath("bugreport", "window.png");
  if (!path) return std::nullopt;
  auto taken = ScreenshotRun::capture(*window, path->string());
  std::optional<std::string> out;
  if (taken) {
    std::ifstream in(*path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // An empty or unreadable file leaves `out` unset, which leads to the fallback below.
    if (in && !bytes.str().empty()) out = bytes.str();
  }
  std::error_code ec;
  // Removed whether or not the capture worked, so no picture of the user's window stays on disk.
  std::filesystem::remove(*path, ec);
  // A window that is still being laid out has no picture of its own yet: what it shows now, then.
  if (!out) out = screenPictureBytes(WidgetCapture::texture(*window));
  return out;
}

bool screenAvailable() {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display);
#else
  return false;
#endif
}

// `window` only selects the display; the picture covers the whole root window. Without a window
// the default display is used.
std::optional<std::string> screen(Gtk::Window* window) {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = window ? gtk_widget_get_display(GTK_WIDGET(window->gobj())) : gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return std::nullopt;
  Display* x = gdk_x11_display_get_xdisplay(display);
  ::Window root = DefaultRootWindow(x);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x, root, &attributes) || attributes.width <= 0 || attributes.height <= 0) return std::nullopt;
  XImage* image = XGetImage(x, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  const int width = image->width, height = image->height;
  std::string rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, '\0');
  const unsigned long rm = image->red_mask, gm = image->green_mask, bm = image->blue_mask;
  // Scales one colour field of any width to 0–255. With mask 0xF800 the shift is 11 and the
  // field's maximum 31, so a field value of 16 gives 16 * 255 / 31 = 131. A zero mask returns
  // early because counting its trailing zeros is undefined and the division would be by zero.
  auto channel = [](unsigned long pixel, unsigned long mask) -> unsigned char {
    if (!mask) return 0;
    int shift = __builtin_ctzl(mask);
    unsigned long bits = mask >> shift;
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / bits);
  };
  for (int y = 0; y < height; ++y)
    for (int col = 0; col < width; ++col) {
      unsigned long pixel = XGetPixel(image, col, y);
      // Rows are packed without padding, three bytes a pixel: at width 100, row 2, column 5 starts
      // at (2 * 100 + 5) * 3 = 615. The texture's stride of width * 3 relies on this.
      auto* out = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(col)) * 3];
      out[0] = static_cast<char>(channel(pixel, rm));
      out[1] = static_cast<char>(channel(pixel, gm));
      out[2] = static_cast<char>(channel(pixel, bm));
    }
  // The size and masks were copied out earlier, so nothing reads the image after this.
  XDestroyImage(image);
  // `g_bytes_new` copies the pixels, so the texture doesn't depend on `rgb`.
  GBytes* bytes = g_bytes_new(rgb.data(), rgb.size());
  GdkTexture* texture = gdk_memory_texture_new(width, height, GDK_MEMORY_R8G8B8, bytes, static_cast<gsize>(width) * 3);
  g_bytes_unref(bytes);
  // The wrapper takes over the texture's only reference, so no unref is needed here.
  return screenPictureBytes(Glib::wrap(texture));
#else
  (void)window;
  return std::nullopt;
#endif
}

// Decodes the whole picture to get its width and height in pixels; bytes GDK can't decode throw
// and become nullopt.
std::optional<std::pair<int, int>> size(const std::string& png) {
  auto bytes = Glib::Bytes::create(png.data(), png.size());
  try {
    auto texture = Gdk::Texture::create_from_bytes(bytes);
    if (!texture) return std::nullopt;
    return std::pair{texture->get_width(), texture->get_height()};
  } catch (const Glib::Error&) {
    return std::nullopt;
  }
}

}  // namespace quova::ScreenPicture
