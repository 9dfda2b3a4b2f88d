// The edit sheet of a Markups List row: what it shows of a markup and the change its Save makes.
#include <gtest/gtest.h>

#include "core/markups/MarkupEditForm.hpp"
#include "tests/unit/markups/RowModels.hpp"

namespace quova {
namespace {

// One column of each type the form treats differently. The formula column refers to Cost by its
// name in brackets.
const std::vector<Json> kColumns = {
    {{"key", "cost"}, {"name", "Cost"}, {"type", "number"}},
    {{"key", "trade"}, {"name", "Trade"}, {"type", "text"}},
    {{"key", "total"}, {"name", "Total"}, {"type", "formula"}, {"formula", "area * [Cost]"}},
};

// The formula's value exists only as text in columnText. It has no entry in columns, and saving
// must not create one.
const Json kDoor = {{"id", "d1"},
                    {"type", "rect"},
                    {"subject", "Door"},
                    {"contents", "Check the swing"},
                    {"columns", {{"cost", 120}, {"trade", "Carpentry"}}},
                    {"columnText", {{"total", "$240.00"}}}};

// The model supplies the column definitions and the markup supplies the values. The stored number
// 120 is shown as text, and the last member of a column is true for the formula alone.
TEST(MarkupEditForm, ShowsTheSubjectCommentsAndEachColumnWithFormulasAsTheirText) {
  auto model = test::sortedBy({kDoor}, "order", kColumns);
  auto form = MarkupEditForm::make(kDoor, model);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->id, "d1");
  EXPECT_EQ(form->message, "Door");
  EXPECT_EQ(form->subject, "Door");
  EXPECT_EQ(form->comments, "Check the swing");
  EXPECT_FALSE(form->locked);
  EXPECT_EQ(form->columns, (std::vector<MarkupEditForm::Column>{{"cost", "Cost:", "120", false},
                                                                {"trade", "Trade:", "Carpentry", false},
                                                                {"total", "Total:", "$240.00", true}}));
}

// Unlike a row of the list, the form does not fall back to the type: a rect without a subject is
// titled Markup. The subject field stays empty, so that title is not saved by accident.
TEST(MarkupEditForm, AMarkupWithoutSubjectIsTitledMarkupAndOneWithoutIdHasNoForm) {
  const Json plain = {{"id", "p"}, {"type", "rect"}, {"locked", true}};
  auto model = test::sortedBy({plain}, "order");
  auto form = MarkupEditForm::make(plain, model);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->message, "Markup");
  EXPECT_EQ(form->subject, "");
  EXPECT_TRUE(form->locked);
  EXPECT_TRUE(form->columns.empty());
  // Without an id there would be nothing to find the markup by when saving.
  EXPECT_FALSE(MarkupEditForm::make({{"type", "rect"}}, model));
}

// The form remembers the text it showed for each column, and apply compares the typed text with
// it. Only a difference is written, as text: "120" leaves the number 120 in place, while "95.5"
// replaces it. Emptying a field stores an empty text and keeps the key.
TEST(MarkupEditForm, SaveWritesTheTextsAndOnlyTheColumnsThatWereChanged) {
  auto model = test::sortedBy({kDoor}, "order", kColumns);
  auto form = *MarkupEditForm::make(kDoor, model);
  struct Case {
    std::map<std::string, std::string> typed;
    Json columns;
  } cases[] = {
      // Left as shown: the stored number stays a number.
      {{{"cost", "120"}, {"trade", "Carpentry"}}, {{"cost", 120}, {"trade", "Carpentry"}}},
      {{{"cost", "95.5"}, {"trade", "Carpentry"}}, {{"cost", "95.5"}, {"trade", "Carpentry"}}},
      {{{"cost", "120"}, {"trade", ""}}, {{"cost", 120}, {"trade", ""}}},
      // A formula column and a key the form does not hold are never written.
      {{{"total", "1"}, {"other", "x"}}, {{"cost", 120}, {"trade", "Carpentry"}}},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh copy, as apply changes the record in place.
    Json record = kDoor;
    MarkupEditForm::apply(record, form, {"Door 2", "Swing out\nto the hall", c.typed});
    EXPECT_EQ(record["subject"], "Door 2");
    EXPECT_EQ(record["contents"], "Swing out\nto the hall");
    EXPECT_EQ(record["columns"], c.columns) << Json(c.typed).dump();
  }
  // A markup without columns gets them when one is typed.
  Json bare = {{"id", "d1"}, {"columns", "not a dictionary"}};
  // A columns value that is not an object is replaced by one. The empty subject is written as
  // well, so clearing the field really clears it.
  MarkupEditForm::apply(bare, form, {"", "", {{"trade", "Glazing"}}});
  EXPECT_EQ(bare["columns"], Json({{"trade", "Glazing"}}));
  EXPECT_EQ(bare["subject"], "");
}

}  // namespace
}  // namespace quova
