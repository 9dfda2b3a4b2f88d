// The rows a drag carries into the Combine Files list (texts from the drag's data) and the engine's
// answer for a reduced file: whatever the text, a reorder keeps every file exactly once, and a file's
// lines always start with its "[reduce] <name>: " line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/doctools/CombineList.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      rows.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  const CombineList::Files files{"/a.pdf", "/b.pdf", "/c.pdf", "/d.pdf", "/e.pdf"};
  for (std::size_t drop = 0; drop <= files.size() + 1; ++drop) {
    auto moved = CombineList::reorder(files, rows, drop);
    if (moved.size() != files.size()) std::abort();
    std::sort(moved.begin(), moved.end());
    if (moved != files) std::abort();
  }
  const Json answer = Json::parse(text, nullptr, false);
  for (bool report : {false, true}) {
    const auto lines = CombineList::reduceLines("x.pdf", answer.is_discarded() ? Json() : answer, std::nullopt, report);
    if (lines.lines.empty() || !lines.lines.front().starts_with("[reduce] x.pdf: ")) std::abort();
  }
  return 0;
}
