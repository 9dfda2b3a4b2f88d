// Printing a whole set: the job's files, finish and arguments, the names of the print copies, the
// "--printset" run's choices and line, and the job on a window made of records.
#include "core/sets/SetPrint.hpp"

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

// Runs set print jobs on a recording window: a test sets up files with useSet, starts printSet
// with record() as its callback, plays the engine through handOver and window.answer, then looks
// at what the callback stored.
class SetPrintTest : public ::testing::Test {
 protected:
  quova::test::TempFolder dir;
  SetReportsWindow window;
  MessageRouter messages;
  std::optional<fs::path> folder;
  std::vector<fs::path> files;
  // Members are initialised in the order they are declared, so the window, messages, folder and
  // files passed here must stay above this line.
  SetJobs jobs{window, messages, folder, files};
  // Being optional, this separates a callback that never ran from one that ran with no copies.
  std::optional<std::vector<fs::path>> copies;
  std::vector<Json> results;
  Json info;

  // Needs at least one name, since the first file becomes the shown one. Files are appended, so a
  // second call in one test would add to the set.
  void useSet(std::vector<std::string> names) {
    folder = SetOps::key(dir.path() / "Tower");
    for (const auto& n : names) files.push_back(SetOps::key(dir.write("Tower/" + n, "%PDF-1.4\n")));
    window.shown = files.front();
    window.privateDir = dir.path() / "private";
    fs::create_directories(*window.privateDir);
  }
  // The callback writes into the fixture through this, so it must not outlive the test.
  SetPrint::Done record() {
    return [this](std::vector<fs::path> c, std::vector<Json> r, Json i) {
      copies = std::move(c);
      results = std::move(r);
      info = std::move(i);
    };
  }
  // A print copy the engine hands the window, as the document scheme writes it.
  fs::path handOver(const std::string& name) {
    const fs::path copy = dir.write("private/" + name, "%PDF-1.4\n");
    EXPECT_TRUE(window.printCopies) << "the job collects the copies";
    // The expectation above records a failure but lets the test go on, and calling an empty
    // std::function would throw.
    if (window.printCopies) window.printCopies(copy);
    return copy;
  }
};

}  // namespace

TEST(SetPrintTexts, EachModeGivesEveryEntryItsOwnAddress) {
  const Json files = Json::array({{{"url", "quova-doc://doc/A"}, {"key", "/s/A.pdf"}, {"name", "A.pdf"}}, {{"key", "/s/B.pdf"}}});
  // With each mode off the entries come back untouched, without an args key.
  EXPECT_EQ(SetPrint::entries(files, false), files);
  const Json each = SetPrint::entries(files, true);
  EXPECT_EQ(each[0]["args"], (Json{{"each", true}, {"url", "quova-doc://doc/A"}}));
  // An entry without an address gets an empty url, so the key is present in either case.
  EXPECT_EQ(each[1]["args"], (Json{{"each", true}, {"url", ""}}));
}

TEST(SetPrintTexts, TheFinishCarriesACoverOnlyWhenAskedAndAnIndexOnlyWithRows) {
  const std::vector<Json> rows{{{"number", "A-101"}}};
  struct Case {
    bool pdf;
    bool cover;
    std::optional<std::vector<Json>> index;
    Json want;
  };
  // Without a cover the index rows are dropped even when given. With a cover, both no index and an
  // empty one leave the index key out, so the finish never carries an empty list.
  const std::vector<Case> cases{
      {true, false, rows, {{"mode", "pdf"}, {"title", "Tower"}}},
      {false, true, std::nullopt, {{"mode", "print"}, {"title", "Tower"}, {"cover", {{"project", "Tower"}, {"date", "2026-12-16"}}}}},
      {true, true, std::vector<Json>{}, {{"mode", "pdf"}, {"title", "Tower"}, {"cover", {{"project", "Tower"}, {"date", "2026-12-16"}}}}},
      {true, true, rows,
       {{"mode", "pdf"}, {"title", "Tower"}, {"cover", {{"project", "Tower"}, {"date", "2026-12-16"}, {"index", rows}}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(SetPrint::finish(c.pdf, "Tower", c.cover, "2026-12-16", c.index), c.want) << c.want.dump();
}

TEST(SetPrintTexts, TheDeveloperRunTakesCoverAndEachOutOfItsOptions) {
  struct Case {
    std::optional<std::string> text;
    Json options;
    bool cover;
    bool each;
  };
  // The cover and each keys are taken out of the options whatever their value, so "yes" disappears
  // from them yet does not switch the cover on. Other keys such as scale pass through. Text that
  // is not an object gives the defaults.
  const std::vector<Case> cases{
      {std::nullopt, Json::object(), false, false},
      {R"({"cover":true,"scale":0.5})", {{"scale", 0.5}}, true, false},
      {R"({"each":true})", Json::object(), false, true},
      {R"({"cover":"yes"})", Json::object(), false, false},
      {"[1,2]", Json::object(), false, false},
      {"not json", Json::object(), false, false},
  };
  for (const auto& c : cases) {
    auto choice = SetPrint::devChoice(c.text);
    EXPECT_EQ(choice.options, c.options) << c.text.value_or("none");
    EXPECT_EQ(choice.cover, c.cover) << c.text.value_or("none");
    EXPECT_EQ(choice.each, c.each) << c.text.value_or("none");
  }
  EXPECT_EQ(SetPrint::doneLine("set.pdf", Json{{"pages", 4}, {"files", 3}, {"cover", 1}}, 0, "812"),
            "[set] printset done set.pdf pages 4 files 3 cover 1 copies 0 in 812 ms");
  // Counts missing from the answer are printed as 0, and an error is added at the end of the line.
  EXPECT_EQ(SetPrint::doneLine("set.pdf", Json{{"error", "boom"}}, 2, "5"),
            "[set] printset done set.pdf pages 0 files 0 cover 0 copies 2 in 5 ms error boom");
  // Only the first eight characters of the identifier go into the name, after the copy's number.
  EXPECT_EQ(SetPrint::copyName(3, "0A1B2C3D-4E5F-6789-ABCD-EF0123456789"), "Quova set print 3 0A1B2C3D.pdf");
}

TEST_F(SetPrintTest, PrintingWithoutAPdfAddressesAFileOfThePrivateFolderAndNamesTheOneCopyInIt) {
  useSet({"A-101.pdf", "A-201.pdf", "S-201.pdf"});
  // The two flags are cover and each, in that order; the empty path after them means print, not
  // save as a PDF.
  SetPrint::printSet(jobs, window, folder, Json{{"markups", true}}, files, false, false, std::nullopt, record());
  // Without a cover no drawing index is looked for on the open document: the job is the engine's one call.
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].body, SetPrint::body);
  const Json& args = window.engine[0].arguments["args"];
  ASSERT_EQ(window.outputs.size(), 1u);
  // The run still needs an output file, and the private folder keeps it away from the set's
  // drawings.
  EXPECT_EQ(window.outputs[0].parent_path(), *window.privateDir) << "never a set drawing";
  EXPECT_EQ(args["target"], "quova-doc://doc/out-1");
  EXPECT_EQ(args["options"], (Json{{"markups", true}}));
  EXPECT_EQ(args["finish"], (Json{{"mode", "print"}, {"title", "Tower"}}));
  EXPECT_EQ(args["each"], false);
  EXPECT_EQ(window.engine[0].arguments["files"].size(), 3u);
  EXPECT_FALSE(window.engine[0].arguments["files"][0].contains("args"));
  // The copy has to arrive before the answer, because the answer ends the job and with it the
  // collecting.
  const fs::path received = handOver("Quova print A1B2 A-101.pdf");
  window.answer(Json(R"({"results":[{"ok":true,"result":{"pages":1}}],"pages":3,"files":3,"cover":0})"));
  ASSERT_TRUE(copies);
  ASSERT_EQ(copies->size(), 1u);
  const std::string name = (*copies)[0].filename().string();
  // The length adds up as 18 characters up to the space after the number, 8 of the identifier and
  // 4 for .pdf, 30 in all.
  EXPECT_TRUE(name.starts_with("Quova set print 1 ") && name.ends_with(".pdf") && name.size() == 30) << name;
  EXPECT_EQ((*copies)[0].parent_path(), *window.privateDir);
  EXPECT_TRUE(fs::exists((*copies)[0]));
  // The copy was moved to its new name: the file under the received name is gone.
  EXPECT_FALSE(fs::exists(received));
  EXPECT_EQ(info["pages"], 3);
  EXPECT_FALSE(window.printCopies) << "the job stops collecting once it has handed the copies on";
}

TEST_F(SetPrintTest, ACoverWithoutAStoredIndexHasTheEngineDetectOneOnTheOpenDocument) {
  useSet({"A-101.pdf", "A-201.pdf"});
  SetPrint::printSet(jobs, window, folder, Json::object(), files, true, false, std::nullopt, record());
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].body, "return await window.quova.sheetIndex.detect({})");
  window.answer(Json(R"({"rows":[{"number":"A-101","title":"Plan"}]})"));
  // The count is still one because the answered detect call has left the list; the print call now
  // stands in its place.
  ASSERT_EQ(window.engine.size(), 1u);
  EXPECT_EQ(window.engine[0].body, SetPrint::body);
  EXPECT_EQ(window.engine[0].arguments["args"]["finish"]["cover"]["index"][0]["number"], "A-101");
}

TEST_F(SetPrintTest, EachModeNumbersTheCopiesInTheOrderTheyArriveAndAPdfGetsNone) {
  useSet({"A-101.pdf", "A-201.pdf", "S-201.pdf"});
  // The index is stored before the job starts, so the cover can use it and the detect call is not
  // needed.
  SetOps::updateSetJSON(*folder, Json{{"index", Json::array({{{"number", "A-101"}, {"title", "Plan"}}})}});
  SetPrint::printSet(jobs, window, folder, Json::object(), files, true, true, std::nullopt, record());
  ASSERT_EQ(window.engine.size(), 1u) << "the stored index needs no engine call";
  EXPECT_EQ(window.engine[0].arguments["files"][2]["args"]["each"], true);
  EXPECT_EQ(window.engine[0].arguments["args"]["finish"]["cover"]["index"][0]["number"], "A-101");
  // S-201 is third in the set but arrives first. Numbers follow arrival, so it becomes copy 1.
  for (const char* name : {"Quova print 1 S-201.pdf", "Quova print 2 A-101.pdf", "Quova print 3 A-201.pdf"}) handOver(name);
  // This answer is a bare array, where the other jobs here answer with an object holding results;
  // both must be understood.
  window.answer(Json(R"([{"ok":true},{"ok":true},{"ok":true}])"));
  ASSERT_TRUE(copies);
  std::vector<std::string> names;
  // The first 17 characters end with the number and cut off the identifier, which the test cannot
  // predict.
  for (const auto& c : *copies) names.push_back(c.filename().string().substr(0, 17));
  EXPECT_EQ(names, (std::vector<std::string>{"Quova set print 1", "Quova set print 2", "Quova set print 3"}));
  EXPECT_EQ(results.size(), 3u);

  // Cleared so that the assertion after the second job proves its callback ran and does not see
  // the first job's copies.
  copies.reset();
  const fs::path pdf = dir.path() / "set.pdf";
  SetPrint::printSet(jobs, window, folder, Json::object(), files, false, false, pdf, record());
  // For a PDF the output is the chosen path itself, not a file in the private folder.
  EXPECT_EQ(window.outputs.back(), pdf);
  EXPECT_EQ(window.engine[0].arguments["args"]["finish"]["mode"], "pdf");
  window.answer(Json(R"({"results":[],"pages":3,"files":3,"cover":0})"));
  ASSERT_TRUE(copies);
  EXPECT_TRUE(copies->empty());
}

TEST_F(SetPrintTest, WithoutASetFolderOrFilesNothingIsQueued) {
  // The callback still has to run, with everything empty, so a caller waiting for the end is not
  // left hanging.
  SetPrint::printSet(jobs, window, std::nullopt, Json::object(), {"/x.pdf"}, false, false, std::nullopt, record());
  ASSERT_TRUE(copies);
  EXPECT_TRUE(copies->empty() && results.empty() && info == Json::object());
  // Now the folder exists and only the file list passed below is empty, which alone must be enough
  // to stop the job.
  useSet({"A-101.pdf"});
  copies.reset();
  SetPrint::printSet(jobs, window, folder, Json::object(), {}, false, false, std::nullopt, record());
  ASSERT_TRUE(copies);
  EXPECT_TRUE(window.engine.empty());
}
