// The set's index read back from a set folder (shared, copied, edited by hand): each entry kept is an
// object under its own text "path", and a count is used only when it is an integer whose stamp matches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/sets/SetIndex.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto entries = SetIndex::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& [path, entry] : entries) {
    if (!entry.is_object() || json::str(entry, "path") != path) std::abort();
    FileStamp stamp{json::num(entry, "mtime").value_or(0), json::integer(entry, "size").value_or(0)};
    auto count = SetIndex::freshCount(entry, stamp);
    if (count && !entry["markups"].is_number_integer()) std::abort();
  }
  return 0;
}
