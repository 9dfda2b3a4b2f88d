// The Markups List's CSV: fields, the formula rule, the records of plain and grouped lists, the totals
// records and the atomic write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/markups/CsvExport.hpp"
#include "core/markups/MarkupRowModel.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

using test::TempFolder;

// The tests build a row model with csvModelOf, turn it into CSV text and compare single fields or
// whole records. Totals come in separately as batches of entries: the first is for the whole list
// and ends the text, the others follow the order of the groups and go below their rows. records()
// takes the text apart again at its line ends, and write() is tried on real files in a temporary
// folder. This header is the exact column order of a list without custom columns.
const char* kHeader = "Subject,Sheet,Author,Date,Status,Comments,Replies,Measurement,Space,Label,Layer";

// The sort key decides whether the list is grouped: "subject" groups it, "order" does not. It is
// set before the markups are taken, and no compose() follows, so takeMarkups must already build
// the rows.
MarkupRowModel csvModelOf(const std::vector<Json>& markups, const std::string& sort = "order",
                       std::vector<Json> columns = {}) {
  MarkupRowModel model;
  model.setSortKey(sort);
  model.takeMarkups(markups, {"A-101"}, columns, std::string("/plans/A-101.pdf"));
  return model;
}

// Splits at CRLF only and keeps empty records, so "a\r\n" gives "a" and "". It knows nothing of
// quotes: a CRLF inside a quoted field would split that field, so lists read through it must not
// hold one.
std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (;;) {
    auto next = text.find("\r\n", at);
    out.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return out;
    at = next + 2;
  }
}

// A value starting with =, +, -, @, a tab or a carriage return gets an apostrophe in front, unless
// the whole value is a number: "-5" and "-1e3" pass, "-5 ft" does not. Quoting comes afterwards,
// so the apostrophe stands inside the quotes. Commas, quotes and line breaks call for quoting; a
// leading space does not.
TEST(CsvExport, FieldsAreQuotedOnlyWhenTheyMustBeAndFormulasAreDisarmed) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {" 12", " 12"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rlf\r\n", "\"cr\rlf\r\n\""},
      {"=SUM(A1)", "'=SUM(A1)"},
      {"=1+1", "'=1+1"},
      {"+cmd", "'+cmd"},
      {"@here", "'@here"},
      {"-x", "'-x"},
      {"\tindent", "'\tindent"},
      {"\rreturn", "\"'\rreturn\""},
      {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
      {"-5", "-5"},
      {"+3.5", "+3.5"},
      {"-1e3", "-1e3"},
      {"-5 ft", "'-5 ft"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvExport::field(c.in), c.out) << c.in;
}

TEST(CsvExport, AnEmptyUngroupedListIsOnlyTheHeader) {
  auto model = csvModelOf({});
  // An empty totals batch adds neither an empty record nor a totals line, and the text has no line
  // end after its last record.
  EXPECT_EQ(CsvExport::text(model, Json::array({Json::array()})), kHeader);
}

TEST(CsvExport, AnUngroupedListEndsWithAnEmptyRecordAndItsTotals) {
  auto model = csvModelOf({{{"id", "a"}, {"subject", "Cloud"}, {"contents", "=1+1"}, {"page", 0}}});
  // The second entry has no kind, which leaves its field empty but keeps the record. n chooses
  // between "markup" and "markups".
  Json totals = Json::array({Json::array({{{"kind", "length"}, {"text", "12.00 ft"}, {"n", 1}},
                                          {{"text", "3"}, {"n", 3}}})});
  auto lines = records(CsvExport::text(model, totals));
  // Header, one row, the empty record and two totals.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], kHeader);
  EXPECT_EQ(lines[1].substr(0, 6), "Cloud,");
  // The commas on both sides show that the apostrophe alone does not cause quoting.
  EXPECT_NE(lines[1].find(",'=1+1,"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Totals,Length,12.00 ft,1 markup");
  EXPECT_EQ(lines[4], "Totals,,3,3 markups");
}

TEST(CsvExport, AGroupedListWritesHeadersSubtotalsAndOneEmptyRecordPerGroup) {
  auto model = csvModelOf({{{"id", "a"}, {"subject", "Cloud"}},
                        {{"id", "b"}, {"subject", "Arrow"}},
                        {{"id", "c"}, {"subject", "Arrow"}}},
                       "subject");
  ASSERT_TRUE(model.grouped());
  auto batches = CsvExport::totalsBatches(model);
  // One batch for the whole list and one for each of the two groups, present even when they ask
  // for nothing.
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_TRUE(batches[0].empty());  // nothing measures
  // Batch 1 belongs to Arrow and batch 2 to Cloud, since the groups are sorted by title although
  // Cloud came first. Cloud's empty batch drops its subtotal line but not the empty record that
  // closes the group.
  Json totals = Json::array({Json::array({{{"kind", "count"}, {"text", "3"}, {"n", 3}}}),
                             Json::array({{{"kind", "count"}, {"text", "2"}, {"n", 2}}}), Json::array()});
  auto lines = records(CsvExport::text(model, totals));
  std::vector<std::string> shape;
  // Only the text before the first comma is kept, which is enough to tell the kinds of record
  // apart.
  for (const auto& l : lines) shape.push_back(l.substr(0, l.find(',')));
  EXPECT_EQ(shape, (std::vector<std::string>{"Subject", "Subject: Arrow (2 markups)", "Arrow", "Arrow",
                                             "Subtotal: Arrow", "", "Subject: Cloud (1 markup)", "Cloud", "",
                                             "Totals"}));
  EXPECT_EQ(lines[4], "Subtotal: Arrow,Count,2,2 markups");
}

TEST(CsvExport, WithoutTheDocumentThereAreNoTotals) {
  auto model = csvModelOf({{{"id", "a"}, {"subject", "Cloud"}}}, "subject");
  auto lines = records(CsvExport::text(model, std::nullopt));
  // Header, group header, row and the empty record: the group is closed even when there are no
  // totals.
  EXPECT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Subject: Cloud (1 markup)");
  EXPECT_EQ(lines.back(), "");
}

TEST(CsvExport, CustomColumnsTakeTheirNamesOrKeysAndOnlySummableTotals) {
  auto model = csvModelOf({{{"id", "a"}, {"subject", "Cloud"}, {"columns", {{"cost", 5}}}}}, "order",
                       {{{"key", "cost"}, {"name", "Cost"}, {"type", "number"}}, {{"key", "note"}, {"type", "text"}}});
  auto cols = CsvExport::columns(model);
  ASSERT_GE(cols.titles.size(), 2u);
  // Keys carry the prefix "col:". The second column has no name, so it is the one that falls back
  // to its key.
  EXPECT_EQ(cols.keys.back(), "col:note");
  EXPECT_EQ(cols.titles[cols.titles.size() - 2], "Cost");
  Json entries = Json::array({{{"kind", "columns"},
                               {"columns", {{"cost", {{"name", "Cost"}, {"text", "$5.00"}, {"n", 1}}},
                                            {"note", {{"text", "x"}}}}}}});
  // Only keys among the model's summable ones give a record. "note" is a text column, so its entry
  // is dropped even though the totals contain it.
  auto rec = CsvExport::totalsRecords(entries, "Totals", model.summableKeys());
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0], (std::vector<std::string>{"Totals", "Cost", "$5.00", "1 markup"}));
}

TEST(CsvExport, AFailedWriteSaysWhyAndLeavesTheOldFile) {
  TempFolder folder;
  const auto file = folder.path() / "list.csv";
  // Reads the file afresh on each call, so it shows what is on disk after a write.
  auto content = [&] {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  { std::ofstream(file) << "old"; }
  ASSERT_TRUE(CsvExport::write(file, "new\r\nrows"));
  EXPECT_EQ(content(), "new\r\nrows");

  // A folder that is a file: nothing can go there.
  auto failed = CsvExport::write(file / "inside.csv", "x");
  // list.csv is a plain file, so no path below it can be created.
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.error().empty());

  // A folder that can't be written: the old file stays whole (the system's administrator writes
  // anywhere, so only other users see this one).
  if (::geteuid() != 0) {
    // Without write permission on the folder no entry can be added or replaced in it, though the
    // file itself could still be opened.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    failed = CsvExport::write(file, "newer");
    // Permissions come back before the assertions, because a failed ASSERT leaves the test at once
    // and the folder could then not be emptied.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    ASSERT_FALSE(failed);
    EXPECT_FALSE(failed.error().empty());
  }
  EXPECT_EQ(content(), "new\r\nrows");
}

}  // namespace
}  // namespace quova
