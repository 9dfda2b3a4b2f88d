// The profile file's reader: any bytes are read or refused with a sentence; a profile that is read is
// written again, and that file reads back to the same value. The look-ups every profile goes through
// (tools, shortcuts, columns) take whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/profiles/ProfileFile.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto profile = ProfileFile::read(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.quova-profile.json");
  if (!profile) {
    if (profile.error().message.empty()) std::abort();
    return 0;
  }
  (void)ProfileFile::tools(*profile);
  (void)ProfileFile::shortcutMap(*profile);
  (void)ProfileFile::hasShortcuts(*profile);
  if (auto columns = ProfileFile::objects(*profile, "columns")) {
    auto merged = ProfileFile::mergedColumns({}, *columns);
    if (merged.size() > columns->size()) std::abort();
    if (ProfileFile::mergedColumns(merged, *columns).size() != merged.size()) std::abort();
  }
  // Numbers past a double's range are read as infinities, which have no JSON form: such a profile
  // cannot be written, and says so.
  auto text = ProfileFile::data(*profile);
  if (!text) {
    if (!ProfileFile::canonical(*profile).empty()) std::abort();
    return 0;
  }
  auto again = ProfileFile::read(*text, "again.quova-profile.json");
  if (!again || ProfileFile::canonical(*again) != ProfileFile::canonical(*profile)) std::abort();
  return 0;
}
