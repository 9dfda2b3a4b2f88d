/*
 * Checks the decisions of an overlay self-test run as plain functions, without a window or an
 * engine. The launch arguments give a spec path, the spec text is read and limited, and its
 * sources, mode and points are turned into what the engine receives. Poll answers then decide when
 * a cancel is sent, and the result and sheet state are gathered into a report line. The last tests
 * cover the helpers for screenshots: capture modes, file names, sample sources, selected rows and
 * the menu line.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/devtools/OverlaySelfTest.hpp"

namespace quova {
namespace {

using OverlaySelfTest::AidMode;
using OverlaySelfTest::Mode;

TEST(OverlaySelfTest, TheSpecPathIsAJsonFileAfterTheFlagAndNeverWithCompare) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> path;
  };
  // Only the value right after the first --overlay counts. In the fifth row that value is a.pdf,
  // so the valid path after the second flag is not looked at.
  const Case cases[] = {
      {{"--overlay", "/t/insert.json", "a.pdf"}, "/t/insert.json"},
      {{"a.pdf", "--overlay", "/t/insert.json", "--compare"}, std::nullopt},  // the compare check's option
      {{"--overlay", "/t/insert.txt", "a.pdf"}, std::nullopt},
      {{"a.pdf", "--overlay"}, std::nullopt},
      {{"--overlay", "a.pdf", "--overlay", "/t/second.json"}, std::nullopt},  // only the first occurrence
      {{"a.pdf"}, std::nullopt},
  };
  // The failure message takes the first argument, so each row needs at least one; front() on an
  // empty vector is undefined.
  for (const auto& c : cases) EXPECT_EQ(OverlaySelfTest::specPath(LaunchArgs(c.args)), c.path) << c.args.front();
  EXPECT_EQ(OverlaySelfTest::outPath(LaunchArgs({"--overlay", "s.json", "--out", "/t/o.pdf", "a.pdf"})), "/t/o.pdf");
  EXPECT_EQ(OverlaySelfTest::outPath(LaunchArgs({"a.pdf", "--out"})), std::nullopt);
}

TEST(OverlaySelfTest, ASpecIsReadOnlyAsAnObjectWithinThePickWindowsLimits) {
  struct Case {
    const char* text;
    bool read;
  };
  // The limits on sheets and coordinates hold only when pick is true and cancel is not. The same
  // five sources are refused in a pick run and accepted in a plain one. A third coordinate, as in
  // [1,2,9], does not spoil a point, but [3] and [] refuse the whole spec.
  const Case cases[] = {
      {R"({"sources":[{"page":0},{"page":1}],"output":"insert"})", true},
      {R"({})", true},
      {R"([{"page":0}])", false},  // an array at the top
      {R"("save")", false},
      {R"({"sources":)", false},
      {"", false},
      // Pick Points: at most four sheets, each point with both coordinates.
      {R"({"pick":true,"sources":[{},{},{},{}],"align":{"points":[[[1,2]],[[3,4]],[[5,6]],[[7,8]]]}})", true},
      {R"({"pick":true,"sources":[{},{},{},{},{}],"align":{"points":[[[1,2]],[[3,4]]]}})", false},
      {R"({"pick":true,"sources":[{},{}],"align":{"points":[[[1,2],[3]],[[3,4],[5,6]]]}})", false},
      {R"({"pick":true,"sources":[{},{}],"align":{"points":[[[1,2],[]],[[3,4],[5,6]]]}})", false},
      {R"({"pick":true,"sources":[{},{}],"align":{"points":[[[1,2,9]],[[3,4]]]}})", true},
      // Not a pick run, so the same points are the engine's business.
      {R"({"sources":[{},{},{},{},{}],"align":{"points":[[[1]]]}})", true},
      {R"({"cancel":true,"pick":true,"sources":[{},{}],"align":{"points":[[[1]]]}})", true},
  };
  // Only whether the spec was read is compared; what it then holds is the concern of the tests
  // below.
  for (const auto& c : cases) EXPECT_EQ(OverlaySelfTest::readSpec(c.text).has_value(), c.read) << c.text;
  EXPECT_EQ(OverlaySelfTest::cantReadLine("/t/a.json"), "[overlay] can't read /t/a.json");
}

TEST(OverlaySelfTest, SourcesReachTheEngineWithTheirFilesRegistered) {
  std::vector<std::filesystem::path> registered;
  const auto urlOf = [&](const std::filesystem::path& p) {
    // The path is stored before the size is read, so the first registered file gets t1 and not t0.
    registered.push_back(p);
    return "quova-doc://doc/t" + std::to_string(registered.size());
  };
  const Json spec = Json::parse(R"({"sources":[
      {"page":0,"color":"#1F4FD8"},
      {"page":2,"color":"#D8231F","file":"/data/other sheet.pdf"},
      {"page":1,"file":7,"extra":"kept"}]})");
  // A source with a file path keeps only the file name and gains the url it was registered under.
  // A file that is not a string, here 7, is removed without being registered, and unknown keys
  // such as extra pass through.
  const Json sources = OverlaySelfTest::rewriteSources(spec, urlOf);
  EXPECT_EQ(sources, Json::parse(R"([
      {"page":0,"color":"#1F4FD8"},
      {"page":2,"color":"#D8231F","file":"other sheet.pdf","url":"quova-doc://doc/t1"},
      {"page":1,"extra":"kept"}])"));
  // One entry proves that the source without a file and the one with file 7 did not call urlOf.
  EXPECT_EQ(registered, std::vector<std::filesystem::path>{"/data/other sheet.pdf"});

  // One entry that is not an object empties the whole list, so the valid page 0 in the last text
  // is lost as well.
  for (const char* text : {R"({})", R"({"sources":{"page":0}})", R"({"sources":[{"page":0},3]})"})
    EXPECT_EQ(OverlaySelfTest::rewriteSources(Json::parse(text), urlOf), Json::array()) << text;
}

TEST(OverlaySelfTest, TheModeAndTheOutputFollowTheSpec) {
  struct Case {
    const char* text;
    Mode mode;
    bool save;
  };
  // Cancel wins when pick is set too. Pick needs the boolean true and numeric points: "yes",
  // "auto" in place of points, or letters as coordinates all fall back to the plain mode.
  const Case cases[] = {
      {R"({"output":"save"})", Mode::Plain, true},
      {R"({"output":"insert"})", Mode::Plain, false},
      {R"({"output":1})", Mode::Plain, false},
      {R"({"cancel":true,"pick":true,"align":{"points":[[[1,2]],[[3,4]]]}})", Mode::Cancel, false},
      {R"({"pick":true,"align":{"points":[[[1,2]],[[3,4]]]}})", Mode::Pick, false},
      {R"({"pick":true,"align":"auto"})", Mode::Plain, false},
      {R"({"pick":true,"align":{"points":[["a","b"]]}})", Mode::Plain, false},
      {R"({"pick":"yes","align":{"points":[[[1,2]]]}})", Mode::Plain, false},
  };
  for (const auto& c : cases) {
    const Json spec = Json::parse(c.text);
    EXPECT_EQ(OverlaySelfTest::mode(spec), c.mode) << c.text;
    EXPECT_EQ(OverlaySelfTest::saveMode(spec), c.save) << c.text;
  }
}

TEST(OverlaySelfTest, PickedPointsBecomeTheAlignmentOrNone) {
  const Json spec = Json::parse(R"({"pick":true,"align":{"points":[[[10,20,99],[30.5,40]],[[11,21],[31,41]]]}})");
  // The outer list has one entry per sheet and the inner one its points. The third coordinate 99
  // is dropped here, so it is also missing from the alignment that is built back from these points
  // below.
  const OverlayPages::Points start = OverlaySelfTest::startPoints(spec);
  EXPECT_EQ(start, (OverlayPages::Points{{{10, 20}, {30.5, 40}}, {{11, 21}, {31, 41}}}));
  EXPECT_EQ(OverlaySelfTest::pickedAlign(start), Json::parse(R"({"points":[[[10,20],[30.5,40]],[[11,21],[31,41]]]})"));
  // Without points the alignment is the plain string "none" and not an object with an empty list.
  EXPECT_EQ(OverlaySelfTest::pickedAlign(std::nullopt), "none");
  EXPECT_EQ(OverlaySelfTest::pickColors(2), (std::vector<std::string>{"#1F4FD8", "#D8231F"}));
  EXPECT_EQ(OverlaySelfTest::pickColors(4).size(), 4u);
}

TEST(OverlaySelfTest, TheCancelIsSentWhileTheEngineRendersOrWhenThePollsRunOut) {
  struct Case {
    std::optional<std::string> answer;
    int n;
    bool cancel;
  };
  // The render and align phases send the cancel at once, even at poll 0. In the load phase it
  // waits until the count passes 200, so 200 still holds back and 201 sends. A phase that can't be
  // read acts like one that is still waiting, and with no answer at all the count alone decides.
  const Case cases[] = {
      {R"({"phase":"render"})", 0, true},
      {R"({"phase":"align"})", 3, true},
      {R"({"phase":"load"})", 200, false},
      {R"({"phase":"load"})", 201, true},
      {R"({"phase":7})", 5, false},
      {R"(["render"])", 5, false},
      {std::nullopt, 201, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OverlaySelfTest::cancelNow(c.n, OverlaySelfTest::phaseOf(c.answer)), c.cancel) << c.answer.value_or("-");
}

TEST(OverlaySelfTest, TheReportHoldsTheAnswerTheErrorAndTheSheetState) {
  Json r = OverlaySelfTest::report(Json::parse(R"({"pages":2,"aligned":"auto"})"), std::nullopt, 3);
  // The engine's count is stored as pageCount, next to the shell's own number, which comes from
  // the last argument. Keeping both lets a reader of the report see when the two disagree.
  OverlaySelfTest::addState(r, R"({"count":4,"labels":["A-101",""],"dirty":true,"current":3})", 4);
  EXPECT_EQ(r, Json::parse(R"({"pages":2,"aligned":"auto","pageCountBefore":3,"pageCount":4,
      "labels":["A-101",""],"dirty":true,"current":3,"shellPageCount":4})"));
  EXPECT_EQ(OverlaySelfTest::reportLine(Json{{"a", 1}}), R"([overlay] {"a":1})");

  // An answer that is not an object, a failed run and a state query that answered nothing usable.
  for (const std::optional<std::string>& state : {std::optional<std::string>(), std::optional<std::string>("[1]"),
                                                   std::optional<std::string>("{\"count\":")}) {
    // The answer is a bare string, so none of it reaches the report, which starts with just the
    // error and the page count from before the run.
    Json failed = OverlaySelfTest::report(Json("text"), "cancelled", 2);
    // The four state keys are written as null when the state can't be read, so the report keeps
    // the same keys either way.
    OverlaySelfTest::addState(failed, state, 2);
    EXPECT_EQ(failed, Json::parse(R"({"error":"cancelled","pageCountBefore":2,"pageCount":null,"labels":null,
        "dirty":null,"current":null,"shellPageCount":2})"));
  }
}

TEST(OverlaySelfTest, OnlyAnInsertedOverlayWithAnOutputPathIsSavedBeforeTheReport) {
  // The arguments are, in order, saved to its own file, failed, and has an output path. One
  // differing value in each of the checks below is enough to turn the save off.
  EXPECT_TRUE(OverlaySelfTest::savesBeforeReport(false, false, true));
  EXPECT_FALSE(OverlaySelfTest::savesBeforeReport(true, false, true));   // saved to its own file
  EXPECT_FALSE(OverlaySelfTest::savesBeforeReport(false, true, true));   // the run failed
  EXPECT_FALSE(OverlaySelfTest::savesBeforeReport(false, false, false));  // nowhere to save
}

TEST(OverlaySelfTest, TheCaptureAidsModesPathsAndSampleSources) {
  EXPECT_EQ(OverlaySelfTest::aidMode("menu"), AidMode::Menu);
  EXPECT_EQ(OverlaySelfTest::aidMode("pick"), AidMode::Pick);
  EXPECT_EQ(OverlaySelfTest::aidMode("1"), AidMode::Sheet);
  EXPECT_EQ(OverlaySelfTest::capturePath("/t/shot.png", "-sheet.png"), "/t/shot-sheet.png");
  // The suffix goes in before every ".png" in the path, folder names included, and a path without
  // ".png" comes back unchanged. A capture folder with ".png" in its name therefore leads to a
  // different folder.
  EXPECT_EQ(OverlaySelfTest::capturePath("/t/a.png/shot.png", "-pick.png"), "/t/a-pick.png/shot-pick.png");
  EXPECT_EQ(OverlaySelfTest::capturePath("/t/shot.jpg", "-sheet.png"), "/t/shot.jpg");

  using Source = OverlayPages::OverlaySource;
  EXPECT_EQ(OverlaySelfTest::sampleSources(3, std::nullopt),
            (std::vector<Source>{{std::nullopt, 0, "#1F4FD8"}, {std::nullopt, 1, "#D8231F"}}));
  // A document with one page has no second page to offer, so page 0 is used twice and only the
  // colours tell the layers apart. With a second file, the other layer is page 0 of that file
  // instead.
  EXPECT_EQ(OverlaySelfTest::sampleSources(1, std::nullopt),
            (std::vector<Source>{{std::nullopt, 0, "#1F4FD8"}, {std::nullopt, 0, "#D8231F"}}));
  EXPECT_EQ(OverlaySelfTest::sampleSources(3, std::filesystem::path("/t/b.pdf")),
            (std::vector<Source>{{std::nullopt, 0, "#1F4FD8"}, {std::filesystem::path("/t/b.pdf"), 0, "#D8231F"}}));

  // Three markers and two: the window hands back no points, so a pick run aligns "none".
  std::vector<std::size_t> counts;
  for (const auto& pane : OverlaySelfTest::testMarkers()) counts.push_back(pane.size());
  EXPECT_EQ(counts, (std::vector<std::size_t>{3, 2}));
  EXPECT_EQ(OverlaySelfTest::pickedAlign(OverlayPoints::handBack(OverlaySelfTest::testMarkers(), {})), "none");
}

TEST(OverlaySelfTest, TheSelectionNamesWholeSheetNumbersWithinTheList) {
  struct Case {
    const char* value;
    std::vector<long long> rows;
  };
  // The text holds sheet numbers from 1 and the result holds rows from 0, so with five sheets 5
  // gives row 4 while 0 and 9 fall outside. Spaces and tabs around a number are trimmed and a plus
  // sign is accepted, but 2.5 and 3x are dropped. A repeated number gives one row.
  const Case cases[] = {
      {" 2 , ,x, 3", {1, 2}},
      {"1,+2", {0, 1}},
      {"", {}},
      {"2.5,3x,\t4\t", {3}},
      {"0,-1,9,5", {4}},  // rows outside the sheet list are ignored
      {"3,3", {2}},
      {"2\n", {}},  // a line break is not trimmed
  };
  for (const auto& c : cases) EXPECT_EQ(OverlaySelfTest::selectedRows(c.value, 5), c.rows) << c.value;
}

TEST(OverlaySelfTest, TheMenuModesLineNamesThePanelsSourcesAndTheSelectedSheets) {
  const std::vector<OverlayPages::OverlaySource> sources{{std::nullopt, 1, "#1F4FD8"}, {"/t/other plan.pdf", 0, "#D8231F"}};
  // The line prints pages and rows from 0, just as they are passed in. A source from the open
  // document has an empty file name, and another file shows its name without the folder.
  EXPECT_EQ(OverlaySelfTest::menuLine(sources, {1, 2}),
            R"([screenshot] overlay sources [{"file":"","page":1},{"file":"other plan.pdf","page":0}] selected [1,2])");
  EXPECT_EQ(OverlaySelfTest::menuLine({}, {}), "[screenshot] overlay sources [] selected []");  // no panel opened
}

}  // namespace
}  // namespace quova
