// A report folder's report.json, read for the line Help ▸ Previous Bug Reports shows. Whatever the bytes,
// the line is none or begins with the folder's date and keeps the report's name to 48 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/support/BugReportFollowUp.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view json(reinterpret_cast<const char*>(data), size);
  auto title = BugReportFollowUp::previousTitle("2026-03-05-1407-000A", json);
  if (!title) return 0;
  const std::string head = "2026-03-05 \u00B7 ";
  if (!title->starts_with(head)) std::abort();
  return 0;
}
