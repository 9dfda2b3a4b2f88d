// A stored text index's head (a file in a shared folder that anyone may have written) and a
// "searchIndex" message from the engine: the stamp read back must be one a drawing could have, and an
// index kept from a message must be text the file can splice in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

#include "core/search/TextIndex.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto stamp = TextIndex::storedStamp(text)) {
    const auto colon = stamp->rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == stamp->size()) std::abort();
    if (stamp->find_first_not_of("0123456789.:") != std::string::npos) std::abort();
    // The file written with that stamp gives it back.
    if (TextIndex::storedStamp(TextIndex::fileText("a.pdf", *stamp, "w", "{}")) != stamp) std::abort();
  }
  if (auto message = json::parse(text)) {
    const std::map<std::string, std::string> sent{{"/set/a.pdf", "1.000:4"}};
    if (auto kept = TextIndex::acceptMessage(*message, sent);
        kept && !json::nestedDeeperThan(kept->index, json::kMaxDepth - 1)) {
      if (!json::parse(TextIndex::fileText("a.pdf", kept->stamp, "w", kept->index))) std::abort();
    }
  }
  return 0;
}
