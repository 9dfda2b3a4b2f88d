#pragma once
// A widget's picture for the captures folder, taken as soon as it can be: on a loaded machine a window,
// sheet or popover just shown may not have its size or its renderer yet when the test asks.
#include <gtkmm.h>

#include <filesystem>

#include "app/foundation/WidgetCapture.hpp"
#include "tests/support/MainLoop.hpp"

namespace quova::test {

// Writes `widget`'s picture to `file`, turning the main loop for up to `seconds` until it can.
inline bool capturePng(Gtk::Widget& widget, const std::filesystem::path& file, double seconds = 5) {
  return runUntil([&] { return WidgetCapture::savePng(widget, file); }, seconds);
}

}  // namespace quova::test
