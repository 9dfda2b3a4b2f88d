// The update a page sends to be signed, against the length of the document it follows: whatever the
// update, the ranges found stay inside the file, leave out exactly a placeholder of the update, and the
// bytes they cover are the file but for that gap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/signatures/SignedRanges.hpp"

using namespace quova::signatures;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t base = (static_cast<std::size_t>(data[0]) << 8 | data[1]) % 4096;
  const std::string_view update(reinterpret_cast<const char*>(data + 2), size - 2);
  auto ranges = signedRanges(update, base);
  if (!ranges) return 0;
  if (ranges->total != base + update.size()) __builtin_trap();
  if (ranges->gapStart < base || ranges->gapEnd <= ranges->gapStart || ranges->gapEnd > ranges->total) __builtin_trap();
  if (update[ranges->gapStart - base] != '<' || update[ranges->gapEnd - base - 1] != '>') __builtin_trap();
  const std::string document(base, 'x');
  const std::string covered = signedBytes(document, update, *ranges);
  if (covered.size() != ranges->total - (ranges->gapEnd - ranges->gapStart)) __builtin_trap();
  if (covered.compare(0, base, document) != 0) __builtin_trap();
  return 0;
}
