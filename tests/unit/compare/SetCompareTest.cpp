// Comparing a set with another issue in a folder, without a window: which of the other folder's files
// pair with the set's, what the options question starts on, what the engine is sent and how the run's
// answer reads in the report.
#include <gtest/gtest.h>

#include "../../support/TempFolder.hpp"
#include "core/sets/SetCompare.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// Folders are dropped but the order is kept, so comparing these lists also checks the order of the
// pairs.
std::vector<std::string> setCompareNames(const std::vector<SetCompare::Pair>& pairs) {
  std::vector<std::string> out;
  for (const auto& [file, other] : pairs) out.push_back(file.filename().string() + "=" + other.filename().string());
  return out;
}

// The set stays the same and only the other folder varies; S-201 finds no partner in these cases
// and simply yields no pair. Two steps sift the files: counterparts takes visible PDFs by their
// last extension, which rules out A-102.pdf.txt, and pairs then matches names with case and
// revision left aside.
TEST(SetCompareFiles, CounterpartsPairByTheMatchingKey) {
  struct Case {
    const char* what;
    std::vector<std::string> others;  // files of the other folder
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a revision suffix is ignored", {"A-101_R2.pdf"}, {"A-101.pdf=A-101_R2.pdf"}},
      {"and so are case and a spelled-out revision", {"a-101 rev 3.pdf"}, {"A-101.pdf=a-101 rev 3.pdf"}},
      {"sub-folders take part, upper-case extensions too", {"arch/deep/A-102.PDF", "A-101.pdf"},
       {"A-101.pdf=A-101.pdf", "A-102.pdf=A-102.PDF"}},
      {"hidden files and folders do not", {".A-101.pdf", ".old/A-102.pdf", ".quova/A-101.pdf.bak"}, {}},
      {"only PDFs", {"A-101.dwg", "A-102.pdf.txt"}, {}},
  };
  for (const auto& c : cases) {
    test::TempFolder root;
    std::vector<fs::path> set{root.write("set/A-101.pdf", "%PDF"), root.write("set/A-102.pdf", "%PDF"),
                              root.write("set/S-201.pdf", "%PDF")};
    for (const auto& name : c.others) root.write("other/" + name, "%PDF");
    EXPECT_EQ(setCompareNames(SetCompare::pairs(set, SetCompare::counterparts(root / "other"))), c.expected) << c.what;
  }
}

// By name alone, each file in the set's own folder would match itself. counterparts knows nothing
// of the set, so pairs has to drop equal paths, also when the folder is written with a trailing
// slash.
TEST(SetCompareFiles, AFileIsNeverComparedWithItselfAndAFolderSymlinkIsNotFollowed) {
  test::TempFolder root;
  std::vector<fs::path> set{root.write("set/A-101.pdf", "%PDF"), root.write("set/A-102.pdf", "%PDF")};
  EXPECT_TRUE(SetCompare::pairs(set, SetCompare::counterparts(root / "set")).empty()) << "the set's own folder";
  EXPECT_TRUE(SetCompare::pairs(set, SetCompare::counterparts(root / "set/")).empty()) << "written with a slash";

  root.write("other/A-101.pdf", "%PDF");
  root.write("elsewhere/A-102.pdf", "%PDF");
  // If the link were followed, the A-102.pdf behind it would add a second pair.
  fs::create_directory_symlink(root / "elsewhere", root / "other/link");
  EXPECT_EQ(setCompareNames(SetCompare::pairs(set, SetCompare::counterparts(root / "other"))),
            (std::vector<std::string>{"A-101.pdf=A-101.pdf"}));
  // A folder that isn't there gives an empty list, where a directory iterator would throw by
  // default.
  EXPECT_TRUE(SetCompare::counterparts(root / "missing").empty());
}

// Choices holds two row indices, first which issue is newer, then the sensitivity. The same index
// picks the title shown and the key sent, so both lists must keep the same order: row 1 of the
// first question is "This set is the older issue" and the key "other". An unknown word or a value
// of the wrong type falls back to the default row, 0 for the first and 1 for the second.
TEST(SetCompareOptions, TheQuestionStartsOnTheRememberedRowsElseNewerAndMedium) {
  struct Case {
    const char* remembered;
    SetCompare::Choices expected;
  };
  const Case cases[] = {
      {"{}", {0, 1}},
      {R"({"newer":"other","sensitivity":"high"})", {1, 2}},
      {R"({"newer":"open","sensitivity":"low"})", {0, 0}},
      {R"({"newer":"later","sensitivity":"extreme"})", {0, 1}},
      {R"({"newer":1,"sensitivity":["low"]})", {0, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(SetCompare::starting(Json::parse(c.remembered)), c.expected) << c.remembered;
  EXPECT_EQ(SetCompare::newerTitles(), (std::vector<std::string>{"This set is the newer issue", "This set is the older issue"}));
  EXPECT_EQ(SetCompare::sensitivityTitles(),
            (std::vector<std::string>{"Sensitivity: Low", "Sensitivity: Medium", "Sensitivity: High"}));
  EXPECT_EQ(SetCompare::newerKeys(), (std::vector<std::string>{"open", "other"}));
  EXPECT_EQ(SetCompare::sensitivityKeys(), (std::vector<std::string>{"low", "medium", "high"}));
  // The folder's name survives the trailing slash, after which path::filename() alone would be
  // empty.
  EXPECT_EQ(SetCompare::optionsMessage("/jobs/Issue 2/"), "Compare Set with \u201cIssue 2\u201d");
  EXPECT_EQ(SetCompare::args("other", "high"), Json::parse(R"({"newer":"other","options":{"sensitivity":"high"},"cloud":true})"));
}

// One successfully compared file: regions is what the report calls changes, pairs what it calls
// sheets.
Json setCompareResult(const std::string& name, long long regions, long long pairs) {
  return Json{{"key", "/set/" + name}, {"name", name}, {"ok", true}, {"result", Json{{"regions", regions}, {"pairs", pairs}}}};
}

TEST(SetCompareReport, CountsChangesAndListsTheChangedFiles) {
  const std::vector<Json> three{setCompareResult("A-101.pdf", 9, 20), setCompareResult("A-102.pdf", 0, 12),
                                setCompareResult("A-201.pdf", 3, 10)};
  // The report adds up the results: 9 + 0 + 3 = 12 changes and 20 + 12 + 10 = 42 sheets. A-102 has
  // no changes, so it counts as compared but isn't named. The arguments 3 and 5 are the matched
  // files and the files of the set, which leaves 2 without a counterpart.
  auto report = SetCompare::report(three, Json{{"ms", 5230}}, 3, 5, "/jobs/Issue 2");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->title, "Set compared");
  EXPECT_EQ(report->detail,
            "3 files compared with \u201cIssue 2\u201d (42 sheets): 12 changes clouded on layer Compare in 2 files: "
            "A-101.pdf (9), A-201.pdf (3). 2 files had no counterpart. Changed files were saved. (5230 ms)");

  auto one = SetCompare::report({setCompareResult("A-101.pdf", 1, 1)}, Json{{"ms", 7}}, 1, 1, "/x/B");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->detail, "1 file compared with \u201cB\u201d (1 sheet): 1 change clouded on layer Compare in 1 file: "
                         "A-101.pdf (1). Changed files were saved. (7 ms)")
      << "every file matched: no sentence of files without a counterpart";
  // Without changes the colon and the list of files fall away, and a missing ms reads as 0.
  auto none = SetCompare::report({setCompareResult("A-101.pdf", 0, 2)}, Json::object(), 1, 2, "/x/B");
  EXPECT_EQ(none->detail, "1 file compared with \u201cB\u201d (2 sheets): 0 changes clouded on layer Compare in 0 files. "
                          "1 file had no counterpart. Changed files were saved. (0 ms)");
}

// Tries both sides of the limit: with eight files the list ends at F8, with nine the ellipsis
// takes the place of F9. The sentence's own full stop still follows the ellipsis.
TEST(SetCompareReport, EightChangedFilesAreNamedThenAnEllipsis) {
  for (int changed : {8, 9}) {
    std::vector<Json> results;
    for (int i = 1; i <= changed; ++i) results.push_back(setCompareResult("F" + std::to_string(i) + ".pdf", 1, 1));
    const auto report = SetCompare::report(results, Json{{"ms", 1}}, results.size(), results.size(), "/x/B");
    ASSERT_TRUE(report);
    const bool ellipsis = report->detail.find("F8.pdf (1), \u2026. ") != std::string::npos;
    EXPECT_EQ(ellipsis, changed == 9) << report->detail;
    EXPECT_EQ(report->detail.find("F9.pdf"), std::string::npos) << report->detail;
    EXPECT_NE(report->detail.find("F8.pdf (1)"), std::string::npos) << report->detail;
  }
}

// One result of each kind. The cancelled file turns the title into "stopped" but isn't listed as a
// failure. The number of compared files comes from the ok results, so it is 1 although 3 files
// were matched.
TEST(SetCompareReport, CancelledFailedAndEngineFailures) {
  std::vector<Json> results{setCompareResult("A-101.pdf", 2, 1),
                            Json{{"key", "/set/A-102.pdf"}, {"name", "A-102.pdf"}, {"ok", false}, {"error", "unreadable"}},
                            Json{{"key", "/set/A-103.pdf"}, {"name", "A-103.pdf"}, {"ok", false}, {"cancelled", true}}};
  auto report = SetCompare::report(results, Json{{"ms", 3}}, 3, 3, "/x/B");
  ASSERT_TRUE(report);
  EXPECT_EQ(report->title, "Compare Set stopped");
  EXPECT_TRUE(report->detail.starts_with("1 file compared")) << report->detail;
  EXPECT_TRUE(report->detail.ends_with("(3 ms)\n\nCouldn't process 1 file: A-102.pdf (unreadable)")) << report->detail;

  // Here the error sits in the run's summary and not in a file's result, and that leaves no report
  // at all.
  EXPECT_FALSE(SetCompare::report({}, Json{{"error", "The engine stopped."}, {"ms", 3}}, 3, 3, "/x/B"))
      << "an engine failure was reported as such; nothing that reads like success follows";
  const auto none = SetCompare::noMatch("/jobs/Issue 2");
  EXPECT_EQ(none.title, "No matching files");
  EXPECT_EQ(none.detail, "None of the PDFs in \u201cIssue 2\u201d has the same name as a file of this set (revision "
                         "suffixes like \u201c_R2\u201d are ignored).");
}

}  // namespace
}  // namespace quova
