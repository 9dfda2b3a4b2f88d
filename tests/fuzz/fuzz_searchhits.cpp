// A search's answer from the engine (whose snippets come from the drawings' text): the hits are ordered
// and listed in rows, and each hit's cell finds its bold part, which must lie on character boundaries
// inside its snippet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/search/SearchHits.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto answer = json::parse(text);
  if (!answer || !answer->is_object()) return 0;
  std::vector<Json> hits;
  if (const Json* list = json::array(*answer, "hits"))
    for (const auto& h : *list)
      if (h.is_object()) hits.push_back(h);
  hits = SearchHits::bySheet(std::move(hits));
  const auto rows = SearchHits::rows(hits, json::boolean(*answer, "set").value_or(false), json::str(*answer, "open"));
  std::size_t hitRows = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].type != SearchHits::Row::Type::hit) continue;
    if (rows[r].hit >= hits.size()) std::abort();
    ++hitRows;
    (void)SearchHits::headerTitle(rows[r]);
  }
  if (hitRows != hits.size()) std::abort();
  SearchHits::StatusInput in;
  in.query = json::str(*answer, "query").value_or("");
  (void)SearchHits::statusText(in, hits);
  for (const auto& hit : hits) {
    const auto face = SearchHits::hitFace(hit);
    if (!face.bold) continue;
    const auto [from, to] = *face.bold;
    if (from > to || to > face.snippet.size()) std::abort();
    // A boundary never falls inside a character of several bytes.
    for (auto at : {from, to})
      if (at < face.snippet.size() && (static_cast<unsigned char>(face.snippet[at]) & 0xC0) == 0x80) std::abort();
  }
  return 0;
}
