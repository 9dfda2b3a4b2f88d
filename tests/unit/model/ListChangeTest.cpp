/*
 * Checks what ListChange derives from its fields and how one change set folds into another. The
 * make helper builds a set from literal edits, insertions and removals, and each merge case folds
 * a later set into an earlier one and compares the outcome with the expected set.
 */
#include <gtest/gtest.h>

#include "core/document/ListChange.hpp"

namespace quova {
namespace {

ListChange make(std::unordered_map<std::string, std::size_t> edited,
                std::unordered_map<std::string, std::size_t> inserted, std::unordered_set<std::string> removed,
                bool all = false) {
  ListChange c;
  c.all = all;
  c.edited = std::move(edited);
  c.inserted = std::move(inserted);
  c.removed = std::move(removed);
  return c;
}

TEST(ListChange, DerivedValues) {
  EXPECT_TRUE(ListChange().isEmpty());
  EXPECT_FALSE(ListChange().structural());
  EXPECT_FALSE(ListChange::everything().isEmpty());
  // A change of everything is not empty, yet not structural either; a recorded insertion or
  // removal is what makes a set structural.
  EXPECT_FALSE(ListChange::everything().structural());
  EXPECT_FALSE(make({{"a", 1}}, {}, {}).structural());
  EXPECT_TRUE(make({}, {{"a", 1}}, {}).structural());
  EXPECT_TRUE(make({}, {}, {"a"}).structural());
}

TEST(ListChange, MergeFoldsALaterChangeIntoAnEarlierOne) {
  struct Case {
    const char* name;
    ListChange earlier, later, merged;
  } cases[] = {
      {"insert then remove leaves it removed only", make({}, {{"x", 3}}, {}), make({}, {}, {"x"}),
       make({}, {}, {"x"})},
      {"remove then insert keeps both", make({}, {}, {"x"}), make({}, {{"x", 2}}, {}), make({}, {{"x", 2}}, {"x"})},
      {"edit of an inserted id moves its insertion", make({}, {{"x", 3}}, {}), make({{"x", 5}}, {}, {}),
       make({}, {{"x", 5}}, {})},
      {"insert of an edited id drops the edit", make({{"x", 1}}, {}, {}), make({}, {{"x", 4}}, {}),
       make({}, {{"x", 4}}, {})},
      {"edits accumulate with the later position", make({{"x", 1}, {"y", 2}}, {}, {}), make({{"x", 7}}, {}, {}),
       make({{"x", 7}, {"y", 2}}, {}, {})},
      {"remove drops an edit", make({{"x", 1}}, {}, {}), make({}, {}, {"x"}), make({}, {}, {"x"})},
      {"all is sticky", make({{"x", 1}}, {}, {}, true), ListChange(), make({{"x", 1}}, {}, {}, true)},
      {"all from the later change", ListChange(), ListChange::everything(), ListChange::everything()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The merge alters the object it is called on, hence the copy. Direction matters: with the
    // sets swapped, x in the accumulating case would end at 1 instead of 7.
    ListChange m = c.earlier;
    m.merge(c.later);
    EXPECT_EQ(m, c.merged);
  }
}

}  // namespace
}  // namespace quova
