#pragma once
// The numbers of the scale dialogs: a typed calibration distance (plain, or feet and inches such as
// 10'-6" or 10' 6 1/2) and a scale preset completed with its precision and display unit.
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova::ScaleMath {

struct Distance {
  double value = 0;
  std::string unit;
  bool operator==(const Distance&) const = default;
};

// The distance typed in the calibration dialog with the unit chosen beside it. Feet and inches are
// read as feet whatever the unit; any other text must be a decimal number. None unless the distance
// is a finite number greater than 0.
std::optional<Distance> parseDistance(std::string_view text, std::string_view unit);

// Feet and inches as feet: 10' -> 10, 10'-6 -> 10.5, 10' 6 1/2" -> 10.541666666666666; none when the
// text is not in that form.
std::optional<double> feetAndInches(std::string_view text);

// The number as the engine receives it: the shortest decimal text that reads back as the same number.
std::string numberText(double value);

// A preset ready for the engine: "precision" 16 for an architectural scale, else 2; "display" "ftin"
// for a scale in feet, else its world unit, "m" when it has none.
Json finishedPreset(const Json& preset);

}  // namespace quova::ScaleMath
