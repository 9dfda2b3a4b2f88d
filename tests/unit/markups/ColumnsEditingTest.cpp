// The Custom Columns editor's working copy: selection, the form by type, adding and removing, the
// Insert menu, inserting tokens and the definitions it saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/markups/ColumnsEditing.hpp"

namespace quova {
namespace {

// The tests build a ColumnsEditing from a list of definitions and a wanted selection, change it
// through add, select, removeSelected and apply, and compare what defs(), form() or result() gives
// back. def() makes the smallest definition, which is also exactly what add() must append. Edits
// go to the selected column, so a test takes form(), changes fields in it and hands it to apply().
// Whole definitions are compared as Json, so a stray extra key fails the test.
Json def(const std::string& key, const std::string& name, const std::string& type = "text") {
  return {{"key", key}, {"name", name}, {"type", type}};
}

TEST(ColumnsEditing, WithoutColumnsNothingIsSelectedAndPlusAddsCol0) {
  ColumnsEditing e({}, 0);
  EXPECT_FALSE(e.selected());
  EXPECT_TRUE(e.shows("name"));
  EXPECT_TRUE(e.shows("type"));
  EXPECT_FALSE(e.shows("formula"));
  // Without a selected column the form has no target: apply answers false and stores nothing, as
  // the single definition after add() confirms.
  EXPECT_FALSE(e.apply({.name = "x"}));
  e.add();
  ASSERT_EQ(e.defs().size(), 1u);
  EXPECT_EQ(e.defs()[0], def("col0", "Column 1"));
  EXPECT_EQ(e.selected(), 0u);
}

TEST(ColumnsEditing, TheSelectionIsClampedIntoTheList) {
  std::vector<Json> defs{def("a", "A"), def("b", "B")};
  // An index past the end becomes the last one, 9 of two columns giving 1, and a negative one
  // becomes 0.
  EXPECT_EQ(ColumnsEditing(defs, 9).selected(), 1u);
  EXPECT_EQ(ColumnsEditing(defs, -3).selected(), 0u);
}

TEST(ColumnsEditing, PlusTakesTheSmallestFreeKeyAndCountsForTheName) {
  ColumnsEditing e({def("col0", "Column 2"), def("col2", "X")}, 0);
  e.add();
  // Key and name are found separately. col0 and col2 are taken, so the key is col1, while the name
  // counts the columns: two plus the new one gives "Column 3".
  EXPECT_EQ(e.defs()[2], def("col1", "Column 3"));
  EXPECT_EQ(e.selected(), 2u);
}

TEST(ColumnsEditing, RemovingSelectsTheNextOrTheNewLast) {
  ColumnsEditing e({def("a", "A"), def("b", "B"), def("c", "C")}, 2);
  e.removeSelected();
  // Removing the last of three leaves no index 2, so the selection falls back to 1. Removing index
  // 0 below keeps 0, which then holds "b".
  EXPECT_EQ(e.selected(), 1u);
  e.select(0);
  e.removeSelected();
  EXPECT_EQ(e.selected(), 0u);
  EXPECT_EQ(json::str(e.defs()[0], "key"), "b");
  e.removeSelected();
  EXPECT_TRUE(e.defs().empty());
  EXPECT_FALSE(e.selected());
}

TEST(ColumnsEditing, AnEditKeepsOnlyTheKeysOfItsTypeAndOtherKeysPass) {
  Json choice = def("c", "Floor", "choice");
  choice["options"] = {"Tile"};
  choice["bluebeam"] = 7;
  ColumnsEditing e({choice}, 0);
  EXPECT_EQ(e.form().options, "Tile");
  auto form = e.form();
  form.options = "  Tile , ,Carpet,\tVinyl  ,";
  form.name = "\t Floor \u00a0";
  // apply answers false here although name and options change, and true below, where the type
  // changes.
  EXPECT_FALSE(e.apply(form));
  // The options are split at commas and trimmed, tabs included, and empty parts are dropped. The
  // form then shows them joined again with a comma and one space.
  EXPECT_EQ(e.defs()[0]["options"], Json({"Tile", "Carpet", "Vinyl"}));
  EXPECT_EQ(e.defs()[0]["name"], "Floor");
  EXPECT_EQ(e.form().options, "Tile, Carpet, Vinyl");

  form.type = 0;  // Text
  EXPECT_TRUE(e.apply(form));
  // Options belong to the choice type and go with it, but a key the editor has no field for
  // survives the type change.
  EXPECT_FALSE(e.defs()[0].contains("options"));
  EXPECT_EQ(e.defs()[0]["bluebeam"], 7);

  form.type = 1;  // Number keeps the unit still typed
  form.unit = " LF ";
  form.decimals = 3;
  e.apply(form);
  EXPECT_EQ(e.defs()[0]["unit"], "LF");
  // The form's number is not the stored one: 3 is saved as 2, and 0 further down leaves the key
  // out.
  EXPECT_EQ(e.defs()[0]["decimals"], 2);
  EXPECT_TRUE(e.shows("unit"));
  EXPECT_FALSE(e.shows("formula"));

  form.type = 3;  // Formula, kept as typed
  form.formula = " area * 2 ";
  form.decimals = 0;
  e.apply(form);
  EXPECT_EQ(e.defs()[0]["formula"], " area * 2 ");
  EXPECT_FALSE(e.defs()[0].contains("decimals"));
  EXPECT_TRUE(e.shows("check"));
}

TEST(ColumnsEditing, AnUnknownTypeShowsAsTextAndTheFirstEditStoresText) {
  ColumnsEditing e({def("d", "When", "date")}, 0);
  EXPECT_EQ(e.form().type, 0u);
  EXPECT_EQ(e.rowText(0).second, "Text");
  // Handing back the form unchanged is enough to replace the unknown type, because the form
  // already shows type 0.
  e.apply(e.form());
  EXPECT_EQ(e.defs()[0]["type"], "text");
}

TEST(ColumnsEditing, TheInsertMenuOffersVariablesOtherColumnsAndFunctions) {
  ColumnsEditing one({def("a", "A", "formula")}, 0);
  auto items = one.insertItems();
  // Four variables, two separators and five functions. The selected column is not offered to its
  // own formula, so with no other column the separators meet.
  ASSERT_EQ(items.size(), 4u + 2u + 5u);
  EXPECT_EQ(items[1], (std::pair<std::string, std::string>{"area: Area (SF)", "area"}));
  EXPECT_EQ(items[4], (std::pair<std::string, std::string>{}));
  EXPECT_EQ(items[5], (std::pair<std::string, std::string>{}));  // two separators in a row
  EXPECT_EQ(items.back().second, "abs(x)");

  ColumnsEditing two({def("a", "A", "formula"), def("b", "")}, 0);
  // The other column now sits between the separators at index 5. Its empty name still gives a
  // token, "[]".
  EXPECT_EQ(two.insertItems()[5].second, "[]");
}

TEST(ColumnsEditing, InsertingPutsOneSpaceAfterWordsAndOperators) {
  struct Case {
    // No space is added to an empty formula, after an opening parenthesis or after a space that is
    // already there.
    std::string formula, want;
  } cases[] = {{"", "area"}, {"2 *", "2 * area"}, {"length", "length area"}, {"round(", "round(area"}, {"x ", "x area"}};
  for (const auto& c : cases) EXPECT_EQ(ColumnsEditing::inserted(c.formula, "area"), c.want) << c.formula;
}

TEST(ColumnsEditing, UnnamedColumnsShowAsUntitledAndAreSavedWithTheirPosition) {
  ColumnsEditing e({def("a", "A"), def("b", ""), Json{{"key", "c"}}}, 0);
  EXPECT_EQ(e.rowText(1).first, "Untitled");
  auto saved = e.result();
  // An empty name and a missing one are treated alike. The number is the position counted from
  // one, so index 1 becomes "Column 2".
  EXPECT_EQ(saved[1]["name"], "Column 2");
  EXPECT_EQ(saved[2]["name"], "Column 3");
  EXPECT_EQ(saved[0]["name"], "A");
}

TEST(ColumnsEditing, OnlyTheLatestFormulaCheckCounts) {
  ColumnsEditing e({}, 0);
  auto first = e.nextCheck();
  auto second = e.nextCheck();
  // Taking a new number retires the one before it, so a late answer to an older check can be told
  // apart and ignored.
  EXPECT_FALSE(e.currentCheck(first));
  EXPECT_TRUE(e.currentCheck(second));
}

}  // namespace
}  // namespace quova
