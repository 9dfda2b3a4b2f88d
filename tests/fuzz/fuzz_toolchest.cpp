// The Tool Chest file's reader: any bytes are read or refused with a sentence; entries that are read
// are written again and that file reads back to the same text.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/chest/ToolChestFile.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::chrono::system_clock::time_point at(std::chrono::seconds(1772600767));
  auto tools = ToolChestFile::decode(std::string_view(reinterpret_cast<const char*>(data), size), "chest.json");
  if (!tools) {
    if (tools.error().message.empty()) std::abort();
    return 0;
  }
  // Numbers past a double's range are read as infinities and written as null, so the comparison is of
  // the second writing with the first.
  auto text = ToolChestFile::encode(*tools, at, "chest.json");
  if (!text) std::abort();
  auto again = ToolChestFile::decode(*text, "chest.json");
  if (!again) std::abort();
  auto second = ToolChestFile::encode(*again, at, "chest.json");
  if (!second || *second != *text) std::abort();
  return 0;
}
