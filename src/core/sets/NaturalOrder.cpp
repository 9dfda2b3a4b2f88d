/*
 * Walks two UTF-8 names side by side and decides at the first pair that differs, a pair being two
 * runs of digits or two code points folded to lower case. When one name runs out with everything
 * before it equal, the shorter one sorts first. Digit runs are never turned into numbers, so their
 * length can't overflow anything.
 */
#include "core/sets/NaturalOrder.hpp"

#include <locale.h>
#include <wctype.h>

#include <cstddef>

namespace quova {

namespace {

// The next code point of UTF-8 text; a byte that starts no valid sequence stands for itself.
char32_t next(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len <= 1 || i + len > s.size()) {
    ++i;
    return c;
  }
  char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc >> 6) != 0x2) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

char32_t folded(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  // Made on first use and kept from then on; if the locale can't be had, letters outside ASCII
  // compare with their case.
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return utf8 ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), utf8)) : cp;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int naturalCompare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      // Compare the values of both runs of digits without converting them (they may be long).
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      std::size_t si = i, sj = j;
      while (i < a.size() && isDigit(a[i])) ++i;
      while (j < b.size() && isDigit(b[j])) ++j;
      std::size_t la = i - si, lb = j - sj;
      // With leading zeros gone, more digits mean a larger value: for "A-2" and "A-10" the lengths
      // are 1 and 2, so A-2 sorts first.
      if (la != lb) return la < lb ? -1 : 1;
      int c = a.substr(si, la).compare(b.substr(sj, lb));
      if (c != 0) return c < 0 ? -1 : 1;
      continue;
    }
    char32_t x = folded(next(a, i));
    char32_t y = folded(next(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace quova
