/*
 * Checks the save log first as text, then as a file. One group of tests asks for a single JSON
 * line in memory and compares its fields. The others write through the log into a temporary folder
 * and read the result back, either raw, by splitting the file at its line feeds, or through the
 * log's own reader of recent lines. A fixed stamp and a shared model keep the expected values
 * constant.
 */
#include "core/document/SaveLog.hpp"

#include <gtest/gtest.h>

#include "DiskTestSupport.hpp"
#include "core/foundation/Json.hpp"

namespace fs = std::filesystem;
using namespace quova;
using namespace quova::test;

namespace {
SaveLog::Stamp stamp() {
  // 2026-12-12T21:03:44Z
  return {"Dana Reviewer", "client-7", std::chrono::system_clock::time_point(std::chrono::seconds(1797109424))};
}

// Of these five entries three reach the log: the rect, the text without an id and the one without
// a type. The "unknown" type and the bare string are dropped.
const char* kModel = R"({"markups":[
  {"id":"m1","type":"rect","measureText":"12 ft","columnText":"Area"},
  {"id":"m2","type":"unknown"},
  {"type":"text","contents":"no id"},
  {"id":7,"note":"no type"},
  "not a record"
]})";

// An unreadable log gives an empty list, so a missing file shows up as a wrong count in the
// caller. A last piece without a line feed fails the test and is left out.
std::vector<Json> logLines(const fs::path& file) {
  std::vector<Json> lines;
  auto text = readFile(SaveLog::path(file));
  if (!text) return lines;
  size_t from = 0;
  while (from < text->size()) {
    auto nl = text->find('\n', from);
    EXPECT_NE(nl, std::string::npos) << "every line ends in a line feed";
    if (nl == std::string::npos) break;
    // A line that does not parse stays in the list as a null value, so the number of lines still
    // matches the file.
    lines.push_back(json::parse(text->substr(from, nl - from)).value_or(Json()));
    from = nl + 1;
  }
  return lines;
}
}  // namespace

TEST(SaveLog, ALineListsTheSavedMarkupsWithoutUnknownOnesOrMeasureText) {
  auto text = SaveLog::line("/Jobs/Plan.pdf", kModel, "rewrite", stamp(), "The file is encrypted.");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->find('\n'), std::string::npos) << "compact";
  Json line = json::parse(*text).value();
  // The whole object is compared, so an extra field fails too. "markups" counts the ops, not the
  // five entries of the model; a missing id becomes an empty string, while the number 7 stays a
  // number.
  Json expected = {
      {"at", "2026-12-12T21:03:44Z"},
      {"by", "Dana Reviewer"},
      {"client", "client-7"},
      {"op", "save"},
      {"file", "Plan.pdf"},
      {"markups", 3},
      {"save", "rewrite"},
      {"reason", "The file is encrypted."},
      {"ops",
       {{{"op", "put"}, {"id", "m1"}, {"markup", {{"id", "m1"}, {"type", "rect"}, {"columnText", "Area"}}}},
        {{"op", "put"}, {"id", ""}, {"markup", {{"type", "text"}, {"contents", "no id"}}}},
        {{"op", "put"}, {"id", 7}, {"markup", {{"id", 7}, {"note", "no type"}}}}}},
  };
  EXPECT_EQ(line, expected);
}

TEST(SaveLog, LinesWithoutModeOrMarkupsAndModelsThatAreNoObject) {
  // An object without "markups" still gives a line, with zero markups and an empty array.
  auto noMode = SaveLog::line("/Jobs/Plan.pdf", R"({"sheets":[]})", std::nullopt, stamp());
  ASSERT_TRUE(noMode);
  Json line = json::parse(*noMode).value();
  EXPECT_FALSE(line.contains("save"));
  EXPECT_FALSE(line.contains("reason"));
  EXPECT_EQ(line["markups"], 0);
  EXPECT_EQ(line["ops"], Json::array());
  for (const char* model : {"[]", "not json", "\"text\"", ""})
    EXPECT_FALSE(SaveLog::line("/Jobs/Plan.pdf", model, std::nullopt, stamp())) << model;
}

TEST(SaveLog, SavesAppendOneLineEachBesideTheDocument) {
  TempFolder dir;
  const fs::path doc = dir / "Plan.pdf";
  EXPECT_EQ(SaveLog::path(doc), dir / ".quova" / "Plan.pdf.log.jsonl");
  SaveLog::write(doc, kModel, "rewrite", stamp());
  // This model gives no line, so three writes leave two lines.
  SaveLog::write(doc, "not json", std::nullopt, stamp());
  SaveLog::write(doc, R"({"markups":[]})", std::nullopt, stamp());
  auto lines = logLines(doc);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["markups"], 3);
  EXPECT_EQ(lines[1]["markups"], 0);
}

TEST(SaveLog, AFileNameThatIsNotUtf8IsLoggedAsShown) {
  // The byte E4 followed by "n" is not valid UTF-8, and JSON text must be; the replacement
  // character takes its place.
  auto text = SaveLog::line("/Jobs/Pl\xe4ne.pdf", kModel, std::nullopt, stamp());
  ASSERT_TRUE(text) << "a name that is not UTF-8 still gives a line";
  EXPECT_EQ(json::parse(*text).value()["file"], "Pl\uFFFDne.pdf");
}

TEST(SaveLog, AnUnwritableLogFolderIsIgnored) {
  TempFolder dir;
  writeFile(dir / ".quova", "a file where the hidden folder should be");
  SaveLog::write(dir / "Plan.pdf", kModel, std::nullopt, stamp());
  EXPECT_EQ(readFile(dir / ".quova"), "a file where the hidden folder should be");
}

TEST(SaveLog, RecentLinesAreTheLastOnesWithFilePathsCutToNames) {
  TempFolder dir;
  const fs::path doc = dir / "Plan.pdf";
  for (int i = 0; i < 5; ++i) {
    Json model = {{"markups",
                   {{{"id", "m" + std::to_string(i)},
                     {"type", "link"},
                     {"target", "/Jobs/Tower/A-10" + std::to_string(i) + ".pdf"},
                     {"url", "file:///home/dana/Sheet.pdf"},
                     {"label", "1/2 in"}}}}};
    SaveLog::write(doc, model.dump(), std::nullopt, stamp());
  }
  // A line cut short by a crash is skipped.
  std::ofstream(SaveLog::path(doc), std::ios::app) << "{\"at\":\"2026";
  // The unfinished piece does not use up one of the two places: of m0 to m4 the result is m3, then
  // m4, oldest first.
  auto recent = SaveLog::recentLines(doc, 2);
  ASSERT_EQ(recent.size(), 2u);
  Json first = json::parse(recent[0]).value(), second = json::parse(recent[1]).value();
  EXPECT_EQ(first["ops"][0]["id"], "m3");
  EXPECT_EQ(second["ops"][0]["id"], "m4");
  const Json& markup = second["ops"][0]["markup"];
  EXPECT_EQ(markup["target"], "A-104.pdf");
  EXPECT_EQ(markup["url"], "Sheet.pdf");
  // A label is no path, so its slash must survive; cut like the target it would read "2 in".
  EXPECT_EQ(markup["label"], "1/2 in");
  EXPECT_EQ(recent[1].find(dir.path().string()), std::string::npos);
  EXPECT_TRUE(SaveLog::recentLines(dir / "Other.pdf", 3).empty());
}
