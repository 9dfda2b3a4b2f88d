// The Filter menu's rules over the applied view: toggling entries, the choices offered, This Sheet,
// the count of filters that are on, and clearing.
#include <gtest/gtest.h>

#include "core/markups/ListFilter.hpp"

namespace quova {
namespace {

using Texts = std::vector<std::string>;

// The tests call ListFilter's functions with lists of entries or a view object and compare what
// they return. Entries are matched without regard to case and outer spaces. For statuses, an extra
// rule makes an empty value the same as "None", both when toggling and when the choices are
// gathered.
TEST(ListFilter, TogglingRemovesEveryEntryOfTheKeyOrAppendsTheTrimmedValue) {
  struct Case {
    Texts entries;
    std::string value;
    bool statusRule;
    Texts expected;
  };
  // With the rule, an empty value removes "None"; without it, the two differ and "" is added. All
  // matching entries go at once, so "open" takes out both "Open" and "OPEN".
  const std::vector<Case> cases = {
      {{"Accepted"}, " accepted ", true, {}},
      {{}, " Rejected ", true, {"Rejected"}},
      {{"None"}, "", true, {}},
      {{"Open", "x", "OPEN"}, "open", false, {"x"}},
      {{"None"}, "", false, {"None", ""}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListFilter::toggled(c.entries, c.value, c.statusRule), c.expected) << "'" << c.value << "'";
  EXPECT_TRUE(ListFilter::has({"None"}, "  NONE", true));
  // The whole entry has to match, not just its beginning.
  EXPECT_FALSE(ListFilter::has({"Open"}, "Opened", false));
}

TEST(ListFilter, ChoicesKeepTheStandardStatusesFirstAndOrderAuthorsAsFileNames) {
  EXPECT_EQ(ListFilter::statusChoices({"None", "Accepted"}, {"", "accepted", "Review"}),
            (Texts{"None", "Accepted", "Review"}));
  // The first spelling met is kept, trimmed: " bob" wins over the later "Bob". Item 2 comes before
  // Item 10 because numbers are compared by value.
  EXPECT_EQ(ListFilter::authorChoices({" bob", "Alice", "alice", " ", "Bob", "Item 10", "Item 2"}),
            (Texts{"Alice", "bob", "Item 2", "Item 10"}));
  EXPECT_TRUE(ListFilter::authorChoices({"", "  "}).empty());
}

TEST(ListFilter, ThisSheetSwitchesToTheCurrentSheetAloneOrOff) {
  EXPECT_EQ(ListFilter::thisSheet({"A-101"}, "a-101"), Texts{});
  // With other sheets chosen as well, the command narrows to the current one. It switches off only
  // when that sheet stands alone.
  EXPECT_EQ(ListFilter::thisSheet({"A-101", "A-102"}, "A-101"), Texts{"A-101"});
  EXPECT_EQ(ListFilter::thisSheet({}, "A-102"), Texts{"A-102"});
}

TEST(ListFilter, CountAndClearing) {
  const Json view = {{"statuses", Json::array({"Open"})}, {"authors", Json::array()}, {"measurementsOnly", true}};
  // One for the statuses, one for measurementsOnly and one for the flag. The empty author list
  // adds nothing.
  EXPECT_EQ(ListFilter::count(view, true), 3);
  EXPECT_EQ(ListFilter::count(view, false), 2);
  EXPECT_EQ(ListFilter::count(Json::object(), false), 0);
  // Values of the wrong type, a text for a list or for a boolean, count as off.
  EXPECT_EQ(ListFilter::count({{"sheets", "A-101"}, {"measurementsOnly", "yes"}}, false), 0);
  const Json cleared = ListFilter::cleared({{"name", "v"}, {"sort", "author"}, {"statuses", Json::array({"Open"})},
                                            {"sheets", Json::array({"2"})}, {"measurementsOnly", true}});
  // Name and sort stay. The authors list is written even though the view had none, so a cleared
  // view has all four filter keys.
  EXPECT_EQ(cleared, (Json{{"name", "v"}, {"sort", "author"}, {"statuses", Json::array()}, {"authors", Json::array()},
                           {"sheets", Json::array()}, {"measurementsOnly", false}}));
  EXPECT_EQ(ListFilter::count(cleared, false), 0);
}

}  // namespace
}  // namespace quova
