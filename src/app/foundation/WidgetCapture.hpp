#pragma once
// The picture of a widget as it is on screen: for the widget gallery and for tests that look at pixels.
#include <gtkmm.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quova::WidgetCapture {

// Renders the widget (which must be shown in a window) with its window's renderer.
Glib::RefPtr<Gdk::Texture> texture(Gtk::Widget& widget);
// Writes the widget's picture as PNG; false when it has no picture or the file cannot be written.
bool savePng(Gtk::Widget& widget, const std::filesystem::path& file);

// The pixels of a texture, as 8-bit RGBA, for tests.
struct Pixels {
  int width = 0;
  int height = 0;
  std::basic_string<std::uint8_t> data;  // RGBA, premultiplied as GDK downloads it
  struct RGBA {
    int r, g, b, a;
  };
  RGBA at(int x, int y) const;
};
std::optional<Pixels> pixels(const Glib::RefPtr<Gdk::Texture>& texture);

}  // namespace quova::WidgetCapture
