/*
 * Checks which markup records the list shows and how grouped records fold into one row. Both parts
 * call MarkupFilter directly on hand-built Json records, with no mirror or engine.
 */
#include <gtest/gtest.h>

#include "core/document/MarkupFilter.hpp"

namespace quova {
namespace {

// The subject matters only when the type is exactly "unknown"; a missing or non-string subject
// then counts as blank.
TEST(MarkupFilter, OnlyUnknownRecordsWithABlankSubjectAreLeftOut) {
  struct Case {
    Json record;
    bool listed;
  } cases[] = {
      {{{"type", "cloud"}}, true},
      {Json::object(), true},
      {{{"type", 3}}, true},
      {{{"type", "unknown"}}, false},
      {{{"type", "unknown"}, {"subject", ""}}, false},
      {{{"type", "unknown"}, {"subject", " \t"}}, false},
      {{{"type", "unknown"}, {"subject", " \t\n"}}, true},  // a line break is not trimmed
      {{{"type", "unknown"}, {"subject", "\u00a0\u3000"}}, false},
      {{{"type", "unknown"}, {"subject", 5}}, false},
      {{{"type", "unknown"}, {"subject", " Note "}}, true},
      {{{"type", "Unknown"}}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkupFilter::isListed(c.record), c.listed) << c.record.dump();
}

// A head is a record whose id equals its own group. m1 comes before its head g, yet it lands under
// g and the row stays at the head's place.
TEST(MarkupFilter, GroupMembersFoldIntoTheirHeadsRow) {
  std::vector<Json> records = {
      {{"id", "a"}},
      {{"id", "m1"}, {"group", "g"}},
      {{"id", "g"}, {"group", "g"}},
      {{"id", "m2"}, {"group", "g"}},
      {{"id", "o"}, {"group", "nohead"}},  // its head is not among the records
      {{"id", "n"}, {"group", "a"}},       // "a" is not a head: its own group is not its id
  };
  auto collapsed = MarkupFilter::collapseGroups(records);
  std::vector<std::string> rows;
  for (auto& r : collapsed.rows) rows.push_back(r["id"]);
  EXPECT_EQ(rows, (std::vector<std::string>{"a", "g", "o", "n"}));
  // The size is checked first because operator[] on a map would add a missing key.
  ASSERT_EQ(collapsed.members.size(), 1u);
  ASSERT_EQ(collapsed.members["g"].size(), 2u);
  EXPECT_EQ(collapsed.members["g"][0]["id"], "m1");
  EXPECT_EQ(collapsed.members["g"][1]["id"], "m2");
}

}  // namespace
}  // namespace quova
