// The find pane's developer run's steps, read from the command line: every step is read without a
// fault, and a repeat is never below one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/search/SearchRunSpec.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto steps = SearchRunSpec::read(text);
  if (!steps) return 0;
  std::vector<Json> lines;
  for (const auto& object : *steps) {
    auto step = SearchRunSpec::step(object);
    if (step.repeat < 1) std::abort();
    SearchRunSpec::PaneState pane;
    pane.query = step.query;
    pane.set = step.set;
    pane.hits = {object};
    lines.push_back(SearchRunSpec::report(pane, object));
  }
  (void)SearchRunSpec::exitStatus(lines);
  return 0;
}
