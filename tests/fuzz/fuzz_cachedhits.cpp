// A sheet of a text index as the cache of indexes hands it back (its text and runs come from a file in
// a shared folder or from the engine's page): the runs are read or refused, and every hit found in it
// has a snippet of UTF-8 with its match inside it and a box of four numbers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/foundation/Utf8.hpp"
#include "core/search/CachedHits.hpp"

using namespace quova;

namespace {
// The snippet's length in UTF-16 units.
std::size_t fuzzUtf16Length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;
  }
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed || !parsed->is_object()) return 0;
  CachedHits::Sheet sheet;
  sheet.text = json::str(*parsed, "text").value_or("");
  sheet.label = json::str(*parsed, "label").value_or("");
  sheet.page = json::integer(*parsed, "page").value_or(0);
  if (const Json* runs = json::member(*parsed, "runs"); runs && !CachedHits::readRuns(*runs, sheet.runs)) return 0;
  for (const auto& [query, options] : {std::pair{"do", Json::object()}, std::pair{"DOOR", Json{{"wholeWord", true}}},
                                       std::pair{"a", Json{{"matchCase", true}}}}) {
    Json hits = Json::array();
    CachedHits::append(hits, sheet, query, options);
    for (const auto& hit : hits) {
      const std::string snippet = hit["snippet"].get<std::string>();
      if (!utf8::valid(snippet)) std::abort();
      const auto from = hit["match"][0].get<std::size_t>(), to = hit["match"][1].get<std::size_t>();
      if (from >= to || to > fuzzUtf16Length(snippet)) std::abort();
      if (const Json* rect = json::member(hit, "rect"); rect && (!rect->is_array() || rect->size() != 4)) std::abort();
    }
  }
  return 0;
}
