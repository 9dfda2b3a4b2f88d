// The Markups List's rows: listing, folding, grouping, ordering and filtering over small models.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/foundation/UnicodeText.hpp"
#include "core/markups/MarkupRowModel.hpp"
#include "tests/unit/markups/RowModels.hpp"

namespace quova {
namespace {

// The table as text: "[Title·n]" for a header, the markup's id for a row.
std::vector<std::string> table(MarkupRowModel& model) {
  std::vector<std::string> out;
  // Items are what the list displays, headers and rows mixed, and each kind has its own way to its
  // text.
  for (std::size_t i = 0; i < model.items().size(); ++i) {
    const auto& item = model.items()[i];
    if (item.header) {
      auto cell = model.headerCell(i);
      // The mark [?] shows a header whose group could not be found, instead of dereferencing an
      // empty cell.
      out.push_back(cell ? "[" + cell->title + " " + cell->count + "]" : "[?]");
    } else {
      // The index of a row item points into all(), not into the visible items.
      out.push_back(json::str(model.all()[item.index], "id").value_or("?"));
    }
  }
  return out;
}

using Rows = std::vector<std::string>;

// The path is the same for each model built here, so handing markups in again under it counts as
// the same document.
MarkupRowModel modelOf(const std::vector<Json>& markups, std::vector<std::string> labels = {"A-101"},
                       std::vector<Json> columns = {}) {
  MarkupRowModel model;
  model.takeMarkups(markups, labels, columns, std::string("/plans/A-101.pdf"));
  return model;
}

using test::sortedBy;

// Both conditions must hold for a markup to be left out. The type is compared with its case, so
// "Unknown" is listed. Blanks and tabs make a subject blank, but a line break does not, which
// keeps c.
TEST(MarkupRowModel, UnknownMarkupsWithABlankSubjectAreNotListed) {
  auto model = modelOf({
      {{"id", "a"}, {"type", "unknown"}},
      {{"id", "b"}, {"type", "unknown"}, {"subject", " \t"}},
      {{"id", "c"}, {"type", "unknown"}, {"subject", "\n"}},
      {{"id", "d"}, {"type", "cloud"}, {"subject", ""}},
      {{"id", "e"}},
      {{"id", "f"}, {"type", "Unknown"}},
  });
  EXPECT_EQ(table(model), (Rows{"c", "d", "e", "f"}));
}

// A head is the markup whose id equals its group. Members with a head in the list disappear into
// it and are kept under the group's key.
TEST(MarkupRowModel, GroupMembersFoldIntoTheirHeadWithACount) {
  auto folded = MarkupRowModel::collapseGroups({
      {{"id", "g"}, {"group", "g"}},
      {{"id", "m1"}, {"group", "g"}},
      {{"id", "m2"}, {"group", "g"}},
      {{"id", "m3"}, {"group", "g"}},
      {{"id", "lone"}, {"group", "lone"}},
      {{"id", "orphan"}, {"group", "gone"}},
  });
  ASSERT_EQ(folded.rows.size(), 3u);
  // The count includes the head: 1 + 3 = 4.
  EXPECT_EQ(folded.rows[0]["_groupCount"], 4);
  EXPECT_FALSE(folded.rows[1].contains("_groupCount"));  // a head without members
  // Its head is not in the list, so folding it would lose it. It stays a row of its own.
  EXPECT_EQ(folded.rows[2]["id"], "orphan");
  EXPECT_EQ(folded.members["g"].size(), 3u);

  // With no members to fold, the rows must come back untouched, without a count on h.
  std::vector<Json> plain = {{{"id", "h"}, {"group", "h"}}, {{"id", "x"}}};
  auto unchanged = MarkupRowModel::collapseGroups(plain);
  EXPECT_EQ(unchanged.rows, plain);
  EXPECT_TRUE(unchanged.members.empty());
}

// Accents and case are folded for grouping, and the title is the spelling met first. Numbers
// inside the text compare by value, which puts Room 9 before Room 10. Blank and missing subjects
// share the last group, and rows inside a group keep their original order.
TEST(MarkupRowModel, GroupsBySubjectInNaturalOrderWithAccentAndCaseVariantsTogether) {
  auto model = sortedBy(
      {
          {{"id", "1"}, {"subject", "Room 10"}},
          {{"id", "2"}, {"subject", "  "}},
          {{"id", "3"}, {"subject", "R\u00E9sum\u00E9"}},
          {{"id", "4"}, {"subject", "Room 9"}},
          {{"id", "5"}, {"subject", "RESUME"}},
          {{"id", "6"}},
          {{"id", "7"}, {"subject", "room 9"}},
      },
      "subject");
  EXPECT_EQ(table(model), (Rows{"[R\u00E9sum\u00E9 \u00B7 2]", "3", "5", "[Room 9 \u00B7 2]", "4", "7",
                                "[Room 10 \u00B7 1]", "1", "[No Subject \u00B7 2]", "2", "6"}));

  // Without group headers the order stays and the headers go.
  model.setShowGroups(false);
  // Changing a setting does not rebuild the items by itself; the headers go only once the filter
  // is applied again.
  model.applyFilter();
  EXPECT_EQ(table(model), (Rows{"3", "5", "4", "7", "1", "2", "6"}));
}

// The status None is treated as no status. Sorted by name it would come before Open, but its group
// is put last.
TEST(MarkupRowModel, StatusNoneAndMissingShareOneGroupAfterTheNamedOnes) {
  auto model = sortedBy(
      {
          {{"id", "a"}, {"status", "None"}},
          {{"id", "b"}, {"status", "Open"}},
          {{"id", "c"}},
          {{"id", "d"}, {"status", "Closed"}},
      },
      "status");
  EXPECT_EQ(table(model), (Rows{"[Closed \u00B7 1]", "d", "[Open \u00B7 1]", "b", "[None \u00B7 2]", "a", "c"}));
}

// This sort makes no headers. The two equal times keep the order they came in, so the sort has to
// be stable.
TEST(MarkupRowModel, ByDateTheLatestComesFirstAndUndatedLast) {
  auto model = sortedBy(
      {
          {{"id", "old"}, {"modified", "2024-01-02T10:00:00Z"}},
          {{"id", "none"}},
          {{"id", "new"}, {"modified", "2024-06-01T09:00:00.500Z"}},
          {{"id", "same1"}, {"modified", "2024-03-01T00:00:00Z"}},
          {{"id", "same2"}, {"modified", "2024-03-01T00:00:00Z"}},
      },
      "modified");
  EXPECT_EQ(table(model), (Rows{"new", "same1", "same2", "old", "none"}));
}

// A missing page counts as page 0, which puts c next to b. Page 2 has no label and is titled by
// its number, 2 + 1 = 3.
TEST(MarkupRowModel, BySheetGroupsByPageWithTheSheetLabel) {
  MarkupRowModel model;
  // The key is set before the markups arrive, so the first listing is already sorted and no
  // applyFilter is needed.
  model.setSortKey("page");
  model.takeMarkups({{{"id", "a"}, {"page", 2}}, {{"id", "b"}, {"page", 0}}, {{"id", "c"}}, {{"id", "d"}, {"page", 2}}},
                    {"A-101", "A-102"}, {}, std::string("/x.pdf"));
  EXPECT_EQ(table(model), (Rows{"[A-101 \u00B7 2]", "b", "c", "[3 \u00B7 2]", "a", "d"}));
}

// Case is folded, so A sorts before b, and the row without a value goes last.
TEST(MarkupRowModel, AnotherKeyOrdersByItsFoldedValueWithoutHeaders) {
  auto model = sortedBy({{{"id", "a"}, {"label", "b"}}, {{"id", "b"}}, {{"id", "c"}, {"label", "A"}}}, "label");
  EXPECT_EQ(table(model), (Rows{"c", "a", "b"}));
}

// The text is looked for as it was typed, with case and accent encoding evened out but without
// trimming. A single blank therefore finds the rows with a blank in their texts, b and e.
TEST(MarkupRowModel, FilterTextSearchesTheCellsAndTheGroupTitleWhenGrouped) {
  std::vector<Json> markups = {
      {{"id", "a"}, {"subject", "Door"}, {"author", "Ana"}},
      {{"id", "b"}, {"subject", "Window"}, {"contents", "next to the door"}},
      {{"id", "c"}, {"subject", "Wall"}, {"modifiedBy", "Doorman"}},
      {{"id", "d"}, {"subject", "Caf\u00E9"}},
      {{"id", "e"}, {"subject", "Two words"}},
  };
  struct Case {
    // The phrase "no author" matches no cell. Sorted by author it matches the title of the group
    // that b to e fall into, so those rows appear.
    std::string sortKey;
    std::string text;
    Rows rows;
  } cases[] = {
      {"order", "", {"a", "b", "c", "d", "e"}},
      {"order", "DOOR", {"a", "b"}},  // the Modified By text is not searched
      {"order", " ", {"b", "e"}},
      {"order", "cafe\u0301", {"d"}},  // canonically equivalent
      {"order", "no author", {}},
      {"author", "no author", {"b", "c", "d", "e"}},
      {"order", "zzz", {}},
  };
  for (const auto& c : cases) {
    MarkupRowModel model;
    model.setSortKey(c.sortKey);
    model.setFilterText(c.text);
    model.takeMarkups(markups, {"A-101"}, {}, std::string("/x.pdf"));
    Rows rows;
    // The positions in rows() leave the headers out, so grouped and ungrouped cases can be
    // compared alike.
    for (auto i : model.rows()) rows.push_back(model.all()[i]["id"]);
    EXPECT_EQ(rows, c.rows) << c.sortKey << " / \"" << c.text << "\"";
  }
}

// Both filters apply together. All four subjects contain an "o", so the date alone removes c,
// which is too early, and d, which has none.
TEST(MarkupRowModel, FilteringKeepsTheOrderOfTheSortAndTheChangedSinceDate) {
  MarkupRowModel model;
  model.setSortKey("subject");
  model.setFilterText("o");
  // The bound itself is included: b changed at exactly this moment and stays.
  model.setChangedSince(*unicode::parseInternetTime("2024-03-01T00:00:00Z"));
  model.takeMarkups(
      {
          {{"id", "a"}, {"subject", "Roof"}, {"changedAt", "2024-03-02T00:00:00Z"}},
          {{"id", "b"}, {"subject", "Door"}, {"changedAt", "2024-03-01T00:00:00Z"}},
          {{"id", "c"}, {"subject", "Door"}, {"changedAt", "2024-02-01T00:00:00Z"}},
          {{"id", "d"}, {"subject", "Door"}},
      },
      {"A-101"}, {}, std::string("/x.pdf"));
  EXPECT_EQ(table(model), (Rows{"[Door \u00B7 1]", "b", "[Roof \u00B7 1]", "a"}));
  // Filtering hides rows but removes nothing from the model.
  EXPECT_EQ(model.all().size(), 4u);
}

// Totals are filled in from outside after the groups are built, so a rebuild has to carry them
// over by group.
TEST(MarkupRowModel, TotalsSurviveARefilterButNotAChangeOfSortKey) {
  auto model = sortedBy({{{"id", "a"}, {"subject", "Wall"}, {"type", "measureLength"}}}, "subject");
  ASSERT_EQ(model.groups().size(), 1u);
  // This stands in for the answer to a totals request.
  model.groups()[0].totals = Json::array({{{"kind", "length"}, {"text", "12 ft"}}});
  model.setFilterText("wall");
  model.applyFilter();
  EXPECT_EQ(model.headerCell(0)->totals, "Length 12 ft");
  model.setSortKey("author");
  model.applyFilter();
  // The key is subject again, but the groups were rebuilt for another key in between and the
  // totals did not survive that.
  model.setSortKey("subject");
  model.applyFilter();
  EXPECT_EQ(model.headerCell(0)->totals, "");
}

// The count covers the markups a group stands for, folded members included: g with its member m
// gives 2, collapsed or not.
TEST(MarkupRowModel, CollapsedGroupsShowTheirHeaderAloneWithTheFullCount) {
  auto model = sortedBy(
      {
          {{"id", "g"}, {"group", "g"}, {"subject", "Door"}},
          {{"id", "m"}, {"group", "g"}, {"subject", "Door"}},
          {{"id", "w"}, {"subject", "Wall"}},
      },
      "subject");
  EXPECT_EQ(table(model), (Rows{"[Door \u00B7 2]", "g", "[Wall \u00B7 1]", "w"}));
  // Collapsing goes by the group's key, not by its title or position, so it still fits after the
  // items are rebuilt.
  model.setCollapsed(model.groups()[0].key, true);
  model.applyFilter();
  EXPECT_EQ(table(model), (Rows{"[Door \u00B7 2]", "[Wall \u00B7 1]", "w"}));
  EXPECT_FALSE(model.headerCell(0)->open);
  // Another document forgets what was collapsed.
  model.takeMarkups(model.fileMarkups(), {"A-101"}, {}, std::string("/other.pdf"));
  EXPECT_EQ(table(model).size(), 4u);
}

// Collapsing by title only adds to what is already folded.
TEST(MarkupRowModel, CollapsingByTitlesFoldsTheGroupsNamedInAnyCaseAndUnfoldsNone) {
  auto model = sortedBy(
      {
          {{"id", "d"}, {"subject", "Door"}},
          {{"id", "w"}, {"subject", "Wall"}},
          {{"id", "n"}, {"subject", "Note"}},
      },
      "subject");
  // The groups are sorted Door, Note, Wall, so index 1 is Note.
  model.setCollapsed(model.groups()[1].key, true);  // Note, folded by hand
  // The result counts the groups matched: "door" finds Door, and "Window" finds none and is
  // ignored.
  EXPECT_EQ(model.collapse({"door", "Window"}), 1u);
  model.applyFilter();
  EXPECT_EQ(table(model), (Rows{"[Door \u00B7 1]", "[Note \u00B7 1]", "[Wall \u00B7 1]", "w"}));
  // Folding is kept per sort key: another sort shows the rows.
  model.setSortKey("author");
  model.applyFilter();
  const Rows byAuthor = table(model);
  // No markup has an author, so all three rows sit in one group, and it must not have inherited
  // the folding done under subject.
  EXPECT_EQ(std::count_if(byAuthor.begin(), byAuthor.end(), [](const std::string& r) { return r[0] != '['; }), 3);
}

TEST(MarkupRowModel, AHeaderWhoseGroupIsGoneGivesAnEmptyCell) {
  auto model = sortedBy({{{"id", "a"}, {"subject", "Door"}}}, "subject");
  ASSERT_TRUE(model.headerCell(0));
  // The items still hold the header, but the group it refers to is gone. The cell has to come back
  // empty and not read past the groups.
  model.groups().clear();
  EXPECT_FALSE(model.headerCell(0));
  EXPECT_FALSE(model.headerCell(99));
  EXPECT_FALSE(model.markupCell(99));
  // Position 0 is in range, so this fails on the kind of the item, not on its position.
  EXPECT_FALSE(model.markupCell(0));  // a header, not a markup
}

// In a whole set the open file's markups come from the model itself, which is why its entry in the
// set data has none. Each row is tagged with its file, file index and sheet.
TEST(MarkupRowModel, WholeSetRowsComeFileByFileWithOneListOfColumns) {
  SetListData set;
  set.files.push_back({"/set/A-101.pdf", "A-101.pdf", {}, {{0, "A-101"}}, {{{"key", "col0"}, {"name", "Cost"}}}});
  // This file numbers its columns differently: its col0 is Note and its col1 is " cost ".
  set.files.push_back({"/set/A-102.pdf",
                       "A-102.pdf",
                       {{{"id", "x"}, {"page", 1}, {"columns", {{"col0", "n"}, {"col1", "5"}}}},
                        {{"id", "y"}, {"group", "y"}},
                        {{"id", "z"}, {"group", "y"}}},
                       {{0, "A-102"}},
                       {{{"key", "col0"}, {"name", "Note"}}, {{"key", "col1"}, {"name", " cost "}}}});
  MarkupRowModel model;
  model.takeMarkups({{{"id", "a"}, {"subject", "Door"}}}, {"A-101"}, {{{"key", "col0"}, {"name", "Cost"}}},
                    std::string("/set/A-101.pdf"));
  model.setScope(MarkupRowModel::Scope::set);
  // Scope and data are only stored here; compose builds the combined rows from them.
  model.setSetData(set);
  model.compose();

  // The rows are a, x and y; z is folded into y.
  ASSERT_EQ(model.all().size(), 3u);
  const Json& x = model.all()[1];
  EXPECT_EQ(x["_file"], "/set/A-102.pdf");
  EXPECT_EQ(x["_fileIndex"], 1);
  EXPECT_EQ(x["_sheet"], "Sheet 2") << "a sheet without a label, named as the open file names it";
  // Columns are matched across files by name, trimmed and without case. " cost " joins the Cost
  // column of the first file as col0, and Note takes the next key, col1, so the two values of x
  // change places.
  EXPECT_EQ(x["columns"], (Json{{"col0", "5"}, {"col1", "n"}}));  // Cost is col0 in the set, Note col1
  EXPECT_EQ(model.all()[2]["_groupCount"], 2);
  EXPECT_EQ(model.customColumns(), (std::vector<std::string>{"col0", "col1"}));
  // a and x count 1 each and y counts 2 for itself and its member, which makes 4.
  EXPECT_EQ(model.expandedCount(model.rows()), 4u);
  // Ids are unique only within a file, so the path goes in front. The hex escape ends at the x
  // because that is no hex digit; an id starting with a digit or a letter from a to f would be
  // read into it.
  EXPECT_EQ(MarkupRowModel::rowKey(x), std::string("/set/A-102.pdf\x01x"));

  model.setSortKey("page");
  model.applyFilter();
  // Sorted by page, a set groups by file and orders by page within it: y without a page comes
  // before x on page 1. The count of 3 includes z.
  EXPECT_EQ(table(model), (Rows{"[A-101 \u00B7 1]", "a", "[A-102 \u00B7 3]", "y", "x"}));
  // The key is the file index padded with zeros, so comparing keys as text gives the order of the
  // files.
  EXPECT_EQ(model.groups()[1].key, "000001");
}

TEST(MarkupRowModel, AFileNotOpenNamesItsSheetsAsTheOpenFileDoes) {
  // The labels of the other file as its page-label tree gives them: empty, a plain page number, a name,
  // none at all; the open file's come from its model, already named.
  SetListData set;
  set.files.push_back({"/set/A-101.pdf", "A-101.pdf", {}, {{0, "Sheet 1"}}, {}});
  set.files.push_back({"/set/A-102.pdf", "A-102.pdf",
                       {{{"id", "p0"}, {"page", 0}}, {{"id", "p1"}, {"page", 1}}, {{"id", "p2"}, {"page", 2}}, {{"id", "p3"}, {"page", 3}}},
                       {{0, ""}, {1, "2"}, {2, "S-1"}},
                       {}});
  MarkupRowModel model;
  // The label of the open file arrives already named, so it is shown as it is.
  model.takeMarkups({{{"id", "a"}, {"page", 0}}}, {"Sheet 1"}, {}, std::string("/set/A-101.pdf"));
  model.setScope(MarkupRowModel::Scope::set);
  model.setSetData(set);
  model.compose();
  // Collecting by id makes the check independent of the order of the rows.
  std::map<std::string, std::string> sheets;
  for (const Json& row : model.all()) sheets[json::str(row, "id").value_or("")] = model.value(row, "page");
  // An empty label, a plain page number and no label at all each turn into "Sheet" with the page
  // counted from one. The name S-1 is kept.
  EXPECT_EQ(sheets, (std::map<std::string, std::string>{
                        {"a", "Sheet 1"}, {"p0", "Sheet 1"}, {"p1", "Sheet 2"}, {"p2", "S-1"}, {"p3", "Sheet 4"}}));
}

TEST(MarkupRowModel, AWholeSetListAsksForTheTotalsOfEveryFilesMeasurements) {
  SetListData set;
  set.files.push_back({"/set/A-101.pdf", "A-101.pdf", {}, {{0, "A-101"}}, {}});
  set.files.push_back({"/set/A-102.pdf",
                       "A-102.pdf",
                       {{{"id", "b1"}, {"type", "measureArea"}, {"subject", "Floor"}},
                        {{"id", "b2"}, {"type", "rect"}, {"subject", "Floor"}}},
                       {{0, "A-102"}},
                       {}});
  MarkupRowModel model;
  model.takeMarkups({{{"id", "a1"}, {"type", "measureArea"}, {"subject", "Floor"}}, {{"id", "a2"}, {"type", "measureLength"}, {"subject", "Wall"}}},
                    {"A-101"}, {}, std::string("/set/A-101.pdf"));
  // This file alone: its own measurements, by id.
  auto single = model.totalsRequest();
  ASSERT_TRUE(single);
  EXPECT_EQ(single->batches.front(), (std::vector<std::string>{"a1", "a2"}));
  EXPECT_FALSE(single->fileBatches);

  // From here the ids are listed under the path of their file, as an id alone no longer identifies
  // a markup.
  model.setScope(MarkupRowModel::Scope::set);
  model.setSetData(set);
  model.compose();
  model.setSortKey("subject");
  model.applyFilter();
  auto whole = model.totalsRequest();
  ASSERT_TRUE(whole && whole->fileBatches);
  // The rect b2 measures nothing and is left out, although it is in the same group as b1.
  EXPECT_EQ((*whole->fileBatches)[0], (Json{{"/set/A-101.pdf", {"a1", "a2"}}, {"/set/A-102.pdf", {"b1"}}}));
  EXPECT_EQ(whole->groupKeys.size(), 2u);
  EXPECT_EQ(whole->fileBatches->size(), 3u) << "the whole list, then each group that measures";
  // Floor sorts before Wall, so its batch follows the one for the whole list, and it gathers
  // measurements from both files.
  EXPECT_EQ((*whole->fileBatches)[1], (Json{{"/set/A-101.pdf", {"a1"}}, {"/set/A-102.pdf", {"b1"}}})) << whole->groupKeys[0];
}

// The totals ask for the measurements a row stands for, members of its folded group included, or for
// every row once a custom column is summed.
TEST(MarkupRowModel, TotalsAskForTheMembersOfFoldedGroups) {
  // The head g is a cloud and its member g1 measures, which separates what a row is from what it
  // stands for.
  const std::vector<Json> markups = {
      {{"id", "g"}, {"group", "g"}, {"type", "cloud"}, {"subject", "Wall"}},
      {{"id", "g1"}, {"group", "g"}, {"type", "measureLength"}, {"subject", "Wall"}},
      {{"id", "g2"}, {"group", "g"}, {"type", "rect"}, {"subject", "Wall"}},
      {{"id", "a"}, {"type", "measureArea"}, {"subject", "Floor"}, {"columns", {{"cost", 3}}}},
      {{"id", "b"}, {"type", "cloud"}, {"subject", "Floor"}},
  };
  struct Case {
    const char* name;
    std::vector<Json> columns;
    std::vector<std::vector<std::string>> batches;  // the whole list, then each group asked for
  };
  const Json cost = {{"key", "cost"}, {"name", "Cost"}, {"type", "number"}};
  // Without a summed column only a and g1 measure. Floor is asked for, but Wall is not, as its
  // head g does not measure, so g1 appears in the first batch alone. A number column can have a
  // value on any markup, so then all five ids are asked for, in both groups.
  const Case cases[] = {
      // The group header of Wall is asked for only when its head row measures.
      {"measurements", {}, {{"a", "g1"}, {"a"}}},
      {"a summed column", {cost}, {{"a", "b", "g", "g1", "g2"}, {"a", "b"}, {"g", "g1", "g2"}}},
  };
  for (const auto& c : cases) {
    auto model = sortedBy(markups, "subject", c.columns);
    auto request = model.totalsRequest();
    ASSERT_TRUE(request) << c.name;
    EXPECT_EQ(request->batches, c.batches) << c.name;
    // The first batch belongs to the whole list and has no key, hence the one more.
    EXPECT_EQ(request->groupKeys.size() + 1, c.batches.size()) << c.name;
  }
}

// Handing the list the markups it holds again, or with one changed, gives the rows a new list would.
TEST(MarkupRowModel, MarkupsHandedInAgainListAsAFreshList) {
  // Covers a folded group, a row whose contents change and a plain row.
  const std::vector<Json> first = {
      {{"id", "g"}, {"group", "g"}, {"subject", "Wall"}},
      {{"id", "g1"}, {"group", "g"}, {"subject", "Wall"}},
      {{"id", "a"}, {"subject", "Floor"}, {"contents", "old"}},
      {{"id", "b"}, {"subject", "Door"}},
  };
  std::vector<Json> changed = first;
  changed[2]["contents"] = "new";
  // This list is shorter and also reversed, so rows kept from before must neither linger nor hold
  // their old order.
  std::vector<Json> fewer = {first[3], first[2]};
  for (const std::vector<Json>* next : std::vector<const std::vector<Json>*>{&first, &changed, &fewer}) {
    auto model = modelOf(first);
    model.takeMarkups(*next, {"A-101"}, {}, std::string("/plans/A-101.pdf"));
    // The fresh model has no earlier state, which makes it the measure for the rows as well as for
    // the snapshot.
    auto fresh = modelOf(*next);
    EXPECT_EQ(model.all(), fresh.all());
    EXPECT_EQ(model.snapshot(), fresh.snapshot());
  }
  // The same markups under other sheet labels or columns show them.
  auto relabelled = modelOf(first);
  relabelled.setSortKey("page");
  // The markups are identical, so a shortcut that looked at them alone would keep the old label
  // and miss the new column.
  relabelled.takeMarkups(first, {"S-201"}, {{{"key", "cost"}, {"name", "Cost"}}}, std::string("/plans/A-101.pdf"));
  relabelled.applyFilter();
  EXPECT_EQ(relabelled.groups().at(0).title, "S-201");
  EXPECT_EQ(relabelled.customColumns(), (std::vector<std::string>{"cost"}));
  // Its own rows handed back keep the group's count.
  auto model = modelOf(first);
  // The head g already carries a count when it comes back, and it must still be 2.
  model.takeMarkups(model.fileMarkups(), {"A-101"}, {}, std::string("/plans/A-101.pdf"));
  EXPECT_EQ(model.all(), modelOf(first).all());
}

// Defined columns come first in the order of their definition. Keys found only in the markups
// follow in text order, and an empty value is enough for a key to count as in use.
TEST(MarkupRowModel, CustomColumnsNamedFirstThenKeysInUse) {
  auto model = modelOf(
      {
          {{"id", "a"}, {"columns", {{"col4", 1}, {"colx", "t"}, {"col99999999999999999999", ""}, {"c", ""}}}},
          {{"id", "b"}, {"columns", {{"col0", 2}}}},
      },
      {"A-101"}, {{{"key", "col0"}, {"name", "Cost"}, {"type", "number"}}, {{"key", "col2"}, {"type", "text"}}});
  EXPECT_EQ(model.customColumns(),
            (std::vector<std::string>{"col0", "col2", "c", "col4", "col99999999999999999999", "colx"}));
  EXPECT_EQ(model.columnNames().at("col2"), "col2");
  // Neither c nor colx has a number to read after the prefix, and the long one does not fit an
  // integer, so all three become Column 1. The titles can therefore repeat while the keys stay
  // distinct.
  EXPECT_EQ(model.columnNames().at("c"), "Column 1");
  EXPECT_EQ(model.columnNames().at("col4"), "Column 5");
  EXPECT_EQ(model.columnNames().at("col99999999999999999999"), "Column 1");
  EXPECT_EQ(model.columnNames().at("colx"), "Column 1");
  // Only the column defined as a number can be summed. An undefined column is not, even where its
  // value is a number, as with col4.
  EXPECT_EQ(model.summableKeys(), (std::vector<std::string>{"col0"}));
}

// The summary is built from the legend's scope, grouping and live flag, and the status follows as
// for other markups. The rect holds legend data too but shows none of it, because the type
// decides.
TEST(MarkupRowModel, ALegendsRowShowsItsSummary) {
  auto model = modelOf({{{"id", "l"}, {"type", "legend"}, {"subject", "Legend"}, {"status", "Open"},
                         {"legend", {{"scope", "document"}, {"groupBy", "status"}, {"live", false}}}},
                        {{"id", "r"}, {"type", "rect"}, {"subject", "Legend"}, {"legend", {{"scope", "document"}}}}});
  auto legend = model.markupCell(0);
  ASSERT_TRUE(legend);
  EXPECT_EQ(legend->detail, "All sheets \u00B7 by Status \u00B7 not live \u00B7 Open");
  // Only a legend markup has one.
  EXPECT_EQ(model.markupCell(1)->detail, "");
}

TEST(MarkupRowModel, CellValues) {
  // No markups are needed, since value works on the row it is given; the labels are there for the
  // page cases.
  auto model = modelOf({}, {"A-101", "A-102"});
  struct Case {
    Json row;
    std::string key;
    std::string text;
  } cases[] = {
      {{{"replies", {1, 2}}}, "replies", "2"},
      {{{"replies", Json::array()}}, "replies", ""},
      {Json::object(), "replies", ""},
      {{{"page", 1}}, "page", "A-102"},
      {{{"page", 2}}, "page", "3"},
      {{{"page", 1}, {"_sheet", "S-1"}}, "page", "S-1"},
      {{{"columns", {{"k", 5}}}}, "col:k", ""},
      {{{"columns", {{"k", 5}}}, {"columnText", {{"k", "$5.00"}}}}, "col:k", "$5.00"},
      {{{"columns", {{"k", "text"}}}}, "col:k", "text"},
      {{{"modified", "not a date"}}, "modified", "not a date"},
      {Json::object(), "modified", ""},
      {{{"_fileName", "A-102.pdf"}}, "file", "A-102.pdf"},
      {{{"status", 3}}, "status", ""},
  };
  // A sheet stored with the row wins over the labels. A number in a custom column shows only
  // through its formatted text, while a text value shows itself. An unreadable date is shown as it
  // is stored.
  for (const auto& c : cases) EXPECT_EQ(model.value(c.row, c.key), c.text) << c.row.dump() << " " << c.key;
  // Fractions of a second must not change what is displayed.
  EXPECT_EQ(model.value({{"modified", "2024-03-05T15:07:00.250Z"}}, "modified"),
            model.value({{"modified", "2024-03-05T15:07:00Z"}}, "modified"));
  // The exact wording is left open; it only has to differ from the stored form.
  EXPECT_NE(model.value({{"modified", "2024-03-05T15:07:00Z"}}, "modified"), "2024-03-05T15:07:00Z");
}

// The optional columns are inserted at their place in the order, not added at the end.
TEST(MarkupRowModel, CsvColumnsAddModifiedByAndSlopesWhenTheyApply) {
  // One markup with a length3dText brings in both that column and slopeText, although it has no
  // slope itself.
  auto model = modelOf({{{"id", "a"}, {"length3dText", "12 ft"}}});
  model.setShowModifiedBy(true);
  std::vector<std::string> ids;
  for (const auto& c : model.csvColumns()) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"subject", "page", "author", "modifiedBy", "modified", "status", "contents",
                                            "replies", "measureText", "length3dText", "slopeText", "space", "label",
                                            "layer"}));
  // Without these two conditions 14 - 3 = 11 columns remain.
  EXPECT_EQ(modelOf({{{"id", "a"}}}).csvColumns().size(), 11u);
}

// A position is believed only if the record there still has the expected id. One mismatch fails
// the whole pick, so an edit cannot land on a neighbouring markup.
TEST(MarkupRowModel, PickFailsOnAStalePosition) {
  std::vector<Json> records = {{{"id", "a"}}, {{"id", "b"}}};
  auto good = MarkupRowModel::pick({{"b", 1}}, records);
  ASSERT_TRUE(good);
  // The result points into the caller's records, so that vector has to outlive it and must not
  // grow in the meantime.
  EXPECT_EQ((*good)[0].record, &records[1]);
  EXPECT_FALSE(MarkupRowModel::pick({{"b", 0}}, records));
  // Position 2 is one past the last record and must be refused before it is read.
  EXPECT_FALSE(MarkupRowModel::pick({{"a", 2}}, records));
}

}  // namespace
}  // namespace quova
