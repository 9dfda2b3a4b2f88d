#pragma once
// What a document's scheme signs for a sign request: never bytes the page chose, but the ranges of the
// signature the page is saving. The page sends the update it will append to the document as the
// engine holds it (`base` bytes long, the file on disk); the update holds one signature dictionary whose
// ByteRange [0 a b c] covers the whole file to be (the document and the update) except a gap inside the
// update that is exactly the contents placeholder: "<", an even, non-zero number of "0" digits, ">".
// The signature is made over those two ranges, of the document as read from disk and the update. Pure
// functions of their arguments; any thread.
#include <cstdint>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace quova::signatures {

struct SignedRanges {
  std::uint64_t gapStart = 0;  // a: the first range is [0, a)
  std::uint64_t gapEnd = 0;    // b: the second is [b, total)
  std::uint64_t total = 0;     // the document's length and the update's
};

inline constexpr std::string_view kNotASignatureUpdate =
    "The page asked for a signature over bytes that are not a signature of this document.";

// The ranges `update`, appended to a document of `base` bytes, asks to have signed; the sentence of
// kNotASignatureUpdate when it holds no ByteRange, more than one, or one of another shape.
std::expected<SignedRanges, std::string> signedRanges(std::string_view update, std::uint64_t base);

// The bytes the ranges cover: `document` (the `base` bytes) followed by `update`, without the gap.
std::string signedBytes(std::string_view document, std::string_view update, const SignedRanges& ranges);

// Reads up to `count` bytes of the document at `offset` into `into`: the number read, 0 past its end,
// negative on an error.
using ReadAt = std::function<long long(std::uint64_t offset, char* into, std::size_t count)>;

// Hands what signedBytes makes to `write`, in order, without holding the document whole: its `base`
// bytes as `readDocument` reads them, at most `piece` bytes at a time, then the update without the gap.
// False when the document reads short or fails, or `write` answers false.
bool feedSignedBytes(const ReadAt& readDocument, std::uint64_t base, std::string_view update, const SignedRanges& ranges,
                     const std::function<bool(std::string_view piece)>& write, std::size_t piece = std::size_t{1} << 20);

// The SHA-256 digest of `bytes`, in lower-case hex (for the record of what was signed).
std::string sha256Hex(std::string_view bytes);

}  // namespace quova::signatures
