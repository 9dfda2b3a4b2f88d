#pragma once
// How a flat button looks in a given state: its background shapes, its glyph colour and its focus ring.
#include "core/ui/Paint.hpp"

namespace quova {

enum class ControlState { off, on, mixed };

struct FlatButtonLook {
  struct Input {
    Rect bounds;
    ControlState state = ControlState::off;
    bool tintsWhenOn = true;
    bool segmented = false;
    bool onBand = false;
    bool onBandWell = false;
    bool highlighted = false;  // pressed
    bool enabled = true;
    bool focused = false;  // has the keyboard focus in the active window
    double hoverAmount = 0;
  };

  // Alpha of the full hover wash and of the pressed wash in a band well.
  static constexpr double bandHover = 0.1;
  static constexpr double bandPressed = 0.19;

  PaintList background;
  Colour glyph;
  PaintList focusRing;

  // Colours come from the Theme tokens of the appearance in force.
  static FlatButtonLook of(const Input& in);
};

struct SwatchLook {
  struct Input {
    Rect bounds;
    std::string_view hex;
    bool selected = false;
    bool focused = false;
  };
  PaintList ops;
  static SwatchLook of(const Input& in);
};

}  // namespace quova
