#include "core/web/EngineHeapOptions.hpp"

namespace quova::EngineHeapOptions {

namespace {
// A heap grows by 1 + heapGrowthMaxIncrease × e^(−steepness × heap / RAM) of what it holds alive after a
// collection (on machines with less memory than JavaScriptCore's threshold for that rule, by twice while
// the heap is small). With an increase of 1 a heap grows to at most twice its live size, as it would on a
// smaller machine, and less as it grows against the machine's memory: the machine's memory is still
// what bounds the heap, nothing pretends it is smaller.
const Variable engineHeapVariables[] = {
    {"JSC_heapGrowthMaxIncrease", "1"},
};
}  // namespace

std::vector<Variable> forWebProcesses(const std::function<bool(std::string_view)>& isSet) {
  std::vector<Variable> given;
  for (const auto& variable : engineHeapVariables)
    if (!isSet(variable.name)) given.push_back(variable);
  return given;
}

}  // namespace quova::EngineHeapOptions
