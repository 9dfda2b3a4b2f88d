/*
 * Turns a "Range" header and a file size into the status, start and length to send, and writes the
 * matching reply header. Malformed input falls back to the whole file; 416 is kept for well-formed
 * ranges that select no byte.
 */
#include "core/document/ByteRange.hpp"

#include <charconv>

namespace quova {

namespace {
// The whole text must be digits that fit 64 bits: "12x" and an overflowing number are both
// refused.
std::optional<std::int64_t> decimal(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

// The end is inclusive: start 0 and length 100 of 1000 give "bytes 0-99/1000".
std::string ByteRange::contentRange() const {
  if (status == 206)
    return "bytes " + std::to_string(start) + "-" + std::to_string(start + length - 1) + "/" + std::to_string(size);
  if (status == 416) return "bytes */" + std::to_string(size);
  return {};
}

ByteRange ByteRange::parse(std::optional<std::string_view> header, std::int64_t size) {
  ByteRange whole{200, 0, size < 0 ? 0 : size, size < 0 ? 0 : size};
  if (!header) return whole;
  std::string_view v = trim(*header);
  constexpr std::string_view unit = "bytes=";
  if (v.substr(0, unit.size()) != unit) return whole;
  v.remove_prefix(unit.size());
  auto dash = v.find('-');
  if (dash == std::string_view::npos || v.find('-', dash + 1) != std::string_view::npos ||
      v.find(',') != std::string_view::npos)
    return whole;
  auto first = trim(v.substr(0, dash));
  auto second = trim(v.substr(dash + 1));
  ByteRange r;
  r.size = whole.size;
  if (first.empty()) {
    // A suffix range: the last N bytes.
    auto n = decimal(second);
    if (!n) return whole;
    if (*n == 0 || r.size == 0) {
      r.status = 416;
      return r;
    }
    r.status = 206;
    // "bytes=-500" on 200 bytes sends all 200, from 0.
    r.length = std::min(*n, r.size);
    r.start = r.size - r.length;
    return r;
  }
  auto a = decimal(first);
  if (!a) return whole;
  std::int64_t end = r.size - 1;
  if (!second.empty()) {
    auto b = decimal(second);
    // Checked before the size, so "bytes=90-10" gives the whole file even when it has 50 bytes.
    if (!b || *b < *a) return whole;
    end = std::min(*b, r.size - 1);
  }
  // Also catches an empty file, where `end` is -1.
  if (*a >= r.size) {
    r.status = 416;
    return r;
  }
  r.status = 206;
  r.start = *a;
  // "bytes=900-2000" of 1000 bytes has `end` 999 and length 100.
  r.length = end - *a + 1;
  return r;
}

}  // namespace quova
