#pragma once
// The small colour swatch of the colour pop-ups of the compare dialogs: a 12 × 12 point picture, the
// colour of its hex text (the system pink for text that is no colour) filling a rectangle with corners
// of radius 2, inset half a point from the picture's edges.
#include <gtkmm.h>

#include <string_view>

namespace quova {

inline constexpr double kCompareSwatchSide = 12;
Glib::RefPtr<Gdk::Paintable> compareSwatch(std::string_view hex);

}  // namespace quova
