/*
 * Checks, repairs and writes UTF-8 byte by byte. The check and the repair share one decoder, which
 * gives the length of the sequence at a position or 0; the caller must pass a position inside the
 * text. The check stops at the first 0, while the repair puts in a replacement character and goes
 * on. Writing a code point works on its own.
 */
#include "core/foundation/Utf8.hpp"

namespace quova::utf8 {

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0 when there is none.
std::size_t utf8SequenceAt(std::string_view s, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b = byte(at);
  if (b < 0x80) return 1;
  std::size_t length;
  char32_t c;
  // C0 and C1 are left out because they could begin nothing but overlong forms.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    c = b & 0x07;
  } else {
    return 0;
  }
  if (at + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  // The lead byte does not settle the value: E0 80 80 decodes to 0 (overlong) and ED A0 80 to the
  // surrogate D800.
  if ((length == 3 && c < 0x800) || (length == 4 && c < 0x10000) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  return length;
}

}  // namespace

bool valid(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    std::size_t n = utf8SequenceAt(s, at);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

std::string lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t n = utf8SequenceAt(bytes, at);
    if (n == 0) {
      out += "\uFFFD";
      // One byte is skipped, so a cut-off E2 82 gives two U+FFFD and a valid character after it is
      // still found.
      ++at;
    } else {
      out.append(bytes.substr(at, n));
      at += n;
    }
  }
  return out;
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC splits into 2, 02 and 2C, written E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace quova::utf8
