/*
 * Reduces a file name to a key in three steps whose order matters: lower-casing comes first
 * because the revision pattern knows only small letters, and trimming comes last because removing
 * the mark can leave separators at the end.
 */
#include "core/document/SheetKey.hpp"
#include "core/foundation/Utf8.hpp"

#include <locale.h>
#include <wctype.h>

#include <regex>

namespace quova {

namespace {

// Lower-cases UTF-8 text with the Unicode case mapping of the C.UTF-8 locale; ASCII only when that
// locale is missing. Bytes that are not valid UTF-8 pass unchanged.
std::string lowercased(const std::string& s) {
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length, 0 for a stray continuation byte. A sequence running past the
    // end is invalid too, which keeps s[i + k] in range.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool valid = len > 0 && i + len <= s.size();
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; valid && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // One bad byte is copied and decoding resumes at the next.
    if (!valid) {
      out += s[i++];
      continue;
    }
    if (cp < 0x80)
      utf8::append(out, (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp);
    else if (utf8)
      utf8::append(out, static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), utf8)));
    else
      out.append(s, i, len);
    i += len;
  }
  return out;
}

}  // namespace

std::string sheetKey(const std::filesystem::path& file) {
  std::string name = lowercased(file.filename().stem().string());
  // The $ ties the mark to the end: "a-101_rev3" loses "_rev3", while "rev3 plan" stays whole.
  static const std::regex revision(R"([\s_-]*(rev(ision)?|r)[\s_-]*\d+[a-z]?$)");
  name = std::regex_replace(name, revision, "", std::regex_constants::format_first_only);
  auto trimmed = [](char c) { return c == ' ' || c == '_' || c == '-'; };
  std::size_t b = 0, e = name.size();
  while (b < e && trimmed(name[b])) ++b;
  while (e > b && trimmed(name[e - 1])) --e;
  return name.substr(b, e - b);
}

}  // namespace quova
