/*
 * Converts colours between hex text and components from 0 to 1, and mixes them.
 */
#include "core/foundation/Colour.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/foundation/UnicodeText.hpp"

namespace quova {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Colour> Colour::fromHex(std::string_view text) {
  // Tabs and space separators go; line breaks stay and make the text no colour.
  text = unicode::trimmed(text, false);
  // One "#" goes at most: "##E5007D" still has seven characters here and is refused by the length
  // test.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  int bytes[3];
  for (int i = 0; i < 3; ++i) {
    int hi = hexDigit(text[2 * i]);
    int lo = hexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The first digit is the high half: "E5" gives 14 * 16 + 5 = 229, which becomes 229 / 255,
    // about 0.898.
    bytes[i] = hi * 16 + lo;
  }
  return Colour{bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0, 1.0};
}

Colour Colour::fromHexOrBlack(std::string_view text) { return fromHex(text).value_or(Colour{0, 0, 0, 1}); }

Colour Colour::blended(const Colour& other, double fraction) const {
  // The fraction is not clamped: 0 gives this colour, 1 the other, and values outside that range
  // go past them.
  auto mix = [fraction](double a, double b) { return a + (b - a) * fraction; };
  return {mix(red, other.red), mix(green, other.green), mix(blue, other.blue), mix(alpha, other.alpha)};
}

double Colour::brightness() const { return std::max({red, green, blue}); }

std::string Colour::hex() const {
  // Clamping first keeps each value within two hex digits, so the text always fits buf: "#", six
  // digits and the end mark. 0.5 gives 127.5, rounded to 128, or "80".
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(red), byte(green), byte(blue));
  return buf;
}

}  // namespace quova
