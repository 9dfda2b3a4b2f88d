// The engine's full model read as the model-delta self-test compares it with the mirror: a model
// compared with its own markups always agrees, and the lists it reports stay within their bounds. The
// same bytes are read as a /proc status file by the bench's memory reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/devtools/ModelDeltaReport.hpp"
#include "core/devtools/PerfBench.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)PerfBench::statusKB(text, "VmRSS");
  (void)PerfBench::statusKB(text, "Pss");
  std::vector<Json> markups;
  if (auto model = json::parse(text))
    if (const Json* list = json::array(*model, "markups"))
      for (const auto& m : *list) markups.push_back(m);
  const auto c = ModelDeltaReport::compare(markups, text);
  if (!c.same || !c.keys["mismatched"].empty()) std::abort();
  if (c.keys["differing"].size() > 8) std::abort();
  (void)ModelDeltaReport::penPoints(markups);
  (void)ModelDeltaReport::compare({}, text);
  return 0;
}
