/*
 * Checks that an update asks for a signature over the whole file except its own placeholder, then
 * produces exactly those bytes. signedRanges comes first: it reads the four numbers and tests them
 * against the base length and the update's text. Its result goes to signedBytes, which builds the
 * bytes in memory, or to feedSignedBytes, which passes them on in pieces. Both must be given the
 * same update and base length that were checked, because the ranges are offsets in the joined
 * file.
 */
#include "core/signatures/SignedRanges.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace quova::signatures {

namespace {

bool blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// A non-negative decimal integer of at most 15 digits at `at`, past the blanks before it.
std::optional<std::uint64_t> number(std::string_view text, std::size_t& at) {
  while (at < text.size() && blank(text[at])) ++at;
  std::size_t digits = 0;
  std::uint64_t value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // Stopping at 15 digits keeps the value below 10^15, so neither the multiplication nor a later
    // comparison can wrap around in 64 bits.
    if (++digits > 15) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(text[at++] - '0');
  }
  if (!digits) return std::nullopt;
  return value;
}

std::unexpected<std::string> refused() { return std::unexpected(std::string(kNotASignatureUpdate)); }

}  // namespace

std::expected<SignedRanges, std::string> signedRanges(std::string_view update, std::uint64_t base) {
  static constexpr std::string_view key = "/ByteRange";
  const auto found = update.find(key);
  // The search is over plain text, so a second occurrence anywhere in the update refuses it,
  // whatever surrounds it.
  if (found == std::string_view::npos || update.find(key, found + key.size()) != std::string_view::npos) return refused();
  std::size_t at = found + key.size();
  while (at < update.size() && blank(update[at])) ++at;
  if (at >= update.size() || update[at] != '[') return refused();
  ++at;
  std::array<std::uint64_t, 4> n{};
  for (auto& value : n) {
    auto read = number(update, at);
    if (!read) return refused();
    value = *read;
  }
  while (at < update.size() && blank(update[at])) ++at;
  if (at >= update.size() || update[at] != ']') return refused();

  const std::uint64_t total = base + update.size();
  // With a base of 1000 and an update of 500 bytes, total is 1500, and [0 1200 1300 200] passes:
  // the gap is 100 bytes long and begins 200 bytes into the update. The test below compares b with
  // total before it subtracts, so total - b cannot wrap.
  const std::uint64_t a = n[1], b = n[2], c = n[3];
  // Both ranges together are the whole file but for the gap, which lies inside the update.
  if (n[0] != 0 || a < base || b <= a || b > total || c != total - b) return refused();
  const std::uint64_t gap = b - a;
  // The shortest placeholder is "<00>", four bytes. The two brackets leave an even gap with an
  // even number of digits, which is whole bytes in hex.
  if (gap < 4 || gap % 2 != 0) return refused();
  const std::string_view placeholder = update.substr(static_cast<std::size_t>(a - base), static_cast<std::size_t>(gap));
  if (placeholder.front() != '<' || placeholder.back() != '>') return refused();
  for (std::size_t i = 1; i + 1 < placeholder.size(); ++i)
    if (placeholder[i] != '0') return refused();
  // The ByteRange itself is signed, outside the gap.
  if (found + base >= a && found + base < b) return refused();
  return SignedRanges{a, b, total};
}

// The document's own size serves as the base, so it must be the length the ranges were made for;
// otherwise the offsets into the update are wrong or substr throws.
std::string signedBytes(std::string_view document, std::string_view update, const SignedRanges& ranges) {
  const std::uint64_t base = document.size();
  std::string out;
  out.reserve(static_cast<std::size_t>(ranges.gapStart + (ranges.total - ranges.gapEnd)));
  out.append(document);
  out.append(update.substr(0, static_cast<std::size_t>(ranges.gapStart - base)));
  out.append(update.substr(static_cast<std::size_t>(ranges.gapEnd - base)));
  return out;
}

bool feedSignedBytes(const ReadAt& readDocument, std::uint64_t base, std::string_view update, const SignedRanges& ranges,
                     const std::function<bool(std::string_view piece)>& write, std::size_t piece) {
  // Checked before any byte is written: this keeps the subtractions below from wrapping and both
  // substr calls inside the update.
  if (ranges.gapStart < base || ranges.gapEnd < ranges.gapStart || ranges.gapEnd - base > update.size()) return false;
  // A piece of 0 becomes 1, as a read of no bytes would count as a failure below.
  std::string buffer(std::max<std::size_t>(piece, 1), '\0');
  for (std::uint64_t at = 0; at < base;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), base - at));
    const long long got = readDocument(at, buffer.data(), want);
    // Fewer bytes than wanted are accepted and the loop reads on from there; 0 before the base is
    // reached means the document is shorter than it should be.
    if (got <= 0 || static_cast<std::uint64_t>(got) > want) return false;
    if (!write(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return false;
    at += static_cast<std::uint64_t>(got);
  }
  const std::string_view before = update.substr(0, static_cast<std::size_t>(ranges.gapStart - base));
  const std::string_view after = update.substr(static_cast<std::size_t>(ranges.gapEnd - base));
  return (before.empty() || write(before)) && (after.empty() || write(after));
}

std::string sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A failed digest gives an empty string, while a successful one gives 64 hex digits.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  std::string hex;
  char two[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

}  // namespace quova::signatures
