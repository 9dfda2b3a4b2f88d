/*
 * Checks which JavaScriptCore variables are handed to web processes, given those the user has set.
 * The list for a user who sets nothing is the reference, and the other cases expect it less the
 * user's own names.
 */
#include "core/web/EngineHeapOptions.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quova {
namespace {

using EngineHeapOptions::Variable;
using Names = std::set<std::string, std::less<>>;

// The callback looks up a string_view directly, which the set allows because its comparator is
// std::less<>.
std::vector<Variable> givenFor(const Names& userSets) {
  return EngineHeapOptions::forWebProcesses([&](std::string_view name) { return userSets.contains(name); });
}

TEST(EngineHeapOptions, EachVariableTheUserSetsStandsAndTheOthersAreGiven) {
  const std::vector<Variable> all = givenFor({});
  // An empty list would let the loops below pass without checking anything.
  ASSERT_FALSE(all.empty());
  Names ours;
  for (const auto& v : all) {
    EXPECT_TRUE(v.name.starts_with("JSC_")) << v.name;  // the only variables JavaScriptCore reads options from
    EXPECT_NE(v.name, "JSC_forceRAMSize");              // the machine's memory still bounds the heaps
    EXPECT_FALSE(v.value.empty()) << v.name;
    ours.insert(v.name);
  }
  struct Case {
    const char* what;
    Names userSets;
    std::vector<Variable> given;
  };
  std::vector<Case> cases = {
      {"other JavaScriptCore options of the user's", {"JSC_dumpOptions", "JSC_useJIT"}, all},
      {"names that only look alike", {"JSC_heapGrowth", "jsc_heapGrowthMaxIncrease", "QUOVA_JSC"}, all},
      {"the user sets every one", ours, {}},
  };
  // Builds one case per variable from the reference list, so a new variable is covered without an
  // edit here. Vectors are compared, so the order must hold too.
  for (const auto& v : all) {
    std::vector<Variable> others;
    for (const auto& o : all)
      if (o.name != v.name) others.push_back(o);
    cases.push_back({"the user sets one", {v.name}, others});
  }
  for (const auto& c : cases) EXPECT_EQ(givenFor(c.userSets), c.given) << c.what;
}

}  // namespace
}  // namespace quova
