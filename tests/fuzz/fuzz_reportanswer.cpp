// The report server's answer to an upload, read for its reference. Whatever the bytes, the reference is
// empty or 1 to 64 printable ASCII characters, the only kind that is shown in an alert and kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/support/BugReportSend.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view answer(reinterpret_cast<const char*>(data), size);
  const std::string reference = BugReport::serverReference(answer);
  if (reference.size() > BugReport::kReferenceChars) std::abort();
  for (unsigned char c : reference)
    if (c < 0x20 || c >= 0x7F) std::abort();
  return 0;
}
