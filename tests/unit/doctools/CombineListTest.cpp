// The Combine Files list and the combine and reduce runs without a window: reorders, insertions and
// drops, the summary, the remembered options, an output that is one of the inputs, the reduce run's
// work list and its lines.
#include <gtest/gtest.h>

#include "core/doctools/CombineList.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
namespace CL = CombineList;

// Each letter becomes one path, "AB" giving /d/A.pdf and /d/B.pdf, so an order of files can be
// written as a word.
CL::Files combineLetters(const std::string& letters) {
  CL::Files files;
  for (char c : letters) files.push_back(fs::path("/d") / (std::string(1, c) + ".pdf"));
  return files;
}

TEST(CombineList, DraggedRowsLandWhereTheyWereDropped) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::size_t drop;
    const char* want;
  };
  // The drop position is a gap in the list as it was before the move: 4 means above E, although B
  // and D leave from in front of it. Moved rows keep their list order, so {"3", "1"} still puts B
  // before D. Row texts must be whole numbers within the list, which rules out "1 " with its space
  // and 9.
  const Case cases[] = {
      {"B and D above E", {"1", "3"}, 4, "ACBDE"},
      {"B and D to the very top", {"3", "1"}, 0, "BDACE"},
      {"C to the end", {"2"}, 5, "ABDEC"},
      {"the last row to the top", {"4"}, 0, "EABCD"},
      {"a row dropped onto its own place", {"2"}, 2, "ABCDE"},
      {"texts that are no row index are skipped", {"x", "-1", "9", "1 ", "3"}, 0, "DABCE"},
      {"nothing that moves leaves the list", {"x"}, 0, "ABCDE"},
  };
  for (const auto& c : cases) EXPECT_EQ(CL::reorder(combineLetters("ABCDE"), c.rows, c.drop), combineLetters(c.want)) << c.what;
}

TEST(CombineList, AddedFilesGoAfterTheHighestSelectedRowAndOnlyPdfsJoin) {
  // Rows count from 0, so the highest selected row 2 gives the insertion index 3.
  EXPECT_EQ(CL::insertionIndex(5, {0, 2}), 3u) << "rows 1 and 3 selected: after row 3";
  EXPECT_EQ(CL::insertionIndex(5, {}), 5u) << "no selection: at the end";
  EXPECT_EQ(CL::inserted(combineLetters("ABC"), combineLetters("XA"), 1), combineLetters("AXABC")) << "a file already there is added again";
  // An index past the end, here 9 in a list of two, means the end.
  EXPECT_EQ(CL::inserted(combineLetters("AB"), combineLetters("X"), 9), combineLetters("ABX"));

  test::TempFolder dir("quova-combine");
  // A folder with a PDF's name must not join, so it has to exist on disk. The two files that are
  // kept were never created: the ending decides for them, in upper or lower case.
  fs::create_directories(dir / "folder.pdf");
  const CL::Files dropped{dir / "PLAN.PDF", dir / "photo.png", dir / "folder.pdf", dir / "b.pdf", dir / "notes"};
  EXPECT_EQ(CL::pdfsOnly(dropped), (CL::Files{dir / "PLAN.PDF", dir / "b.pdf"}));
}

TEST(CombineList, SummaryCountsTheFiles) {
  EXPECT_EQ(CL::summary(0), "No files yet");
  EXPECT_EQ(CL::summary(1), "1 file");
  EXPECT_EQ(CL::summary(3), "3 files");
}

TEST(CombineList, RememberedOptionsReadWithTheirDefaults) {
  struct Case {
    const char* remembered;
    CL::Options want;
  };
  // The wanted values stand for bookmarks, flattened markups, labels from file names, and open. A
  // value of the wrong type or in another spelling, such as "no", 0 or "Flatten", falls back to
  // its own default, and so does everything when the remembered JSON is an array.
  const Case cases[] = {
      {"{}", {true, false, false, true}},
      {"[1]", {true, false, false, true}},
      {R"({"bookmarks":false,"markups":"flatten","labels":"files","open":false})", {false, true, true, false}},
      {R"({"bookmarks":"no","markups":"Flatten","labels":"own","open":0})", {true, false, false, true}},
      {R"({"markups":"draw","labels":"FILES"})", {true, false, false, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(CL::fromRemembered(Json::parse(c.remembered)), c.want) << c.remembered;
  const CL::Options chosen{false, true, true, false};
  // "open" is not passed to the engine; it is only remembered.
  EXPECT_EQ(CL::engineOptions(chosen), Json::parse(R"({"bookmarks":false,"markups":"flatten","labels":"files"})"));
  EXPECT_EQ(CL::fromRemembered(CL::rememberedOptions(chosen)), chosen) << "what is remembered reads back the same";
}

TEST(CombineList, EngineArgumentsCarryTheCallersOptionsWithTheOutputAsTo) {
  // Addresses and paths are paired by position, and each source is named after its path's last
  // part. The caller's "to" is overwritten by the output address, while an unfamiliar key like
  // "extra" passes through.
  const Json args = CL::combineArgs({"quova-doc://d/1", "quova-doc://d/2"}, {"/a/Plan.pdf", "/b/Elec.pdf"},
                                    Json::parse(R"({"markups":"keep","to":"elsewhere","extra":[1]})"), "quova-doc://d/3?file");
  EXPECT_EQ(args, Json::parse(R"({"sources":[{"url":"quova-doc://d/1","name":"Plan.pdf"},{"url":"quova-doc://d/2","name":"Elec.pdf"}],
                                  "options":{"markups":"keep","to":"quova-doc://d/3?file","extra":[1]}})"));
  EXPECT_EQ(CL::proposedName("/a/A-101 Plan.pdf"), "A-101 Plan combined.pdf");
  EXPECT_EQ(CL::saveMessage(3), "3 files become one PDF. The files themselves stay as they are.");
}

TEST(CombineList, AnOutputThatIsAnInputIsFoundUnderAnyOfItsNames) {
  test::TempFolder dir("quova-combine");
  const auto a = dir.write("a.pdf", "%PDF-a");
  const auto b = dir.write("b.pdf", "%PDF-b");
  fs::create_symlink(a, dir / "link.pdf");
  fs::create_directories(dir / "sub");
  const CL::Files inputs{a, b};
  // The answer is the input as it stands in the list, not the spelling that was asked about.
  EXPECT_EQ(CL::inputAsOutput(inputs, dir / "sub" / ".." / "b.pdf"), b);
  EXPECT_EQ(CL::inputAsOutput(inputs, dir / "link.pdf"), a) << "a link to an input is that input";
  // An output that does not exist yet matches no input.
  EXPECT_EQ(CL::inputAsOutput(inputs, dir / "new.pdf"), std::nullopt);
  EXPECT_EQ(CL::chooseAnotherMessage(b), "\u201cb.pdf\u201d is one of the files being combined.");

  fs::create_directories(dir / "out");
  // Reducing a folder into itself would write each result over its source, as the names stay the
  // same. A folder inside the source is accepted below.
  EXPECT_TRUE(CL::reduceRefusal(dir.path(), dir / "out" / "..").has_value()) << "the out folder is the source folder";
  EXPECT_TRUE(CL::reduceRefusal(a, dir / "link.pdf").has_value());
  EXPECT_FALSE(CL::reduceRefusal(dir.path(), dir / "out").has_value());
  EXPECT_FALSE(CL::reduceRefusal(a, dir / "small.pdf").has_value());
}

TEST(CombineList, AFolderIsReducedInTheFileManagersOrderIntoFilesOfTheSameNames) {
  test::TempFolder dir("quova-combine");
  for (const char* name : {"b.PDF", "a10.pdf", "a9.pdf", "notes.txt", ".hidden.pdf"}) dir.write(std::string("in/") + name, "%PDF");
  // Numbers in names compare by value, so a9 comes before a10. The text file and the hidden PDF
  // are left out, and "b.PDF" keeps its ending as written.
  const auto work = CL::reduceWork(dir / "in", dir / "out" / "deep");
  std::vector<std::pair<std::string, fs::path>> got;
  for (const auto& [src, out] : work) got.emplace_back(src.filename().string(), out);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, fs::path>>{
                     {"a9.pdf", dir / "out" / "deep" / "a9.pdf"}, {"a10.pdf", dir / "out" / "deep" / "a10.pdf"}, {"b.PDF", dir / "out" / "deep" / "b.PDF"}}));
  // Only the call above can have made this folder, since the test itself writes nothing but "in".
  EXPECT_TRUE(fs::is_directory(dir / "out" / "deep")) << "the out folder is made with its parents";

  fs::create_directories(dir / "empty");
  EXPECT_TRUE(CL::reduceWork(dir / "empty", dir / "o").empty());
  // The pair comes back unchanged, so the missing file is not silently dropped from the work.
  EXPECT_EQ(CL::reduceWork(dir / "gone.pdf", dir / "x.pdf"), (std::vector<std::pair<fs::path, fs::path>>{{dir / "gone.pdf", dir / "x.pdf"}}))
      << "a source that does not exist goes to the engine as it is";
}

TEST(CombineList, EachReducedFileGetsItsLine) {
  struct Case {
    const char* what;
    const char* result;
    std::optional<std::string> error;
    bool report;
    std::vector<std::string> lines;
    bool failed;
  };
  // The percentage is the saving relative to "before": 200 to 50 saves 150 of 200, so 75. Growth
  // is negative, 300 to 400 giving -33, but 300 to 301 must print 0 and not -0. A "before" of 0
  // gives 0 instead of a division by zero. Counts that are missing or not whole, like 10.5, read
  // as 0, and only a true "ok" passes. A refusal has its own line and does not count as failed.
  const Case cases[] = {
      {"a file made smaller", R"({"ok":true,"before":200,"after":50,"markups":3,"markupsAfter":3})", std::nullopt, false,
       {"[reduce] a.pdf: ok before 200 after 50 (75 % smaller) markups 3 -> 3"}, false},
      {"a file that grew", R"({"ok":true,"before":300,"after":301})", std::nullopt, false,
       {"[reduce] a.pdf: ok before 300 after 301 (0 % smaller) markups 0 -> 0"}, false},
      {"a file that grew by a third", R"({"ok":true,"before":300,"after":400})", std::nullopt, false,
       {"[reduce] a.pdf: ok before 300 after 400 (-33 % smaller) markups 0 -> 0"}, false},
      {"before 0", R"({"ok":true,"before":0,"after":10})", std::nullopt, false,
       {"[reduce] a.pdf: ok before 0 after 10 (0 % smaller) markups 0 -> 0"}, false},
      {"not ok", R"({"ok":"yes","before":10.5,"after":5})", std::nullopt, false,
       {"[reduce] a.pdf: FAIL before 0 after 5 (0 % smaller) markups 0 -> 0"}, true},
      {"refused, not failed", R"({"refused":"encrypted","markups":2})", std::nullopt, false, {"[reduce] a.pdf: refused (encrypted) markups 2"}, false},
      {"an engine error", "{}", std::string("“a.pdf” could not be read."), true, {"[reduce] a.pdf: FAIL “a.pdf” could not be read."}, true},
      {"the report under --report, keys in order", R"({"ok":true,"before":4,"after":2,"report":{"z":1,"a":[2]}})", std::nullopt, true,
       {"[reduce] a.pdf: ok before 4 after 2 (50 % smaller) markups 0 -> 0", R"([reduce] report a.pdf {"a":[2],"z":1})"}, false},
      {"no report without --report", R"({"ok":true,"before":4,"after":2,"report":{"z":1}})", std::nullopt, false,
       {"[reduce] a.pdf: ok before 4 after 2 (50 % smaller) markups 0 -> 0"}, false},
  };
  for (const auto& c : cases) {
    // An error text takes the place of the result's figures, and asking for a report adds no line
    // when the result holds none.
    const auto got = CL::reduceLines("a.pdf", Json::parse(c.result), c.error, c.report);
    EXPECT_EQ(got.lines, c.lines) << c.what;
    EXPECT_EQ(got.failed, c.failed) << c.what;
  }
  EXPECT_EQ(CL::reduceSummary(3, 0), "[reduce] done 3 files, 0 failed");
}

}  // namespace
}  // namespace quova
