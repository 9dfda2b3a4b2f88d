/*
 * Checks the helpers that derive values from single page and markup records: the count key, the
 * page shape, the sheet rows and the geometry. They are called directly on Json, and many cases
 * give a field of the wrong type or leave it out, where a default has to take its place.
 */
#include <gtest/gtest.h>

#include "core/document/ModelRecords.hpp"

namespace quova {
namespace {

// The middle part tells whether the record is listed. A page or group of the wrong type is read as
// if missing, so "3" gives sheet 0 and 4 gives no group.
TEST(ModelRecords, CountKeyJoinsPageListingAndGroup) {
  EXPECT_EQ(ModelRecords::countKey({{"page", 2}, {"group", "g1"}}), "2|true|g1");
  EXPECT_EQ(ModelRecords::countKey({{"type", "unknown"}}), "0|false|");
  EXPECT_EQ(ModelRecords::countKey({{"page", "3"}, {"group", 4}}), "0|true|");
}

// A quarter turn either way swaps the sides: 1000 by 500 is 2.0 upright and 0.5 at 90 or -270. A
// missing or zero height gives 1.5, and a rotation given as text is ignored.
TEST(ModelRecords, PageAspectFollowsRotation) {
  struct Case {
    Json page;
    double aspect;
  } cases[] = {
      {{{"width", 1000}, {"height", 500}}, 2.0},
      {{{"width", 1000}, {"height", 500}, {"rotate", 90}}, 0.5},
      {{{"width", 1000}, {"height", 500}, {"rotate", 180}}, 2.0},
      {{{"width", 1000}, {"height", 500}, {"rotate", -270}}, 0.5},
      {{{"width", 1000}, {"height", 0}}, 1.5},
      {{{"width", 1000}}, 1.5},
      {{{"width", 1000}, {"height", 500}, {"rotate", "90"}}, 2.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ModelRecords::pageAspect(c.page), c.aspect) << c.page.dump();
}

TEST(ModelRecords, SheetRowsDefaultTheLabelAndIgnoreTheSheetNumberWhenCompared) {
  std::vector<Json> pages = {{{"label", "A-1"}, {"title", "Plan"}, {"scaleName", "1:100"}, {"sheet", "A1"}},
                             Json::object(), Json::object(), {{"label", 7}}};
  // Counts are keyed by the zero-based page index, while default labels count from 1: the entry
  // for 3 goes to the row "Sheet 4". Pages without an entry get 0.
  auto rows = ModelRecords::sheetRows(pages, {{0, 4}, {3, 1}});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], (SheetRow{0, "A-1", 4, "1:100", "Plan", "A1"}));
  EXPECT_EQ(rows[1], (SheetRow{1, "Sheet 2", 0, "", "", std::nullopt}));
  EXPECT_EQ(rows[3].label, "Sheet 4");
  EXPECT_EQ(rows[3].count, 1);

  auto renumbered = rows;
  // A new sheet number alone leaves the rows the same, whereas another count or number of rows
  // does not.
  renumbered[0].sheet = "A-001";
  EXPECT_TRUE(ModelRecords::sameRows(rows, renumbered));
  auto recounted = rows;
  recounted[2].count = 1;
  EXPECT_FALSE(ModelRecords::sameRows(rows, recounted));
  EXPECT_FALSE(ModelRecords::sameRows(rows, {rows.begin(), rows.end() - 1}));
}

// An object under geometry wins over the text beside it. Text that parses to something other than
// an object, such as an array, gives an empty object.
TEST(ModelRecords, GeometryIsReadFromTextAndRestoredAsAnObject) {
  Json fromObject = {{"geometry", {{"x", 1}}}, {"geometryText", "{\"x\":2}"}};
  Json fromText = {{"geometryText", "{\"points\":[1,2]}"}};
  Json broken = {{"geometryText", "[1,2]"}};
  EXPECT_EQ(ModelRecords::geometry(fromObject), (Json{{"x", 1}}));
  EXPECT_EQ(ModelRecords::geometry(fromText), (Json{{"points", {1, 2}}}));
  EXPECT_EQ(ModelRecords::geometry(broken), Json::object());
  EXPECT_EQ(ModelRecords::geometry({{"id", "a"}}), Json::object());

  // Restoring works on the record itself: the text becomes the geometry object and its key is
  // removed. Where geometry is already there it is kept and just the text goes.
  ModelRecords::restoreGeometry(fromText);
  EXPECT_EQ(fromText, (Json{{"geometry", {{"points", {1, 2}}}}}));
  ModelRecords::restoreGeometry(fromObject);
  EXPECT_EQ(fromObject, (Json{{"geometry", {{"x", 1}}}}));
  Json plain = {{"geometry", {{"x", 3}}}};
  ModelRecords::restoreGeometry(plain);
  EXPECT_EQ(plain, (Json{{"geometry", {{"x", 3}}}}));
}

}  // namespace
}  // namespace quova
