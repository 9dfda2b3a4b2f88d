// Compare Sets without a window: the previous issue's files in the file manager's order, the options
// dialog's starting rows and stored options, the engine's arguments, the result's texts with their
// list limits, and the developer run's cancel points.
#include <gtest/gtest.h>

#include "../../support/TempFolder.hpp"
#include "core/compare/CompareSets.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// Numbers in names count as numbers, so A-2 comes before A-10, and the subfolder B takes its place
// among the files by name. Left out are hidden files and folders, notes.txt for its extension, and
// B/C/x.pdf for lying a level too deep. The case of the extension does not matter.
TEST(CompareSetsPrevious, AFolderIsListedInTheFileManagersOrderOneLevelDeep) {
  test::TempFolder root;
  for (const char* name : {"A-10.pdf", "A-1.pdf", "A-2.PDF", ".hidden.pdf", "notes.txt", "B/b2.pdf", "B/b1.pdf",
                           "B/C/x.pdf", "B/.b0.pdf", ".old/A-3.pdf", "Z.pdf"})
    root.write(std::string("Issue 1/") + name, "%PDF");
  std::vector<std::string> got;
  for (const auto& f : CompareSets::previousFiles(root / "Issue 1")) got.push_back(fs::relative(f, root / "Issue 1").string());
  EXPECT_EQ(got, (std::vector<std::string>{"A-1.pdf", "A-2.PDF", "A-10.pdf", "B/b1.pdf", "B/b2.pdf", "Z.pdf"}));

  EXPECT_EQ(CompareSets::previousFiles(root / "Issue 1/notes.txt"), (std::vector<fs::path>{root / "Issue 1/notes.txt"}))
      << "a file is the previous issue, whatever its extension";
  EXPECT_TRUE(CompareSets::previousFiles(root / "gone").empty());

  // This issue's own folder chosen: every file is its own, nothing is left.
  const auto own = CompareSets::previousFiles(root / "Issue 1");
  EXPECT_TRUE(CompareSets::withoutThisIssue(own, own).empty());
  // The same file written with an extra ./ is still recognised, which comparing the paths as plain
  // text would miss. That one file goes and the rest stay.
  EXPECT_EQ(CompareSets::withoutThisIssue(own, {root / "Issue 1/./A-1.pdf"}).size(), own.size() - 1);
  EXPECT_EQ(CompareSets::nothingToCompare(root / "Issue 1"),
            (CompareSets::Text{"Nothing to compare", "\u201cIssue 1\u201d has no PDFs other than this issue's."}));
}

// A set is judged by its number of files, a single document by its number of sheets. The two are
// not mixed: 5 sheets do not help a set without files.
TEST(CompareSetsPrevious, AvailableForASetWithFilesOrADocumentOfSeveralSheets) {
  EXPECT_TRUE(CompareSets::available(true, 1, true, 1));
  EXPECT_FALSE(CompareSets::available(true, 0, true, 5));
  EXPECT_TRUE(CompareSets::available(false, 0, true, 2));
  EXPECT_FALSE(CompareSets::available(false, 0, true, 1));
  EXPECT_FALSE(CompareSets::available(false, 0, false, 0));
}

// The rows in expected are newer, sensitivity, minSide, dpi, offset and colour, then the cloud and
// report flags. Sensitivity and colour are taken from the set's own options, then from Compare
// Documents, then from the defaults. dpi and offset skip the middle step: the 150 and 12 stored
// there still give row 1 for both. In the last case the own sensitivity, 2, is not text, so "low"
// from Compare Documents gives row 0.
TEST(CompareSetsOptions, TheDialogStartsFromItsOwnOptionsThenCompareDocumentsThenTheDefaults) {
  const std::vector<HotColour> colours{{"Magenta", "#E5007D"}, {"Orange", "#FF8000"}, {"Blue", "#0050E0"}};
  struct Case {
    const char* what;
    const char* own;
    const char* compareDocs;
    CompareSets::Selection expected;
  };
  const Case cases[] = {
      {"nothing remembered", "{}", "{}", {0, 1, 1, 1, 1, 0, true, true}},
      {"Compare Documents' sensitivity and colour; no source for dpi and offset", "{}",
       R"({"sensitivity":"high","stroke":"#FF8000","dpi":150,"offset":12})", {0, 2, 1, 1, 1, 1, true, true}},
      {"its own options first", R"({"newer":"other","sensitivity":"low","minSide":12,"dpi":150,"offset":2,"stroke":"#0050E0","cloud":false,"report":false})",
       R"({"sensitivity":"high","stroke":"#FF8000"})", {1, 0, 3, 2, 0, 2, false, false}},
      {"values not in the tables", R"({"dpi":120,"offset":7,"stroke":"#FFE600","newer":"x","sensitivity":"max"})", "{}",
       {0, 1, 1, 1, 1, 0, true, true}},
      {"values of another type count as absent", R"({"dpi":"150","sensitivity":2,"cloud":"no"})",
       R"({"sensitivity":"low"})", {0, 0, 1, 1, 1, 0, true, true}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompareSets::starting(Json::parse(c.own), Json::parse(c.compareDocs), colours), c.expected) << c.what;

  // Confirming a remembered 120 dpi stores 100.
  const auto start = CompareSets::starting(Json::parse(R"({"dpi":120})"), Json::object(), colours);
  // The dpi table has no 120, so the dialog starts on row 1 and confirming stores that row's
  // 100.0. Values are stored, not row numbers.
  EXPECT_EQ(CompareSets::optionsOf(start, colours),
            Json::parse(R"({"newer":"open","sensitivity":"medium","minSide":3.0,"dpi":100.0,"offset":6.0,"stroke":"#E5007D","cloud":true,"report":true})"));
  // The name comes from the set's folder, or from the document's file without its extension; with
  // neither it begins with "Set".
  EXPECT_EQ(CompareSets::reportName(fs::path("/jobs/Issue 3"), std::nullopt), "Issue 3 Compare Report.pdf");
  EXPECT_EQ(CompareSets::reportName(std::nullopt, fs::path("/jobs/Tower.pdf")), "Tower Compare Report.pdf");
  EXPECT_EQ(CompareSets::reportName(std::nullopt, std::nullopt), "Set Compare Report.pdf");
}

TEST(CompareSetsRun, ThePageOptionsRoundTheSearchToWholePixelsOfAtLeastOne) {
  struct Case {
    const char* options;
    long long search;
  };
  const Case cases[] = {
      {"{}", 8},                                // 6 pt at 100 dpi
      {R"({"offset":2,"dpi":72})", 2},
      {R"({"offset":6,"dpi":150})", 13},        // 12.5 goes up
      {R"({"offset":6,"dpi":5})", 1},           // 0.42 is raised to 1
      {R"({"offset":12,"dpi":100})", 17},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareSets::pageOptions(Json::parse(c.options))["search"], c.search) << c.options;
  EXPECT_EQ(CompareSets::pageOptions(Json::parse(R"({"minSide":6,"sensitivity":"low"})")),
            Json::parse(R"({"sensitivity":"low","minArea":36.0,"dpi":100.0,"search":8})"));
  const Json args = CompareSets::args(Json::parse(R"({"newer":"other","cloud":false,"stroke":"#0050E0"})"), "/set/A-101.pdf",
                                      "Issue 2", "Issue 1", std::string("quova-doc://doc/r"));
  // newer stands beside options here, while Compare Documents puts it inside them. minArea is
  // again the square of minSide, 9.0 for the default 3.
  EXPECT_EQ(args, Json::parse(R"({"options":{"sensitivity":"medium","minArea":9.0,"dpi":100.0,"search":8},"newer":"other",
    "cloud":false,"style":{"stroke":"#0050E0","width":1.5},"openKey":"/set/A-101.pdf","title":"Compare Report",
    "current":"Issue 2","previousName":"Issue 1","report":"quova-doc://doc/r"})"));
  EXPECT_FALSE(CompareSets::args(Json::object(), "", "", "x", std::nullopt).contains("report"));
}

// Sheet number i gets i changes, so a line in the text shows which row it came from: the tenth
// must read A-110 with 10 changes. New sheets have no changes key.
Json compareSetsRows(int changed, int added) {
  Json rows = Json::array();
  for (int i = 1; i <= changed; ++i) rows.push_back(Json{{"number", "A-" + std::to_string(100 + i)}, {"status", "changed"}, {"changes", i}});
  for (int i = 1; i <= added; ++i) rows.push_back(Json{{"number", "N-" + std::to_string(i)}, {"status", "new"}});
  return rows;
}

TEST(CompareSetsRun, TheResultCountsTheChangesAndListsSheetsUpToTheirLimits) {
  const fs::path previous = "/jobs/Issue 1";
  const fs::path report = "/out/cr.pdf";
  // The counts in the texts come from totals, the lists from rows. A-102 is not listed because it
  // has 0 changes, and A-103 is listed although it has no status. The last row is new but has no
  // number, so it adds nothing to the list of new sheets.
  Json result{{"totals", {{"compared", 14}, {"changes", 5}, {"changedSheets", 2}, {"new", 1}, {"removed", 1}}},
              {"rows", Json::parse(R"([{"number":"A-101","status":"changed","changes":3},{"number":"A-102","changes":0},
                {"number":"A-103","changes":2},{"number":"N-1","status":"new"},{"number":"R-1","status":"removed"},{"status":"new"}])")},
              {"clouds", 4}, {"openClouds", 0}, {"report", 1234}};
  auto text = CompareSets::resultText(result, std::nullopt, previous, report);
  EXPECT_EQ(text.title, "5 changes on 2 of 14 sheets");
  EXPECT_EQ(text.detail,
            "14 sheets compared with \u201cIssue 1\u201d by sheet number \u00B7 1 new in this issue \u00B7 1 removed.\n\n"
            "A-101 \u2014 3 changes\nA-103 \u2014 2 changes\n\nNew in this issue: N-1\nRemoved: R-1\n\n"
            "The clouds are on layer Compare (the other files of this issue were saved); Markups \u25B8 Remove Compare "
            "Clouds takes them off.\nCompare Report: \u201ccr.pdf\u201d.");
  EXPECT_TRUE(CompareSets::showsClouds(result, std::nullopt));

  // Ten sheets are listed and an eleventh turns into an ellipsis. Comparing the ending with
  // changed == 11 works both ways, so an ellipsis after exactly ten fails too. The total of 66 is
  // the sum of 1 to 11; it is harmless for ten, as the title is not checked.
  for (int changed : {10, 11}) {
    Json many{{"totals", {{"compared", changed}, {"changes", 66}, {"changedSheets", changed}}}, {"rows", compareSetsRows(changed, 0)}};
    const auto t = CompareSets::resultText(many, std::nullopt, previous, std::nullopt);
    EXPECT_EQ(t.detail.ends_with("A-110 \u2014 10 changes\n\u2026"), changed == 11) << t.detail;
    EXPECT_EQ(t.detail.find("A-111"), std::string::npos);
  }
  for (int added : {12, 13}) {
    Json many{{"totals", {{"compared", 1}, {"changes", 0}, {"new", added}}}, {"rows", compareSetsRows(0, added)}};
    const auto t = CompareSets::resultText(many, std::nullopt, previous, std::nullopt);
    EXPECT_EQ(t.title, "No changes found");
    EXPECT_EQ(t.detail.ends_with("N-12, \u2026"), added == 13) << t.detail;
    // New sheets have a longer limit, twelve. For twelve the check before this one accepts any
    // ending without the ellipsis, so this one also requires N-12 to come last.
    EXPECT_TRUE(t.detail.ends_with(added == 12 ? "N-12" : "N-12, \u2026")) << t.detail;
  }
  // A report path is passed in for this result, but it has no report entry, so the text must not
  // say that one was written. The cloud counts of 0 remove the clouds sentence, while showsClouds
  // goes by the one change found.
  const Json one{{"totals", {{"compared", 1}, {"changes", 1}, {"changedSheets", 1}}}, {"clouds", 0}, {"openClouds", 0}};
  const auto single = CompareSets::resultText(one, std::nullopt, previous, report);
  EXPECT_EQ(single.title, "1 change on 1 of 1 sheet");
  EXPECT_TRUE(single.detail.starts_with("1 sheet compared")) << single.detail;
  EXPECT_EQ(single.detail.find("layer Compare"), std::string::npos) << "no clouds drawn: no clouds sentence";
  EXPECT_EQ(single.detail.find("Compare Report"), std::string::npos) << "no report written";
  EXPECT_TRUE(CompareSets::showsClouds(one, std::nullopt)) << "the list still shows the layer";

  const Json noChange{{"totals", {{"compared", 4}, {"changes", 0}}}, {"clouds", 3}};
  EXPECT_EQ(CompareSets::resultText(noChange, std::nullopt, previous, std::nullopt).detail.find("layer Compare"), std::string::npos);
  EXPECT_FALSE(CompareSets::showsClouds(noChange, std::nullopt));
}

TEST(CompareSetsRun, FailuresCancelsAndUnreadableAnswers) {
  const fs::path previous = "/jobs/Issue 1";
  EXPECT_EQ(CompareSets::resultText(Json::object(), std::string("The engine stopped."), previous, std::nullopt),
            (CompareSets::Text{"Couldn't compare the sets", "The engine stopped."}));
  EXPECT_FALSE(CompareSets::answerOf(Json("[1,2]")));
  EXPECT_FALSE(CompareSets::answerOf(Json(3)));
  EXPECT_TRUE(CompareSets::answerOf(Json(R"({"totals":{}})")));
  // An empty dictionary is still an answer: missing totals count as 0, and 0 sheets compared gets
  // its own title instead of "No changes found".
  EXPECT_EQ(CompareSets::resultText(Json::object(), std::nullopt, previous, std::nullopt),
            (CompareSets::Text{"No sheets matched",
                               "0 sheets compared with \u201cIssue 1\u201d by sheet number \u00B7 0 new in this issue \u00B7 0 removed."}));

  // The stage decides the wording: a stop while comparing has changed nothing, but a stop while
  // drawing clouds can leave files already saved.
  EXPECT_EQ(CompareSets::resultText(Json{{"cancelled", true}, {"stage", "compare"}}, std::nullopt, previous, std::nullopt),
            (CompareSets::Text{"Compare Sets stopped", "Nothing was changed: no clouds were added and no report was written."}));
  Json saved = Json::array();
  for (int i = 1; i <= 14; ++i) saved.push_back("F" + std::to_string(i) + ".pdf");
  // Fourteen names meet a limit of twelve, so F13 and F14 become the ellipsis. The report was
  // finished before the clouds began, so it is mentioned even though the run stopped.
  const auto clouds = CompareSets::resultText(Json{{"cancelled", true}, {"stage", "clouds"}, {"saved", saved}, {"report", 1}},
                                              std::nullopt, previous, fs::path("/out/cr.pdf"));
  EXPECT_EQ(clouds.title, "Compare Sets stopped");
  EXPECT_EQ(clouds.detail,
            "Already saved with their clouds: F1.pdf, F2.pdf, F3.pdf, F4.pdf, F5.pdf, F6.pdf, F7.pdf, F8.pdf, F9.pdf, "
            "F10.pdf, F11.pdf, F12.pdf, \u2026. Markups \u25B8 Remove Compare Clouds takes them off. The other files and "
            "this one were left as they were.\nCompare Report: \u201ccr.pdf\u201d (written before the clouds).");
  EXPECT_EQ(CompareSets::resultText(Json{{"cancelled", true}, {"stage", "clouds"}}, std::nullopt, previous, std::nullopt).detail,
            "No file was changed: no clouds were added. The other files and this one were left as they were.");
}

// A cancel fires when the message's op is the wanted stage and its count has reached after. For
// compare either done or step will do, so done 1 with step 4 fires at 3. For clouds only done
// counts, so step 5 alone does not reach 1. A missing or non-numeric count is 0, which is why an
// after of 0 fires at the stage's first message.
TEST(CompareSetsDevRun, CancelsFireAtTheirCountInTheirStageOnly) {
  struct Case {
    long long after;
    const char* message;
    const char* op;
    bool fires;
  };
  const Case cases[] = {
      {3, R"({"op":"compare","done":2,"total":9})", "compare", false},
      {3, R"({"op":"compare","done":3,"total":9})", "compare", true},
      {3, R"({"op":"compare","step":3,"steps":9,"file":"a.pdf"})", "compare", true},
      {3, R"({"op":"compare","step":2,"steps":9})", "compare", false},
      {3, R"({"op":"compare","done":1,"step":4})", "compare", true},
      {0, R"({"op":"compare"})", "compare", true},
      {1, R"({"op":"compare","done":"x"})", "compare", false},
      {1, R"({"op":"clouds","done":1})", "compare", false},
      {1, R"({"op":"clouds","done":1})", "clouds", true},
      {1, R"({"op":"clouds","step":5})", "clouds", false},
      {0, R"({"op":"clouds","step":5})", "clouds", true},
      {1, R"({"done":1})", "compare", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareSets::cancelFires(c.after, Json::parse(c.message), c.op), c.fires) << c.after << " " << c.message << " " << c.op;
  // The whole text has to be a number, with an optional sign. Since -1 is a value like any other,
  // an empty result is what means that no count was given.
  EXPECT_EQ(CompareSets::countArgument("3"), 3);
  EXPECT_EQ(CompareSets::countArgument("+2"), 2);
  EXPECT_EQ(CompareSets::countArgument("-1"), -1);
  EXPECT_FALSE(CompareSets::countArgument("3x"));
  EXPECT_FALSE(CompareSets::countArgument("-"));
  EXPECT_FALSE(CompareSets::countArgument(std::nullopt));
}

}  // namespace
}  // namespace quova
