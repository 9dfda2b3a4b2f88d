// The set's summary and transmittal: their names, what they send the engine, their reports, and the
// jobs on a window made of records (saving first, loading the set, the drawing index, the engine's answer).
#include "core/sets/SetReports.hpp"

#include <gtest/gtest.h>

#include "core/sets/SetJobs.hpp"
#include "core/sets/SetJson.hpp"
#include "core/sets/SetOps.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"
#include "tests/unit/sets/SetReportsWindow.hpp"

namespace fs = std::filesystem;
using namespace quova;
using quova::test::SetReportsWindow;

namespace {

// Each test gets a fresh temp folder, window and job runner. The engine never runs: a call waits
// in window.engine until the test answers it by hand.
class SetReportsTest : public ::testing::Test {
 protected:
  quova::test::TempFolder dir;
  SetReportsWindow window;
  MessageRouter messages;
  std::optional<fs::path> folder;
  std::vector<fs::path> files;
  // Declared last because its initialiser names the four members above. C++ builds members in
  // declaration order, so moving this line up would hand the constructor objects that do not exist
  // yet.
  SetJobs jobs{window, messages, folder, files};

  // Fills the set folder "Tower" with files that hold only a PDF header and shows the first one.
  // At least one name is needed, because front() on an empty vector is undefined. The paths go
  // through SetOps::key, so tests should compare against files[i] and not against paths they join
  // themselves.
  void useSet(std::vector<std::string> names) {
    folder = SetOps::key(dir.path() / "Tower");
    for (const auto& n : names) files.push_back(SetOps::key(dir.write("Tower/" + n, "%PDF-1.4\n")));
    window.shown = files.front();
  }
  // The engine's 'markups' answer for a file with labelled sheets and `markups` markups.
  static Json setReportsModel(const fs::path& file, std::vector<std::string> labels, int markups) {
    Json pages = Json::array();
    // The index is the zero-based place of the label, and each sheet gets the same revision.
    // Labels {"A-102", "A-103"} give pages 0 and 1.
    for (std::size_t i = 0; i < labels.size(); ++i) pages.push_back({{"index", i}, {"label", labels[i]}, {"rev", "B"}});
    Json list = Json::array();
    for (int i = 0; i < markups; ++i) list.push_back({{"id", "m" + std::to_string(i)}, {"type", "square"}});
    return {{"key", file.string()}, {"ok", true}, {"result", {{"pages", pages}, {"markups", list}}}};
  }
  // Answers the set's load: the files' models, then the totals of the index.
  void loadSet(const Json& models) {
    // front() needs a waiting call, so the export must have been started, and any first save
    // answered, before this runs. A failed ASSERT leaves only this helper, and the test itself
    // goes on.
    ASSERT_NE(window.engine.front().body.find("'markups'"), std::string::npos);
    // The answer is a JSON string that holds JSON text, which is why the models are dumped first.
    // The "[]" below is likewise a two-character string and not an empty array.
    window.answer(Json(models.dump()));
    window.answer(Json("[]"));
  }
};

}  // namespace

TEST(SetReportsTexts, TheSuggestedNamesCarryTheSetFoldersName) {
  EXPECT_EQ(SetReports::summaryName("/jobs/Tower"), "Tower set summary.pdf");
  EXPECT_EQ(SetReports::transmittalName("/jobs/Tower"), "Tower transmittal.pdf");
  EXPECT_EQ(SetReports::summaryArgs("quova-doc://doc/X", fs::path("/jobs/Tower")),
            (Json{{"target", "quova-doc://doc/X"}, {"setName", "Tower"}}));
  // Without a folder the key is still there with empty text. A missing key would read as null here
  // and would not equal "".
  EXPECT_EQ(SetReports::summaryArgs("quova-doc://doc/X", std::nullopt)["setName"], "");
}

TEST(SetReportsTexts, TheSummaryReportCountsFilesAndMarkupsAndListsFailures) {
  const Json info{{"bytes", 5120}, {"ms", 42}};
  // A title of nullopt means that no report at all is expected, and the detail is then not looked
  // at.
  struct Case {
    const char* name;
    std::vector<Json> results;
    Json info;
    std::optional<std::string> title;
    std::string detail;
  };
  // Only files that are ok count in the sentence. In the second case 3 + 2 markups make 5 over 2
  // files, while C.pdf appears only in the list of failures. A cancelled entry changes the title
  // and drops the counts, even though one file had finished with 3 markups.
  const std::vector<Case> cases{
      {"one file, one markup", {Json{{"ok", true}, {"name", "A.pdf"}, {"result", {{"markups", 1}}}}}, info,
       "Set summary exported", "1 file and 1 markup in \u201cTower set summary.pdf\u201d, one section per file (5120 bytes, 42 ms)."},
      {"a failure is left out and listed",
       {Json{{"ok", true}, {"result", {{"markups", 3}}}}, Json{{"ok", true}, {"result", {{"markups", 2}}}},
        Json{{"ok", false}, {"name", "C.pdf"}, {"error", "unreadable"}}},
       info, "Set summary exported",
       "2 files and 5 markups in \u201cTower set summary.pdf\u201d, one section per file (5120 bytes, 42 ms).\n\n"
       "Couldn't process 1 file: C.pdf (unreadable)"},
      {"a cancelled run", {Json{{"ok", true}, {"result", {{"markups", 3}}}}, Json{{"ok", false}, {"cancelled", true}}},
       Json{{"bytes", 0}, {"ms", 9}}, "Set summary cancelled", "Nothing was written."},
      {"the engine call failed", {}, Json{{"error", "boom"}, {"ms", 1}}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    auto report = SetReports::summaryReport(c.results, c.info, "/jobs/Tower set summary.pdf");
    // This has to be an ASSERT: past the next line both optionals are dereferenced, so they must
    // agree on whether there is a report.
    ASSERT_EQ(report.has_value(), c.title.has_value()) << c.name;
    if (!report) continue;
    EXPECT_EQ(report->title, *c.title) << c.name;
    EXPECT_EQ(report->detail, c.detail) << c.name;
  }
}

TEST(SetReportsTexts, TheTransmittalOptionsHaveAnIndexOnlyWhenThereAreRows) {
  const std::vector<Json> sheets{{{"label", "A-101"}}};
  const std::vector<Json> rows{{{"number", "A-101"}, {"title", "Plan"}, {"rev", "A"}, {"date", ""}}};
  // The whole object is compared, so an "index" key that was present but null would fail here too.
  auto none = SetReports::transmittalOptions("Tower", "2026-12-16", sheets, std::nullopt);
  EXPECT_EQ(none, (Json{{"project", "Tower"}, {"date", "2026-12-16"}, {"sheets", sheets}}));
  // An empty list of rows is treated like no list: the key is left out and not sent as an empty
  // array.
  EXPECT_FALSE(SetReports::transmittalOptions("Tower", "2026-12-16", sheets, std::vector<Json>{}).contains("index"));
  EXPECT_EQ(SetReports::transmittalOptions("Tower", "2026-12-16", sheets, rows)["index"], Json(rows));
}

TEST(SetReportsTexts, ATransmittalIsExportedOnlyWhenTheEngineSaysItWroteBytes) {
  // Only the number of rows reaches the report text, so fifty copies of one row are enough.
  const std::vector<Json> rows(50, Json{{"number", "X"}});
  struct Case {
    const char* name;
    std::optional<Json> value;
    std::optional<std::string> error;
    std::optional<std::vector<Json>> index;
    std::string title;
    std::string detail;
  };
  // Success needs a number above zero. 2048.0 passes and is printed as 2048, while "yes" and 0
  // both end in the same sentence about the engine. When the engine gives an error, its own text
  // becomes the detail.
  const std::vector<Case> cases{
      {"against the index", Json(2048), std::nullopt, rows, "Transmittal exported",
       "\u201cTower transmittal.pdf\u201d: 48 sheets of 12 files, listed against the drawing index (50 rows). (2048 bytes)"},
      {"without an index", Json(2048.0), std::nullopt, std::nullopt, "Transmittal exported",
       "\u201cTower transmittal.pdf\u201d: 48 sheets of 12 files. (2048 bytes)"},
      {"an engine error", std::nullopt, std::string("disk full"), std::nullopt, "Couldn't export the transmittal", "disk full"},
      {"an answer that is no number", Json("yes"), std::nullopt, std::nullopt, "Couldn't export the transmittal",
       "The drawing engine did not say it wrote \u201cTower transmittal.pdf\u201d."},
      {"nothing written", Json(0), std::nullopt, std::nullopt, "Couldn't export the transmittal",
       "The drawing engine did not say it wrote \u201cTower transmittal.pdf\u201d."},
  };
  for (const auto& c : cases) {
    auto report = SetReports::transmittalReport(c.value, c.error, "/jobs/Tower transmittal.pdf", 48, 12, c.index);
    EXPECT_EQ(report.title, c.title) << c.name;
    EXPECT_EQ(report.detail, c.detail) << c.name;
  }
  // One sheet and one file take the singular, and only the last part of the path is quoted.
  EXPECT_EQ(SetReports::transmittalReport(Json(10), std::nullopt, "/t.pdf", 1, 1, rows).detail,
            "\u201ct.pdf\u201d: 1 sheet of 1 file, listed against the drawing index (50 rows). (10 bytes)");
}

// With nothing unsaved no save comes first, so the summary is the very first engine call. The
// completion and the alert come only after that call is answered.
TEST_F(SetReportsTest, TheSummaryRunsOverEverySetFileIntoItsOutputAndReports) {
  useSet({"A-101.pdf", "A-102.pdf"});
  bool done = false;
  SetReports::exportSummary(jobs, window, folder, files, dir.path() / "Tower set summary.pdf", [&] { done = true; });
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].body, SetReports::summaryBody);
  EXPECT_EQ(window.outputs, std::vector<fs::path>{dir.path() / "Tower set summary.pdf"});
  // The window numbers its output addresses from 1, so out-1 is the address given for the single
  // path recorded above.
  EXPECT_EQ(window.engine[0].arguments["args"], (Json{{"target", "quova-doc://doc/out-1"}, {"setName", "Tower"}}));
  ASSERT_EQ(window.engine[0].arguments["files"].size(), 2u);
  EXPECT_EQ(window.engine[0].arguments["files"][1]["name"], "A-102.pdf");
  // The results carry 1 + 0 markups, hence "2 files and 1 markup" below. Only that part of the
  // detail is searched for, because the sentence goes on with a time in milliseconds that this
  // answer does not set.
  window.answer(Json(R"({"results":[{"ok":true,"result":{"markups":1}},{"ok":true,"result":{"markups":0}}],"bytes":900})"));
  EXPECT_TRUE(done);
  ASSERT_EQ(window.alerts.size(), 1u);
  EXPECT_EQ(window.alerts[0].first, "Set summary exported");
  EXPECT_NE(window.alerts[0].second.find("2 files and 1 markup in \u201cTower set summary.pdf\u201d"), std::string::npos);
}

TEST_F(SetReportsTest, TheTransmittalSavesFirstThenListsTheLoadedSheetsWithoutAnIndexKeyWhenThereIsNone) {
  useSet({"A-101.pdf", "A-102.pdf"});
  // Nothing in the window clears this flag, so it still reports unsaved changes after the save is
  // answered. The steps that follow show that the export does not save a second time.
  window.unsaved = true;
  std::optional<long long> bytes;
  const fs::path out = dir.path() / "Tower transmittal.pdf";
  SetReports::exportTransmittal(jobs, window, folder, files, out, [&](long long n) { bytes = n; });
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].body, "return await window.quova.save()") << "the open document is saved first";
  window.answer(Json(true));
  loadSet(Json::array({setReportsModel(files[0], {"A-101"}, 1), setReportsModel(files[1], {"A-102", "A-103"}, 0)}));
  // No index in the set's own file: the engine looks for one on the open document and finds none.
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].body, "return await window.quova.sheetIndex.detect({})");
  window.answer(Json(R"({"rows":[]})"));
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].body, SetReports::transmittalBody);
  // This refers into the waiting call, which answer() erases, so it may be read only until the
  // next answer.
  const Json& arguments = window.engine[0].arguments;
  EXPECT_EQ(arguments["url"], "quova-doc://doc/out-1");
  EXPECT_EQ(arguments["options"]["project"], "Tower");
  EXPECT_EQ(arguments["options"]["date"], SetOps::today());
  EXPECT_FALSE(arguments["options"].contains("index"));
  // Sheets keep the order of the files and, within a file, of its pages: one from the first file
  // and two from the second, which gives the "3 sheets of 2 files" in the alert.
  std::vector<std::string> labels;
  for (const Json& s : arguments["options"]["sheets"]) labels.push_back(s["label"]);
  EXPECT_EQ(labels, (std::vector<std::string>{"A-101", "A-102", "A-103"}));
  window.answer(Json(1500));
  EXPECT_EQ(bytes, 1500);
  ASSERT_EQ(window.alerts.size(), 1u);
  EXPECT_EQ(window.alerts[0], (std::pair<std::string, std::string>{"Transmittal exported",
                                                                    "\u201cTower transmittal.pdf\u201d: 3 sheets of 2 files. (1500 bytes)"}));
}

TEST_F(SetReportsTest, TheTransmittalListsAgainstTheStoredIndexAndAZeroAnswerIsAFailure) {
  useSet({"A-101.pdf"});
  // The rows are stored before the export starts. With them in the set's own file there is no
  // detect call, and the call waiting after the load is already the transmittal.
  SetOps::updateSetJSON(*folder, Json{{"index", Json::array({{{"number", "A-101"}, {"title", "Plan"}, {"rev", "A"}, {"date", ""}}})}});
  std::optional<long long> bytes;
  SetReports::exportTransmittal(jobs, window, folder, files, dir.path() / "t.pdf", [&](long long n) { bytes = n; });
  loadSet(Json::array({setReportsModel(files[0], {"A-101"}, 0)}));
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].arguments["options"]["index"][0]["number"], "A-101");
  window.answer(Json(0));
  // The completion runs on failure as well and gets 0. An optional that was never filled would not
  // equal 0.
  EXPECT_EQ(bytes, 0);
  ASSERT_EQ(window.alerts.size(), 1u);
  EXPECT_EQ(window.alerts[0].first, "Couldn't export the transmittal");
}

TEST_F(SetReportsTest, ATransmittalWhoseFirstSaveFailsIsReportedAndGoesNoFurther) {
  useSet({"A-101.pdf"});
  window.unsaved = true;
  bool called = false;
  SetReports::exportTransmittal(jobs, window, folder, files, dir.path() / "t.pdf", [&](long long) { called = true; });
  window.answer(std::nullopt, std::string("The disk is full."));
  EXPECT_TRUE(window.engine.empty()) << "nothing is loaded or written";
  ASSERT_EQ(window.alerts.size(), 1u);
  // The detail is the text SetOps builds from the file alone, so the engine's own message is not
  // what the user reads.
  EXPECT_EQ(window.alerts[0].second, SetOps::saveFailed(files[0]));
  EXPECT_FALSE(called);
  // The window still has unsaved changes here, yet the completion runs inside the call itself,
  // with no engine answer given.
  SetReports::exportTransmittal(jobs, window, std::nullopt, files, dir.path() / "t.pdf", [&](long long n) {
    called = true;
    EXPECT_EQ(n, 0);
  });
  EXPECT_TRUE(called) << "without a set folder the completion gets 0 at once";
}
