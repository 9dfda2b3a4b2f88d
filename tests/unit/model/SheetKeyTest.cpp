#include <gtest/gtest.h>

#include "core/document/SheetKey.hpp"

namespace quova {
namespace {

TEST(SheetKey, PairsIssuesOfTheSameDrawing) {
  struct Case {
    const char* file;
    const char* key;
  } cases[] = {
      {"/sets/A-101_Rev3.pdf", "a-101"},
      {"a-101.pdf", "a-101"},
      {"Plan r12b.pdf", "plan"},
      {"Floor2.pdf", "floo"},  // a final "r" and digits read as a revision mark
      {"A-101 Revision 4b.pdf", "a-101"},
      {"S-200 - REV-07.PDF", "s-200"},
      {"_M-301_.pdf", "m-301"},
      {"Level 2 Plan.pdf", "level 2 plan"},
      {"A-101 rev3 copy.pdf", "a-101 rev3 copy"},  // the mark must end the name
      {"ÉTAGE Rev2.pdf", "étage"},
      {"Detail.v2.pdf", "detail.v2"},
  };
  for (const auto& c : cases) EXPECT_EQ(sheetKey(c.file), c.key) << c.file;
}

}  // namespace
}  // namespace quova
