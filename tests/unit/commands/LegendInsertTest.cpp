// The Insert Legend sheet's controls, the record Insert sends and the firm's templates.
#include "core/commands/LegendInsert.hpp"
#include "core/standards/Standards.hpp"
#include "core/standards/StandardsEditor.hpp"

#include <gtest/gtest.h>

namespace quova {
namespace {

// Check boxes in the order Swatch, Count, Length, Area, Volume, Comments.
LegendInsert::Controls controls(std::string title, std::vector<bool> boxes, std::size_t group = 0, std::size_t scope = 0) {
  // The values follow the order of the struct's members: title, group, scope, boxes. Group and
  // scope are positions in their lists of choices, not names.
  return {std::move(title), group, scope, std::move(boxes)};
}

TEST(LegendInsert, InsertSendsSubjectAndTheCheckedColumnsInTheDefaultOrder) {
  const struct {
    // There are six boxes for seven columns. Subject has none and is sent even when every box is
    // clear, in its place after swatch and before count.
    std::vector<bool> boxes;
    Json columns;
  } cases[] = {
      {{false, false, false, false, false, false}, {"subject"}},
      {{true, false, false, false, false, true}, {"swatch", "subject", "comments"}},
      {{true, true, true, true, true, true}, {"swatch", "subject", "count", "length", "area", "volume", "comments"}},
      {{false, false, false, true, false, false}, {"subject", "area"}},
  };
  for (const auto& c : cases) EXPECT_EQ(LegendInsert::record(controls("Legend", c.boxes))["columns"], c.columns) << c.columns.dump();
}

TEST(LegendInsert, TitleAsTypedUnlessBlank) {
  const std::vector<bool> none(6, false);
  EXPECT_EQ(LegendInsert::record(controls("   ", none))["title"], "Legend");
  EXPECT_EQ(LegendInsert::record(controls("", none))["title"], "Legend");
  // White space decides only whether the title is blank. A title with other text is sent with its
  // outer spaces kept.
  EXPECT_EQ(LegendInsert::record(controls("  Doors  ", none))["title"], "  Doors  ");
  // The positions become names in the record: here 1 stands for "status" and 1 for "document".
  const Json r = LegendInsert::record(controls("Doors", none, 1, 1));
  EXPECT_EQ(r["groupBy"], "status");
  EXPECT_EQ(r["scope"], "document");
}

TEST(LegendInsert, StoredOptionsFallBackKeyByKey) {
  // With nothing stored, every box but Comments is checked.
  EXPECT_EQ(LegendInsert::load(Json::object()), controls("Legend", {true, true, true, true, true, false}));
  // Each bad value falls back on its own. The list of columns is valid as a list, so it replaces
  // the default boxes: "comments" is checked, "bogus" is ignored and the other five are clear.
  EXPECT_EQ(LegendInsert::load({{"title", 5}, {"groupBy", "colour"}, {"scope", "everything"}, {"columns", {"comments", "bogus"}}}),
            controls("Legend", {false, false, false, false, false, true}));
  // "layer" is position 3 among the groupings. Without stored columns the default boxes apply.
  EXPECT_EQ(LegendInsert::load({{"title", "Doors"}, {"groupBy", "layer"}, {"scope", "document"}}),
            controls("Doors", {true, true, true, true, true, false}, 3, 1));
}

TEST(LegendInsert, FirmTemplatesWithAndWithoutTheLock) {
  // The standard as its editor writes the legends item.
  auto withTemplates = [](const std::vector<Json>& list, bool locked) {
    // The value goes through the editor's own steps, presets first and then the finished form with
    // the lock, so the reader is tested against what the editor produces.
    const Json value = StandardsEditor::finished(StandardItem::legends,
                                                 StandardsEditor::withPresets(StandardItem::legends, Json::object(), list), locked);
    return StandardsEditor::withItem(Json::object(), StandardItem::legends, value);
  };
  // The three entries are a named template, one without a name and one that is not an object. The
  // last is dropped, and the second is listed as "Template": its "title" does not stand in for a
  // name.
  const Json standard = withTemplates({{{"name", "Doors"}, {"groupBy", "status"}}, {{"title", "Plain"}}, "not a record"}, false);
  EXPECT_FALSE(Standards::isLocked(StandardItem::legends, standard));
  const auto open = LegendInsert::templates(standard, false);
  EXPECT_FALSE(open.locked);
  EXPECT_EQ(LegendInsert::templateTitles(open), (std::vector<std::string>{"Custom", "Doors", "Template"}));
  // Without a lock, position 0 is "Custom", which has no template behind it and gives a null
  // pointer. The templates then start at position 1.
  EXPECT_EQ(LegendInsert::picked(open, 0), nullptr);
  EXPECT_EQ(json::str(*LegendInsert::picked(open, 1), "name"), "Doors");

  const Json lockedStandard = withTemplates({{{"name", "Doors"}, {"groupBy", "status"}}, {{"title", "Plain"}}}, true);
  // With the lock there is no "Custom" entry, so the positions move down by one and 0 is already
  // the first template.
  const auto locked = LegendInsert::templates(lockedStandard, Standards::isLocked(StandardItem::legends, lockedStandard));
  EXPECT_TRUE(locked.locked);
  EXPECT_EQ(LegendInsert::templateTitles(locked), (std::vector<std::string>{"Doors", "Template"}));
  EXPECT_EQ(json::str(*LegendInsert::picked(locked, 0), "name"), "Doors");

  // The lock is passed as true, yet the result is unlocked, because a locked choice from an empty
  // list would leave nothing to pick.
  const auto none = LegendInsert::templates(withTemplates({}, true), true);
  EXPECT_FALSE(none.locked) << "a lock without templates locks nothing";
  EXPECT_TRUE(none.list.empty());
}

}  // namespace
}  // namespace quova
