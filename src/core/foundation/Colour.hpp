#pragma once
// An sRGB colour with alpha, and the reading of colours stored as hex text.
#include <optional>
#include <string>
#include <string_view>

namespace quova {

struct Colour {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  // "#E5007D" or "E5007D": tabs and space separators (U+00A0 and the other Unicode ones included) at both
  // ends are trimmed, line breaks are not, and one leading "#" is dropped; the rest must be exactly six
  // hexadecimal digits. Any other text gives no colour.
  static std::optional<Colour> fromHex(std::string_view text);
  // The colour of hex text, or opaque black when the text is not a colour.
  static Colour fromHexOrBlack(std::string_view text);

  // The same colour with its alpha replaced.
  Colour withAlpha(double a) const { return {red, green, blue, a}; }
  // The colour `fraction` of the way from this one to `other` (all four components).
  Colour blended(const Colour& other, double fraction) const;
  // The largest of the three components (the brightness of hue, saturation and brightness).
  double brightness() const;
  // "#RRGGBB" (alpha left out), components rounded to bytes.
  std::string hex() const;

  friend bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace quova
