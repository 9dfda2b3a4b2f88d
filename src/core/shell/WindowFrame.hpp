#pragma once
// A window's frame in points, screen coordinates with the origin at the bottom left.
// GTK 4 cannot place windows, so frames are computed here and applied where the display allows.

namespace quova {

struct WindowFrame {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double maxY() const { return y + height; }
  bool operator==(const WindowFrame&) const = default;
};

}  // namespace quova
