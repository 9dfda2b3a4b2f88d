// What the Markups List hands the engine for a workbook or take-off, and what it takes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/markups/ExportRequest.hpp"
#include "core/markups/MarkupRowModel.hpp"

namespace quova {
namespace {

// The tests build the request for an export from a small model, then feed made-up answers to the
// functions that take out the bytes, choose the file name and write the report line. The model
// holds a markup group of two, a single markup and one without an id, so rows, members and ids can
// be counted apart. The sort key passed in decides whether the request describes groups.
MarkupRowModel modelOf(const std::string& sort) {
  MarkupRowModel model;
  model.setSortKey(sort);
  model.takeMarkups({{{"id", "g"}, {"group", "g"}, {"subject", "Door"}},
                     {{"id", "m"}, {"group", "g"}, {"subject", "Door"}},
                     {{"id", "w"}, {"subject", "Window"}},
                     {{"subject", "No id"}}},
                    {"A-101"}, {{{"key", "cost"}, {"name", "Cost"}, {"type", "number"}}}, std::string("/plans/A-101.pdf"));
  return model;
}

TEST(ExportRequest, AnUngroupedListNamesItsRowsByIdWithoutGroups) {
  // The title is the file's name without folder and extension; the next test passes no path and
  // gets "Markups".
  auto o = ExportRequest::build(modelOf("order"), true, std::string("/plans/A-101.pdf"), std::nullopt);
  EXPECT_EQ(o["title"], "A-101");
  EXPECT_EQ(o["sheetPerGroup"], false);
  EXPECT_FALSE(o.contains("groupBy"));
  EXPECT_FALSE(o.contains("groups"));
  // The column list uses the prefixed key, while the names are looked up by the bare one.
  EXPECT_EQ(o["columns"].back(), "col:cost");
  EXPECT_EQ(o["columnNames"]["cost"], "Cost");
  EXPECT_EQ(o["ids"], Json({"g", "m", "w"}));  // the group's member after its head; no id, no entry
  EXPECT_EQ(o["sheetNames"]["0"], "A-101");
  EXPECT_FALSE(o.contains("rows"));
}

TEST(ExportRequest, AGroupedListCountsEachGroupsRowsWithTheirMembers) {
  auto o = ExportRequest::build(modelOf("subject"), true, std::nullopt, std::nullopt);
  EXPECT_EQ(o["title"], "Markups");
  EXPECT_EQ(o["sheetPerGroup"], true);
  EXPECT_EQ(o["groupBy"], "subject");
  // Door, Window and "No id": a markup without an id is left out of the ids but still makes a
  // group.
  ASSERT_EQ(o["groups"].size(), 3u);
  // n counts the head and its member, so Door has 2 although both belong to one markup group.
  EXPECT_EQ(o["groups"][0], Json({{"title", "Door"}, {"n", 2}}));
}

TEST(ExportRequest, TheAnswerGivesBytesOnlyFromStrictBase64OrTheTakeoffsCsv) {
  Json good = {{"data", "UEsDBA=="}, {"csv", "a,b"}, {"rows", 3}, {"sheets", {"All Markups"}}};
  EXPECT_EQ(ExportRequest::bytes(good, false, "/t/o.xlsx"), std::string("PK\x03\x04", 4));
  // The csv text is used only for a take-off whose path ends in .csv, in upper or lower case.
  // Otherwise data is decoded, even when csv is there.
  EXPECT_EQ(ExportRequest::bytes(good, true, "/t/o.CSV"), "a,b");
  EXPECT_EQ(ExportRequest::bytes(good, true, "/t/o.xlsx"), std::string("PK\x03\x04", 4));
  // A line break inside, a missing padding sign, foreign characters and an empty string all fail.
  // Empty data is thus an error, not an empty file.
  for (const char* bad : {"UEsD\nBA==", "UEsDBA=", "not base64!", ""}) {
    Json answer = {{"data", bad}};
    EXPECT_FALSE(ExportRequest::bytes(answer, false, "/t/o.xlsx")) << bad;
  }
  EXPECT_FALSE(ExportRequest::bytes(Json{{"data", 5}}, false, "/t/o.xlsx"));
  // A take-off without csv text does not fall back to data, which would put the bytes of a
  // workbook into a .csv file.
  EXPECT_FALSE(ExportRequest::bytes(Json{{"data", "UEsDBA=="}}, true, "/t/o.csv"));
  EXPECT_FALSE(ExportRequest::bytes(Json::array(), false, "/t/o.xlsx"));
}

TEST(ExportRequest, TheTakeoffIsWrittenUnderTheConfirmedNameEndingInTheChosenFormatsExtension) {
  using ExportRequest::TakeoffFormat;
  // Only .xlsx and .csv count as endings to replace. An ending that already fits keeps its case,
  // so QTY.CSV stays, while QTY.XLSX becomes QTY.csv. Anything else is taken as part of the name
  // and the extension is added: plan.v2 becomes plan.v2.xlsx. A dot in a folder's name does not
  // count.
  const struct {
    const char* confirmed;
    TakeoffFormat format;
    const char* written;
  } cases[] = {
      {"/plans/A-101 take-off.xlsx", TakeoffFormat::xlsx, "/plans/A-101 take-off.xlsx"},
      {"/plans/A-101 take-off.xlsx", TakeoffFormat::csv, "/plans/A-101 take-off.csv"},
      {"/plans/A-101 take-off.csv", TakeoffFormat::xlsx, "/plans/A-101 take-off.xlsx"},
      {"/plans/QTY.CSV", TakeoffFormat::csv, "/plans/QTY.CSV"},
      {"/plans/QTY.XLSX", TakeoffFormat::csv, "/plans/QTY.csv"},
      {"/plans/quantities", TakeoffFormat::csv, "/plans/quantities.csv"},
      {"/plans/plan.v2", TakeoffFormat::xlsx, "/plans/plan.v2.xlsx"},
      {"/plans/take-off.xls", TakeoffFormat::xlsx, "/plans/take-off.xls.xlsx"},
      {"/plans.d/take-off", TakeoffFormat::csv, "/plans.d/take-off.csv"},
  };
  for (const auto& c : cases) {
    const std::string written = ExportRequest::takeoffPath(c.confirmed, c.format);
    EXPECT_EQ(written, c.written) << c.confirmed;
    // The two functions must agree: a path made for one format has to read back as that format.
    EXPECT_EQ(ExportRequest::takeoffFormatOf(written), c.format) << "the writer picks the format by the name";
  }
  EXPECT_EQ(ExportRequest::takeoffFormatOf("/plans/plan.pdf"), std::nullopt);
}

TEST(ExportRequest, TheReportLinesNameWhatWasWritten) {
  Json answer = {{"rows", 3}, {"sheets", {"All Markups", "Door"}}, {"missing", 2}};
  EXPECT_EQ(ExportRequest::report(answer, false, "/t/o.xlsx", 1200),
            "[list] xlsx /t/o.xlsx 1200 bytes rows 3 sheets [\"All Markups\",\"Door\"] missing 2");
  // Missing fields still give a full line: no rows reads as 0 and no columns as [].
  EXPECT_EQ(ExportRequest::report(Json{{"groupBy", "space"}}, true, "/t/t.csv", 10),
            "[list] takeoff /t/t.csv 10 bytes rows 0 by space columns []");
}

}  // namespace
}  // namespace quova
