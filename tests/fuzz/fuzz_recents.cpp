// The recents file: decoded all or nothing; a list that decodes is written again and must read back as
// the same list (its instants are whole seconds already), with no null in the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/welcome/RecentsList.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto list = RecentsList::decode(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!list) return 0;
  (void)RecentsList::sorted(*list);
  (void)RecentsList::trimmed(*list);
  for (const auto& item : *list) (void)RecentsList::thumbnailTargets(*list, item.path);
  auto text = RecentsList::encode(*list);
  if (!text) return 0;
  auto again = RecentsList::decode(*text);
  if (!again || *again != *list) std::abort();
  return 0;
}
