/*
 * Drives a set's .quova/set.json through real temporary folders and checks what is derived from
 * it: the file order, the stored sheet index and the sheet rows. The tests save through
 * updateSetJSON or put raw text in the file, then read back through readSetJSON, storedIndex or
 * SetListing::ordered, so the file on disk is what carries state from one call to the next. Each
 * test that needs a folder makes its own, which keeps the tests independent of their order.
 */
#include "core/sets/SetJson.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "core/sets/SetListing.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"

namespace fs = std::filesystem;
using namespace quova;
using quova::test::readFile;
using quova::test::TempFolder;
using quova::test::writeFile;

namespace {
// The parent folders are made first because a name such as sub/a.pdf needs them.
void setJsonTouch(const TempFolder& dir, const std::string& relative) {
  fs::create_directories((dir / relative).parent_path());
  writeFile(dir / relative, "%PDF-1.4\n");
}
}  // namespace

TEST(SetJson, OrderPlacesNamedFilesFirstAndSkipsRepeatsAndGoneOnes) {
  TempFolder dir;
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "sub/a.pdf"}) setJsonTouch(dir, name);
  // Here sub/a.pdf stands before c.pdf on purpose: files the order leaves out must keep this given
  // sequence and not be sorted again.
  const std::vector<fs::path> given{dir / "a.pdf", dir / "b.pdf", dir / "sub/a.pdf", dir / "c.pdf"};
  struct Case {
    Json order;
    std::vector<std::string> want;
  };
  // With b, b and gone in the order, b is placed once, gone is dropped, and a, sub/a and c follow
  // as given.
  for (const auto& c : std::vector<Case>{
           {Json{"b.pdf", "sub/a.pdf"}, {"b.pdf", "sub/a.pdf", "a.pdf", "c.pdf"}},
           {Json{"b.pdf", "b.pdf", "gone.pdf"}, {"b.pdf", "a.pdf", "sub/a.pdf", "c.pdf"}},
           {Json::array(), {"a.pdf", "b.pdf", "sub/a.pdf", "c.pdf"}},
       }) {
    // The update replaces the order left by the previous case, so the empty array in the last case
    // really clears it.
    SetOps::updateSetJSON(dir.path(), Json{{"order", c.order}});
    std::vector<std::string> got;
    for (const auto& f : SetListing::ordered(given, dir.path())) got.push_back(f.lexically_relative(dir.path()).string());
    EXPECT_EQ(got, c.want) << c.order.dump();
  }
}

TEST(SetJson, TheFirstWriteMakesTheFileAndLaterOnesMergeKeepingUnknownKeys) {
  TempFolder dir;
  EXPECT_EQ(SetOps::readSetJSON(dir.path()), Json::object());
  EXPECT_FALSE(SetOps::storedIndex(dir.path()));

  // 2026-03-04T10:15:30Z
  SetOps::updateSetJSON(dir.path(), Json{{"order", {"b.pdf"}}, {"index", {{{"number", "A-1"}, {"title", "Plan"}}}}},
                        1772619330.4);
  // The patch held no version or time, so both come from the write; the 0.4 second leaves no trace
  // in the text.
  Json first = SetOps::readSetJSON(dir.path());
  EXPECT_EQ(first["version"], 1);
  EXPECT_EQ(first["updated"], "2026-03-04T10:15:30Z");

  // A key another version wrote survives; a null removes its key.
  first["zone"] = Json{{"b", 1}, {"a", 2}};
  writeFile(SetOps::setJSONURL(dir.path()), first.dump());
  // This patch does not mention index, so the index from the first write has to survive it, as the
  // checks below confirm.
  SetOps::updateSetJSON(dir.path(), Json{{"order", nullptr}}, 1772619331);
  const std::string text = *readFile(SetOps::setJSONURL(dir.path()));
  const Json after = Json::parse(text);
  EXPECT_FALSE(after.contains("order"));
  EXPECT_EQ(after["zone"], (Json{{"a", 2}, {"b", 1}}));
  ASSERT_TRUE(SetOps::storedIndex(dir.path()));
  EXPECT_EQ(SetOps::storedIndex(dir.path())->front()["number"], "A-1");
  // Written indented, the keys of every object in order.
  EXPECT_LT(text.find("\"index\""), text.find("\"updated\""));
  EXPECT_LT(text.find("\"updated\""), text.find("\"version\""));
  EXPECT_LT(text.find("\"a\": 2"), text.find("\"b\": 1"));
  EXPECT_NE(text.find("\n  \"version\": 1"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / ".quova/set.json.tmp"));
}

TEST(SetJson, AnythingButAnObjectReadsAsEmptyAndAnIndexCountsOnlyAsObjects) {
  TempFolder dir;
  fs::create_directories(dir / ".quova");
  struct Case {
    const char* text;
    bool object;
    bool index;
  };
  // One element that is not an object, the 3 here, disqualifies the whole index, while the file
  // itself still reads as an object.
  for (const auto& c : std::vector<Case>{
           {"not json", false, false},
           {"[1,2]", false, false},
           {R"({"index":[]})", true, false},
           {R"({"index":{"number":"A"}})", true, false},
           {R"({"index":[{"number":"A"},3]})", true, false},
           {R"({"index":[{"number":"A"}]})", true, true},
       }) {
    writeFile(dir / ".quova/set.json", c.text);
    EXPECT_EQ(SetOps::readSetJSON(dir.path()) != Json::object(), c.object) << c.text;
    EXPECT_EQ(SetOps::storedIndex(dir.path()).has_value(), c.index) << c.text;
  }
  EXPECT_FALSE(SetOps::storedIndex(std::nullopt));
}

TEST(SetJson, EverySheetOfTheLoadedFilesInSetOrder) {
  SetFileRows three;
  three.path = "/Set/A-101.pdf";
  three.name = "A-101.pdf";
  three.sheets = 3;
  // The maps are sparse and keyed by pages counted from zero, so most sheets lack some value and
  // show the fallbacks.
  three.labels = {{0, "A-101"}, {2, "A-103"}};
  three.titles = {{0, "Plan"}};
  three.revs = {{1, "C"}};
  three.revision = "B";
  std::map<std::string, SetFileRows> models{{three.path, three}};
  // The first path has no model and adds no rows, so the three rows are the three sheets of
  // A-101.pdf.
  auto rows = SetOps::setSheets({"/Set/unloaded.pdf", "/Set/A-101.pdf"}, models);
  ASSERT_EQ(rows.size(), 3u);
  // Page 0 has no revision of its own and takes the file's B; page 1 keeps its own C.
  EXPECT_EQ(rows[0], (Json{{"key", "/Set/A-101.pdf"}, {"file", "A-101.pdf"}, {"name", "A-101.pdf"}, {"page", 0},
                           {"label", "A-101"}, {"title", "Plan"}, {"rev", "B"}}));
  EXPECT_EQ(rows[1]["rev"], "C");
  EXPECT_EQ(rows[1]["label"], "");
  EXPECT_EQ(rows[2]["page"], 2);
}

// Only the shape is checked, since the value changes with the day.
TEST(SetJson, TodayIsAnIsoDate) {
  EXPECT_TRUE(std::regex_match(SetOps::today(), std::regex(R"(\d{4}-\d{2}-\d{2})")));
}
