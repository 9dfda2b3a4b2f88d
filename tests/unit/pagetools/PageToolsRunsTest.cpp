// The page tools' unattended runs: which flag runs, the steps as given, the report lines, and the
// page-ops script read word by word, where a word that does not read sends nothing.
#include <gtest/gtest.h>

#include "core/pagetools/PageToolsRuns.hpp"

namespace quova {
namespace {

// A flag counts when an argument follows it. When several are given, the order of the table
// decides and not the order on the command line: --cropsheets comes first here, yet --splitdoc is
// picked.
TEST(PageToolsRuns, TheFirstFlagOfTheTableRunsAndNoneWithoutItsArgument) {
  EXPECT_EQ(PageToolsRuns::pick(LaunchArgs({"a.pdf", "--cropsheets", "{}", "--splitdoc", "{\"by\":1}"}))->flag, "--splitdoc");
  auto blank = PageToolsRuns::pick(LaunchArgs({"a.pdf", "--blankpage", "{\"count\":2}"}));
  // Stops the test before the result is dereferenced.
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->argument, "{\"count\":2}");
  EXPECT_FALSE(PageToolsRuns::pick(LaunchArgs({"a.pdf", "--blankpage"})));
  EXPECT_FALSE(PageToolsRuns::pick(LaunchArgs({"a.pdf"})));
  // The list is cut at commas and empty pieces are dropped, but spaces stay because they can
  // belong to a file name. The extension is not checked here, so B.txt passes.
  EXPECT_EQ(PageToolsRuns::picturePaths("A.heic,,B.txt, c d.png"), (std::vector<std::string>{"A.heic", "B.txt", " c d.png"}));
}

// Steps are separated by semicolons, with spaces and tabs trimmed from both ends. A piece that is
// empty after trimming is dropped, and no text at all stands for apply and then save.
TEST(PageToolsRuns, StepsAreSplitTrimmedAndUnknownOnesNamed) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(PageToolsRuns::steps(std::nullopt), (Names{"apply", "save"}));
  EXPECT_EQ(PageToolsRuns::steps("apply;;undo"), (Names{"apply", "undo"}));
  EXPECT_EQ(PageToolsRuns::steps(" apply ;\tredo ; ; save"), (Names{"apply", "redo", "save"}));
  // Filled by the call below with the names it does not know. The known steps around them still go
  // into the program.
  std::vector<std::string> unknown;
  const auto program = PageToolsRuns::stepProgram("--blankpage", {"apply", "flip", "undo"}, unknown);
  EXPECT_EQ(unknown, Names{"flip"});
  EXPECT_NE(program.find("insertBlankPage(spec)"), std::string::npos);
  EXPECT_EQ(program.find("flip"), std::string::npos) << "an unknown step adds nothing";
  // The script has to end by handing back its report as JSON text, so nothing may be appended
  // after this line.
  EXPECT_TRUE(program.ends_with("return JSON.stringify(out);"));
}

TEST(PageToolsRuns, EachReportEntryIsALineWithItsKeysSorted) {
  // This is a JSON string whose text is itself JSON, not an array: the report has to be parsed a
  // second time before its entries can be read. The keys are out of order on purpose, "inserted"
  // before "at", to show the sorting.
  const Json answer = R"([["apply",{"inserted":2,"at":1},{"pages":5,"frames":[]}],["save",true,{"pages":5}]])";
  EXPECT_EQ(PageToolsRuns::reportLines(answer),
            (std::vector<std::string>{R"([pagetools] ["apply",{"at":1,"inserted":2},{"frames":[],"pages":5}])",
                                      R"([pagetools] ["save",true,{"pages":5}])"}));
  EXPECT_TRUE(PageToolsRuns::reportLines(Json("not json")).empty());
  EXPECT_TRUE(PageToolsRuns::reportLines(std::nullopt).empty());
}

// The script is cut at semicolons first and each piece is then read by itself, so "rotate
// 0];alert(1)" is two pieces with one report line each.
TEST(PageToolsRuns, PageOpsWordsAreReadStrictlyAndABadWordSendsNothing) {
  struct Case {
    const char* script;
    const char* steps;   // the JSON of the steps that go to the engine
    std::vector<std::string> lines;
  };
  // A rotation without an angle turns by 90. Sheets may stand in a matching pair of brackets, so
  // "[2,3]" reads and "0]" does not. The words after a text's point are kept together as its text.
  // The file names of insert and extract do not appear in the steps.
  const Case cases[] = {
      {"rotate 0,1 -90;delete 3", R"([{"degrees":-90,"op":"rotate","pages":[0,1]},{"op":"delete","pages":[3]}])", {}},
      {"rotate 0", R"([{"degrees":90,"op":"rotate","pages":[0]}])", {}},
      {"move [2,3] 0; undo; redo", R"([{"op":"move","pages":[2,3],"to":0},{"op":"undo"},{"op":"redo"}])", {}},
      {"rotate 0];alert(1)", "[]",
       {"[pageops] bad step \u201Crotate 0]\u201D: the sheets are whole numbers separated by commas", "[pageops] unknown step alert(1)"}},
      {"rotate 0 90);x(", "[]",
       {"[pageops] bad step \u201Crotate 0 90)\u201D: \u201C90)\u201D is not a whole number", "[pageops] unknown step x("}},
      {"text 1 100,200 See detail 4", R"([{"op":"text","point":[100.0,200.0],"sheet":1,"text":"See detail 4"}])", {}},
      {"text 1", "[]", {"[pageops] text needs a sheet and a point"}},
      {"text 0 1,2,3", "[]", {"[pageops] bad step \u201Ctext 0 1,2,3\u201D: the point is two numbers separated by a comma"}},
      {"insert other.pdf 2; extract 0,1 out.pdf", R"([{"at":2,"op":"insert"},{"op":"extract","pages":[0,1]}])", {}},
      {"  ;  ; write", R"([{"op":"write"}])", {}},
  };
  for (const auto& c : cases) {
    // Must start as an array: a default Json is null and would not equal the "[]" wanted when no
    // step is sent.
    Json steps = Json::array();
    std::vector<std::string> lines;
    // An operation carries either a report line or a step, so a bad one adds its line and no step.
    for (const auto& op : PageToolsRuns::pageOps(c.script)) {
      if (op.bad) lines.push_back(*op.bad);
      else steps.push_back(op.step);
    }
    EXPECT_EQ(steps, Json::parse(c.steps)) << c.script;
    EXPECT_EQ(lines, c.lines) << c.script;
  }
  // File names travel beside the step in `path`. Insert takes its name from the first word and may
  // leave out the place, while extract's name follows the sheets.
  const auto ops = PageToolsRuns::pageOps("insert other.pdf; extract 0 out.pdf");
  EXPECT_EQ(ops[0].path, "other.pdf");
  EXPECT_EQ(ops[1].path, "out.pdf");
}

}  // namespace
// The 7 is dropped because it is not an object. The entries lacking a name or pages stay, which
// leaves three.
TEST(PageToolsRuns, TheSplitPlanKeepsItsObjectEntriesAndPrintsNameAndPagesPairs) {
  const Json answer = Json::parse(R"({"files":[{"name":"A.pdf","pages":[0,1],"extra":1},7,{"pages":[2]},{"name":"C.pdf"}]})");
  const auto files = PageToolsRuns::planFiles(answer);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0]["extra"], 1) << "entries go on unchanged";
  // The printed pairs fill the gaps: a missing name becomes empty text and missing pages an empty
  // list, so each pair has two members.
  EXPECT_EQ(PageToolsRuns::planPairs(files), Json::parse(R"([["A.pdf",[0,1]],["",[2]],["C.pdf",[]]])"));
  // "files" as an object, no "files" at all, an array and plain text all count as an empty plan.
  for (const char* none : {R"({"files":{}})", R"({})", R"([1])", R"("text")"})
    EXPECT_TRUE(PageToolsRuns::planFiles(Json::parse(none)).empty()) << none;
}

}  // namespace quova
