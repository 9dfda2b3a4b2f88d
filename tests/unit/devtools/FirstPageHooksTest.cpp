// Which first-page hook a window runs for its launch arguments, and the chain of the other hooks.
#include <gtest/gtest.h>

#include "core/devtools/FirstPageHooks.hpp"

namespace quova {
namespace {

using FirstPageHooks::Hook;
using FirstPageHooks::Pick;
using Args = std::vector<std::string>;

// One row of the pick table. The label becomes the last part of the generated test's name, so it
// must be unique and hold only characters GoogleTest accepts there.
struct PickCase {
  std::string label;
  Args args;
  std::optional<Pick> pick;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PickCase; without it a failing row would be printed as raw bytes.
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.label; }

class FirstPagePick : public testing::TestWithParam<PickCase> {};

TEST_P(FirstPagePick, FirstPresentFlagInTableOrder) {
  EXPECT_EQ(FirstPageHooks::pick(LaunchArgs(GetParam().args)), GetParam().pick);
}

// The order of the hook table decides, not the order on the command line: --selftest before
// --bench still picks Bench. A flag that needs a value is passed over when it comes last, so
// {"plan.pdf", "--selftest", "--slip"} falls through to Selftest. The value is taken unread, even
// if it looks like another flag, as "--bench2" does behind --compare.
INSTANTIATE_TEST_SUITE_P(
    Table, FirstPagePick,
    testing::Values(
        PickCase{"noFlags", {"plan.pdf"}, std::nullopt},
        PickCase{"benchBeforeSelftest", {"--selftest", "--bench", "plan.pdf"}, Pick{Hook::Bench, "--bench", {}}},
        PickCase{"slipWithFile", {"plan.pdf", "--slip", "new.pdf"}, Pick{Hook::Slip, "--slip", "new.pdf"}},
        PickCase{"slipLastFallsThrough", {"plan.pdf", "--selftest", "--slip"}, Pick{Hook::Selftest, "--selftest", {}}},
        PickCase{"slipLastAlone", {"plan.pdf", "--slip"}, std::nullopt},
        PickCase{"labelsTakeAnyText", {"--labels", "not json", "plan.pdf"}, Pick{Hook::Labels, "--labels", "not json"}},
        PickCase{"outlineBeforePageops", {"--pageops", "ops.json", "--outline"}, Pick{Hook::Outline, "--outline", {}}},
        PickCase{"pageopsWithSpec", {"plan.pdf", "--pageops", "ops.json"}, Pick{Hook::PageOps, "--pageops", "ops.json"}},
        PickCase{"pageopsLastThenLegend", {"--legend", "plan.pdf", "--pageops"}, Pick{Hook::Legend, "--legend", {}}},
        PickCase{"revisionCloud", {"--revcloud", "--stamp", "Approved"}, Pick{Hook::RevisionCloud, "--revcloud", {}}},
        PickCase{"stamp", {"plan.pdf", "--stamp", "Approved"}, Pick{Hook::Stamp, "--stamp", "Approved"}},
        PickCase{"compareTakesTheNextArgument", {"--compare", "--bench2"}, Pick{Hook::Compare, "--compare", "--bench2"}},
        PickCase{"flagMustMatchExactly", {"--benchmark", "--Outline", "plan.pdf"}, std::nullopt}),
    [](const auto& info) { return info.param.label; });

TEST(FirstPageHooks, SelftestSendsItsThreeSwitches) {
  struct Case {
    Args args;
    std::string call;
  };
  // The three booleans stand for --measure, --columns and --flatten in that order, wherever the
  // flags appear among the arguments.
  for (const auto& c : std::vector<Case>{
           {{"--selftest"}, "window.quova.selftest(false, false, false)"},
           {{"--selftest", "--columns"}, "window.quova.selftest(false, true, false)"},
           {{"--measure", "--selftest", "--flatten"}, "window.quova.selftest(true, false, true)"}})
    EXPECT_EQ(FirstPageHooks::selftestCall(LaunchArgs(c.args)), c.call);
}

TEST(FirstPageHooks, LabelsMapIsADictionaryOrEmpty) {
  EXPECT_EQ(FirstPageHooks::labelsMap(R"({"0":"A-101","3":"A-104"})"), (Json{{"0", "A-101"}, {"3", "A-104"}}));
  // Broken text and valid JSON of another kind, such as an array, a number or null, both end as an
  // empty map and not as an error.
  for (const char* text : {"", "not json", "[\"A-101\"]", "\"A-101\"", "42", "null", "{\"0\":"})
    EXPECT_EQ(FirstPageHooks::labelsMap(text), Json::object()) << text;
}

TEST(FirstPageHooks, LabelsNestedTooDeepAreRefusedWithTheReason) {
  const std::string deep = "{\"0\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  auto map = FirstPageHooks::labelsMap(deep);
  // Stops the test here if a map came back, because error() may be read only when there is no
  // value.
  ASSERT_FALSE(map);
  EXPECT_EQ(map.error(), "The JSON is nested more than 256 levels deep.");
  // Deep and broken as well: still refused for its depth, not read as an empty map.
  EXPECT_FALSE(FirstPageHooks::labelsMap(std::string(300, '[')));
}

TEST(FirstPageHooks, ChainStopsAtTheFirstHookThatRan) {
  std::vector<std::string> asked;
  auto seam = [&asked](std::string_view name, bool ran) {
    return [&asked, name, ran] {
      asked.emplace_back(name);
      return ran;
    };
  };
  FirstPageHooks::Chain chain(FirstPageHooks::chainOrder());
  chain.add("Doc.runFormDevFlags", seam("forms", false));
  chain.add("Doc.runLinkDevFlags", seam("links", true));
  chain.add("Corpus.pageShown", seam("corpus", true));

  bool benched = false;
  // "forms" is asked and declines, "links" runs and ends the chain, so "corpus" is never asked.
  // The run also sets benched.
  EXPECT_EQ(FirstPageHooks::runChain(benched, chain), "Doc.runLinkDevFlags");
  EXPECT_TRUE(benched);
  EXPECT_EQ(asked, (std::vector<std::string>{"forms", "links"}));

  asked.clear();
  // With benched already set, no hook is asked at all.
  EXPECT_EQ(FirstPageHooks::runChain(benched, chain), std::nullopt);
  EXPECT_TRUE(asked.empty());

  FirstPageHooks::Chain none(FirstPageHooks::chainOrder());
  // Added in the opposite order on purpose: the calls below come out as forms, then dxf, because
  // chainOrder() ranks the hooks and not the order of add().
  none.add("Doc.runDxfDevFlag", seam("dxf", false));
  none.add("Doc.runFormDevFlags", seam("forms", false));
  benched = false;
  EXPECT_EQ(FirstPageHooks::runChain(benched, none), std::nullopt);
  // The flag stays clear when every hook declined; only a hook that ran sets it.
  EXPECT_FALSE(benched);
  EXPECT_EQ(asked, (std::vector<std::string>{"forms", "dxf"}));
}

}  // namespace
}  // namespace quova
