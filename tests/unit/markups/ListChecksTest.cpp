// The Markups List's reports for developer runs: where kept rows first differ from a rebuild, the view
// report's summary, the group headers counted by file, and the batches of the totals bench.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/markups/CsvExport.hpp"
#include "core/markups/ListChecks.hpp"
#include "tests/unit/markups/RowModels.hpp"

namespace quova {
namespace {

using Lines = std::vector<std::string>;

// The tests compare the developer reports with counts worked out by hand from small lists.
// rebuildDifference takes plain lines and runs as a table of these cases, where no expected line
// means the lists are equal. The other reports read a composed MarkupRowModel, either of one file
// or of a whole set, in which case counts and ids are split by file.
struct DifferenceCase {
  std::string label;
  Lines kept, rebuilt;
  std::optional<std::string> line;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace. It prints
// the label in place of the raw bytes of the case.
void PrintTo(const DifferenceCase& c, std::ostream* os) { *os << c.label; }

class RebuildDifference : public testing::TestWithParam<DifferenceCase> {};

TEST_P(RebuildDifference, NamesTheFirstLineThatDiffers) {
  EXPECT_EQ(ListChecks::rebuildDifference(GetParam().kept, GetParam().rebuilt), GetParam().line);
}

// Positions count from 0. If both lists have a line at the first difference, those two lines are
// shown. If one list is only the start of the other, the last line of each is shown instead: with
// three kept lines against one rebuilt, the difference is at 1, but the text names "M c ", the
// line at 2, and "M a ". An empty list shows as empty text.
INSTANTIATE_TEST_SUITE_P(
    Table, RebuildDifference,
    testing::Values(
        DifferenceCase{"same", {"H Door 2", "M a ", "caption 2 MARKUPS"}, {"H Door 2", "M a ", "caption 2 MARKUPS"}, {}},
        DifferenceCase{"lineInBoth",
                       {"H Door 2", "M a old", "M b ", "selected a"},
                       {"H Door 2", "M a new", "M b ", "selected a"},
                       "rows: 4 against 4 rebuilt; first difference at 1: M a old | M a new"},
        DifferenceCase{"keptShorter",
                       {"M a ", "M b "},
                       {"M a ", "M b ", "M c "},
                       "rows: 2 against 3 rebuilt; first difference at 2: M b  | M c "},
        DifferenceCase{"rebuiltShorter",
                       {"M a ", "M b ", "M c "},
                       {"M a "},
                       "rows: 3 against 1 rebuilt; first difference at 1: M c  | M a "},
        DifferenceCase{"keptEmpty", {}, {"M a x"}, "rows: 0 against 1 rebuilt; first difference at 0:  | M a x"}));

using test::sortedBy;

TEST(ListChecks, ViewReportOfAnEmptyListMeasuresNothing) {
  const auto model = sortedBy({}, "subject");
  // allMeasures is false for an empty list, although no row in it speaks against it.
  EXPECT_EQ(ListChecks::viewReport(model),
            (Json{{"rows", 0}, {"all", 0}, {"groups", 0}, {"allMeasures", false}, {"groupTitles", Json::array()}}));
}

TEST(ListChecks, ViewReportNamesTheFirstEightOfTwelveGroups) {
  std::vector<Json> markups;
  for (int i = 1; i <= 12; ++i)
    markups.push_back({{"id", "m" + std::to_string(i)}, {"type", "measureLength"}, {"subject", "Room " + std::to_string(i)}});
  const auto model = sortedBy(markups, "subject");
  // Rows and groups are counted in full, and only the titles stop at eight.
  const Json report = ListChecks::viewReport(model);
  EXPECT_EQ(report["rows"], 12);
  EXPECT_EQ(report["groups"], 12);
  EXPECT_EQ(report["allMeasures"], true);
  // Numbers in titles are compared by value. By plain characters, Room 10 would come right after
  // Room 1.
  EXPECT_EQ(report["groupTitles"],
            (Json{"Room 1", "Room 2", "Room 3", "Room 4", "Room 5", "Room 6", "Room 7", "Room 8"}));
}

TEST(ListChecks, GroupHeadersCountAFoldedMarkupGroupOnceAsARowAndFullyAsMarkups) {
  // The markup whose id equals its group is the head, and m1 and m2 are its members. Folded, the
  // three take one row, so Door has 1 row but 3 markups.
  const auto model = sortedBy(
      {
          {{"id", "g"}, {"group", "g"}, {"subject", "Door"}},
          {{"id", "m1"}, {"group", "g"}, {"subject", "Door"}},
          {{"id", "m2"}, {"group", "g"}, {"subject", "Door"}},
          {{"id", "w"}, {"subject", "Wall"}},
      },
      "subject");
  // A list of a single file has no file names to split by, so its counts stand under an empty key.
  EXPECT_EQ(ListChecks::groupHeaderReport(model),
            (Json{{{"title", "Door"}, {"count", 3}, {"rows", {{"", 1}}}, {"markups", {{"", 3}}}},
                  {{"title", "Wall"}, {"count", 1}, {"rows", {{"", 1}}}, {"markups", {{"", 1}}}}}));
}

TEST(ListChecks, GroupHeadersOfTheWholeSetCountRowsByFile) {
  SetListData set;
  // The open file's entry has no markups of its own here. Its row comes from takeMarkups, matched
  // by the same path, and is expected under A-101.pdf.
  set.files.push_back({"/set/A-101.pdf", "A-101.pdf", {}, {{0, "A-101"}}, {}});
  set.files.push_back({"/set/A-102.pdf",
                       "A-102.pdf",
                       {{{"id", "y"}, {"group", "y"}, {"subject", "Door"}},
                        {{"id", "z"}, {"group", "y"}, {"subject", "Door"}},
                        {{"id", "x"}, {"subject", "Door"}}},
                       {{0, "A-102"}},
                       {}});
  MarkupRowModel model;
  model.setSortKey("subject");
  model.takeMarkups({{{"id", "a"}, {"subject", "Door"}}}, {"A-101"}, {}, std::string("/set/A-101.pdf"));
  model.setScope(MarkupRowModel::Scope::set);
  model.setSetData(set);
  // The scope and the set's data are both in place before the rows are built again.
  model.compose();
  // A-102.pdf has the folded group y with z and the single x: 2 rows, 3 markups. With the one from
  // A-101.pdf the header's count is 4.
  EXPECT_EQ(ListChecks::groupHeaderReport(model),
            (Json{{{"title", "Door"},
                   {"count", 4},
                   {"rows", {{"A-101.pdf", 1}, {"A-102.pdf", 2}}},
                   {"markups", {{"A-101.pdf", 1}, {"A-102.pdf", 3}}}}}));
}

TEST(ListChecks, TotalsBenchAsksForGroupsWithMeasurementsOrForEveryGroupWhenColumnsAreSummed) {
  // Door has one measurement and one cloud, and Wall has only a cloud, so Wall matters only when
  // columns are summed.
  const std::vector<Json> markups = {
      {{"id", "a"}, {"type", "measureLength"}, {"subject", "Door"}},
      {{"id", "b"}, {"type", "cloud"}, {"subject", "Door"}},
      {{"id", "c"}, {"type", "cloud"}, {"subject", "Wall"}},
  };
  const auto measured = ListChecks::totalsBench(sortedBy(markups, "subject"));
  // The whole list comes first, then the groups that have something to ask for. Wall has no
  // measurement and gets no batch.
  EXPECT_EQ(measured.batches, (std::vector<std::vector<std::string>>{{"a"}, {"a"}}));
  // Ids are counted once for each batch they are in: "a" is in two, which gives 2.
  EXPECT_EQ(measured.ids, 2u);
  EXPECT_EQ(measured.groups, 1u);

  const auto summed = ListChecks::totalsBench(
      sortedBy(markups, "subject", {{{"key", "col0"}, {"name", "Cost"}, {"type", "number"}}}));
  // A number column can have a value on any markup, so clouds are asked for too and Wall gets its
  // batch. The ids add up to 3 + 2 + 1 = 6.
  EXPECT_EQ(summed.batches, (std::vector<std::vector<std::string>>{{"a", "b", "c"}, {"a", "b"}, {"c"}}));
  EXPECT_EQ(summed.ids, 6u);
  EXPECT_EQ(summed.groups, 2u);

  const auto none = ListChecks::totalsBench(sortedBy({{{"id", "b"}, {"type", "cloud"}}}, "order"));
  // The batch for the whole list stays even when it is empty, so the first position always means
  // the whole list.
  EXPECT_EQ(none.batches, (std::vector<std::vector<std::string>>{{}}));
  EXPECT_EQ(none.ids, 0u);
  EXPECT_EQ(none.groups, 0u);
}

// A whole set's totals, in the bench and in the CSV, ask for every file's rows, as the footer does.
TEST(ListChecks, TheWholeSetsTotalsCountEveryFilesRowsInTheBenchAndTheCsv) {
  SetListData set;
  set.files.push_back({"/set/A-101.pdf", "A-101.pdf", {}, {{0, "A-101"}}, {}});
  set.files.push_back({"/set/A-102.pdf",
                       "A-102.pdf",
                       {{{"id", "x"}, {"type", "measureLength"}, {"subject", "Door"}},
                        {{"id", "y"}, {"type", "measureArea"}, {"subject", "Wall"}},
                        {{"id", "z"}, {"type", "cloud"}, {"subject", "Wall"}}},
                       {{0, "A-102"}},
                       {}});
  MarkupRowModel model;
  model.setSortKey("subject");
  model.takeMarkups({{{"id", "a"}, {"type", "measureLength"}, {"subject", "Door"}}}, {"A-101"}, {},
                    std::string("/set/A-101.pdf"));
  model.setScope(MarkupRowModel::Scope::set);
  model.setSetData(set);
  model.compose();
  // Batches of a set are objects from file path to ids. The cloud z is left out, as it does not
  // measure.
  const Json whole = {{"/set/A-101.pdf", {"a"}}, {"/set/A-102.pdf", {"x", "y"}}};
  const Json door = {{"/set/A-101.pdf", {"a"}}, {"/set/A-102.pdf", {"x"}}};
  // A file without ids in a group is not named at all, so A-101.pdf is missing here.
  const Json wall = {{"/set/A-102.pdf", {"y"}}};

  const auto bench = ListChecks::totalsBench(model);
  // Stops the test before the empty optional would be read on the next line.
  ASSERT_TRUE(bench.fileBatches.has_value());
  EXPECT_EQ(*bench.fileBatches, (Json{whole, door, wall}));
  // The same count over all batches: 3 for the set, 2 for Door and 1 for Wall.
  EXPECT_EQ(bench.ids, 6u);
  EXPECT_EQ(bench.groups, 2u);
  // The export must ask for the same batches in the same order as the bench, or the bench would
  // measure other work.
  EXPECT_EQ(CsvExport::setTotalsBatches(model), (Json{whole, door, wall}));

  // This file's list asks by ids, as before.
  model.setScope(MarkupRowModel::Scope::file);
  model.compose();
  // The set's data is still in the model, so it is the scope that decides which form is used.
  EXPECT_FALSE(ListChecks::totalsBench(model).fileBatches.has_value());
  EXPECT_FALSE(CsvExport::setTotalsBatches(model).has_value());
}

}  // namespace
}  // namespace quova
