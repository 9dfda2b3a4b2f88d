/*
 * Checks which bytes of a signed PDF update are handed to the signer. An update is text appended
 * to a document of known length, and its ByteRange must cover document and update except for the
 * empty contents placeholder. The ranges found in the update are then used to join the signed
 * bytes in memory, or to feed them piece by piece from a reader. Both ways must give the same
 * bytes, and a feed that can't deliver them all must report failure.
 */
#include "core/signatures/SignedRanges.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace quova::signatures;

namespace {

// An update that follows `base` bytes, with a signature dictionary whose ByteRange is written by
// `range` from the true gap (a, b) and the whole length.
std::string update(std::size_t base, const std::function<std::string(std::size_t a, std::size_t b, std::size_t total)>& range,
                   const std::string& placeholder = "<" + std::string(16, '0') + ">") {
  const std::string head = "\n9 0 obj\n<< /Type /Sig /ByteRange ";
  // A fixed width for the ByteRange. Its numbers depend on offsets that come after it, so its own
  // length must not move them.
  const std::string room(40, ' ');
  const std::string tail = " /Contents " + placeholder + " >>\nendobj\n%%EOF\n";
  // The 11 is the length of " /Contents ", which stands before the placeholder. For the 33-byte
  // document of the first test, a = 33 + 34 + 40 + 11 = 118 and b = 118 + 18 = 136.
  const std::size_t a = base + head.size() + room.size() + 11, b = a + placeholder.size();
  const std::size_t total = base + head.size() + room.size() + tail.size();
  std::string written = range(a, b, total);
  // Pads the text with spaces to the reserved 40 characters, or cuts it there.
  written.resize(room.size(), ' ');
  return head + written + tail;
}

// The correct ByteRange for a gap from a to b. With a total of 153 the example above gives "[0 118
// 136 17]". The refused cases call it with shifted numbers.
std::string shaped(std::size_t a, std::size_t b, std::size_t total) {
  return "[0 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(total - b) + "]";
}

TEST(SignedRanges, OnlyTheWholeFileButThePlaceholderIsSigned) {
  const std::string document = "%PDF-1.7 the document as on disk\n";
  const std::size_t base = document.size();
  const std::string good = update(base, shaped);
  // Only the update and the document's length are needed, so the ranges can be checked before the
  // document is read.
  auto ranges = signedRanges(good, base);
  ASSERT_TRUE(ranges) << ranges.error();
  EXPECT_EQ(ranges->total, base + good.size());
  const std::string whole = document + good;
  EXPECT_EQ(signedBytes(document, good, *ranges),
            whole.substr(0, ranges->gapStart) + whole.substr(ranges->gapEnd));
  // The gap includes both angle brackets.
  EXPECT_EQ(whole.substr(ranges->gapStart, ranges->gapEnd - ranges->gapStart), "<" + std::string(16, '0') + ">");

  struct Case {
    const char* what;
    std::string update;
    std::size_t base;
  };
  const auto with = [&](std::function<std::string(std::size_t, std::size_t, std::size_t)> range) {
    return update(base, std::move(range));
  };
  // Each case breaks one rule of the shape and all get the same message. With the example's
  // numbers, the gap beside the placeholder is 120 to 138, the one in the document starts at 29,
  // and the range without a bracket is cut to "[0 118 136 1". A placeholder with a digit other
  // than 0 is refused because it may already hold a signature.
  const Case refused[] = {
      {"no ByteRange", "the bytes the page would like signed", base},
      {"two of them", good + "/ByteRange [0 1 2 3]", base},
      {"another length before it", good, base + 1},
      {"a first range not from the start", with([](auto a, auto b, auto t) { return "[1 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(t - b) + "]"; }), base},
      {"a second range short of the end", with([](auto a, auto b, auto t) { return shaped(a, b, t - 1); }), base},
      {"a gap in the document", with([&](auto, auto b, auto t) { return shaped(base - 4, b, t); }), base},
      {"a gap beside the placeholder", with([](auto a, auto b, auto t) { return shaped(a + 2, b + 2, t); }), base},
      {"a placeholder that holds a signature already", update(base, shaped, "<" + std::string(14, '0') + "AB>"), base},
      {"an odd gap", update(base, shaped, "<" + std::string(15, '0') + ">"), base},
      {"numbers too long", with([](auto, auto, auto) { return std::string("[0 1234567890123456 2 3]"); }), base},
      {"no closing bracket", with([](auto a, auto b, auto t) { return shaped(a, b, t).substr(0, 12); }), base},
  };
  for (const auto& c : refused) {
    auto r = signedRanges(c.update, c.base);
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error(), kNotASignatureUpdate) << c.what;
  }
}

TEST(SignedRanges, TheFedPiecesAreTheSignedBytesAndAShortReadSignsNothing) {
  std::string document = "%PDF-1.7 the document as on disk\n";
  // Makes the document long enough to need many pieces and many reads.
  for (int i = 0; i < 40; ++i) document += "line " + std::to_string(i) + " of the drawing\n";
  const std::size_t base = document.size();
  const std::string good = update(base, shaped);
  auto ranges = signedRanges(good, base);
  ASSERT_TRUE(ranges) << ranges.error();
  const std::string expected = signedBytes(document, good, *ranges);
  // Reads of the document at most `most` bytes long; `end` where it stops (a file cut short since).
  const auto reader = [&](std::size_t most, std::size_t end) -> ReadAt {
    // The limits are captured by value because the returned function outlives this call. The
    // document is captured by reference and must stay alive while it is read.
    return [&document, most, end](std::uint64_t offset, char* into, std::size_t count) -> long long {
      // Comes before the subtraction below, which would wrap around for an offset past the end. A
      // result of 0 means the end of the file.
      if (offset >= end) return 0;
      const std::size_t n = std::min({count, most, end - static_cast<std::size_t>(offset)});
      document.copy(into, n, static_cast<std::size_t>(offset));
      return static_cast<long long>(n);
    };
  };
  struct Case {
    const char* what;
    std::size_t piece, most, end;
    bool whole;
  };
  // A read may return less than was asked for, so 5 bytes at a time must still fill the feed. A
  // read that ends before the document's stated length is a failure.
  const Case cases[] = {
      {"one piece", 1 << 20, 1 << 20, base, true},
      {"pieces of 7 bytes", 7, 1 << 20, base, true},
      {"reads shorter than the piece", 64, 5, base, true},
      {"a document cut short", 64, 64, base - 10, false},
      {"an empty document", 64, 64, 0, false},
  };
  for (const auto& c : cases) {
    std::string fed;
    const bool ok = feedSignedBytes(reader(c.most, c.end), base, good, *ranges,
                                    [&fed](std::string_view piece) { return fed.append(piece), true; }, c.piece);
    EXPECT_EQ(ok, c.whole) << c.what;
    // The bytes are compared only after a complete feed. A failed one may already have passed on
    // some pieces, so the caller has to go by the return value.
    if (c.whole) EXPECT_EQ(fed, expected) << c.what;
  }
  int pieces = 0;
  // The callback accepts the first piece and refuses the second. The count must stop at 2, so
  // nothing is fed after a refusal.
  EXPECT_FALSE(feedSignedBytes(reader(1 << 20, base), base, good, *ranges, [&](std::string_view) { return ++pieces < 2; }, 16))
      << "a write that stops the feed";
  EXPECT_EQ(pieces, 2);
}

TEST(SignedRanges, TheDigestIsSha256InHex) {
  // The well-known test value for "abc", in lower-case digits.
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
