// The "Range" header of a document read, against a file size: whatever the header, the answer stays
// inside the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/document/ByteRange.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::int64_t fileSize = 0;
  std::memcpy(&fileSize, data, sizeof fileSize);
  if (fileSize < 0) fileSize = -(fileSize + 1);
  const std::string_view header(reinterpret_cast<const char*>(data + 8), size - 8);
  for (auto given : {std::optional<std::string_view>(header), std::optional<std::string_view>()}) {
    const ByteRange r = ByteRange::parse(given, fileSize);
    if (r.size != fileSize) __builtin_trap();
    if (r.status == 206 && (r.start < 0 || r.length < 1 || r.start > fileSize - r.length)) __builtin_trap();
    if (r.status == 200 && (r.start != 0 || r.length != fileSize)) __builtin_trap();
    if (r.status != 200 && r.status != 206 && r.status != 416) __builtin_trap();
    (void)r.contentRange();
  }
  return 0;
}
