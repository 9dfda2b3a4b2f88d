/*
 * Turns an engine's failure reason into a sentence by decoding its first UTF-8 character,
 * upper-casing it and adding a full stop.
 */
#include "core/sets/FeatureBodies.hpp"
#include "core/foundation/Utf8.hpp"

#include <locale.h>
#include <wctype.h>

namespace quova::FeatureBodies {

namespace {

// The text with its first character in upper case (Unicode simple case mapping); other bytes unchanged.
std::string capitalised(const std::string& s) {
  if (s.empty()) return s;
  unsigned char c = static_cast<unsigned char>(s[0]);
  // The lead byte gives the sequence length; 0 marks a byte that cannot start a character, and the
  // text is then returned unchanged. For "é", bytes C3 A9, the length is 2 and the code point (3
  // << 6) | 0x29 = 0xE9, which becomes 0xC9.
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (!len || static_cast<std::size_t>(len) > s.size()) return s;
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[k]);
    if ((cc >> 6) != 0x2) return s;
    cp = (cp << 6) | (cc & 0x3F);
  }
  char32_t upper = cp;
  if (cp < 0x80) {
    if (cp >= 'a' && cp <= 'z') upper = cp - 32;
  } else {
    // Made once and kept, so the mapping does not depend on the process's locale; if it cannot be
    // made, a non-ASCII letter stays as it is.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8) upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), utf8));
  }
  std::string out;
  utf8::append(out, upper);
  return out + s.substr(static_cast<std::size_t>(len));
}

}  // namespace

std::string cutoutDetail(const std::optional<std::string>& reason) {
  return capitalised(reason.value_or("")) + ".";
}

}  // namespace quova::FeatureBodies
