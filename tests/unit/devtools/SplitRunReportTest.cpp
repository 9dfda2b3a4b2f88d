/*
 * Checks how the answers of the two panes in a split run become a JSON report, and how that report
 * becomes a list of named failures and a one-line verdict. Some tests feed hand-made answers to
 * the helpers that build parts of the report. Others start from a passing report, made afresh by
 * splitPassingReport(), change a few members and compare what failures() returns. The failure
 * sentences are compared word for word, so rewording a check means changing them here too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/devtools/SplitRunReport.hpp"

namespace quova {
namespace {

// Only a number with a whole value counts: 3.0 is taken as 3, while 2.5 is neither rounded nor cut
// down but replaced by 1. A numeric string is not converted, so "4" gives 1 as well.
TEST(SplitRunReport, TheReplayUsesTheSecondPanesIntegerSequenceElseOne) {
  struct Case {
    Json sent;
    long long seq;
  };
  const Case cases[] = {
      {Json(7), 7}, {Json(3.0), 3}, {Json(2.5), 1}, {Json("4"), 1}, {Json(nullptr), 1}, {Json::object(), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitRunReport::replaySequence(c.sent), c.seq) << c.sent.dump();
}

TEST(SplitRunReport, TheViewsAreComparedRelativeToTheFirstPane) {
  // Zooms are compared as a ratio, |2.0 / 2.5 - 1| = 0.2, and centres as a distance over the first
  // pane's width or height. Dividing by the second pane's width would give 20 / 150, so the
  // unequal sizes show which pane is the reference.
  const Json sync = SplitRunReport::viewComparison(
      Json{{"zoom", 2.5}, {"cx", 400}, {"cy", 300}, {"w", 200}, {"h", 100}, {"page", 2}},
      Json{{"zoom", 2.0}, {"cx", 420}, {"cy", 290}, {"w", 150}, {"h", 80}, {"page", 2}});
  EXPECT_DOUBLE_EQ(sync["zoom1"].get<double>(), 2.5);
  EXPECT_DOUBLE_EQ(sync["zoom2"].get<double>(), 2.0);
  EXPECT_DOUBLE_EQ(sync["zoomDiff"].get<double>(), 0.2);
  EXPECT_DOUBLE_EQ(sync["centreDiffX"].get<double>(), 0.1);  // 20 of the first pane's 200
  EXPECT_DOUBLE_EQ(sync["centreDiffY"].get<double>(), 0.1);  // 10 of its 100
  EXPECT_EQ(sync["page1"], 2);
  EXPECT_EQ(sync["page2"], 2);
  EXPECT_EQ(sync.size(), 7u);
}

// Declared early because the next test needs the passing report, while its long body stands
// further down with the tests on failures().
Json splitPassingReport();

// Both panes' answers to "viewsync.current()" in a real vertical split run, after the first pane zoomed
// and revealed a markup with view sync on.
const Json kPane1View = Json::parse(R"({"cx":650,"cy":580,"h":248.8,"left":544,"page":0,"seq":4,"top":704.4,"w":212,"zoom":2.5})");
// This pane is 0.8 narrower, which puts its centre at 544 + 211.2 / 2 = 649.6 against 650. Over
// the first pane's width of 212 that is about 0.002, which has to count as agreement. The
// differing seq values take no part in the comparison.
const Json kPane2View = Json::parse(R"({"cx":649.6,"cy":580,"h":248.8,"left":544,"page":0,"seq":1,"top":704.4,"w":211.2,"zoom":2.5})");

TEST(SplitRunReport, TheEnginesViewsOfAFollowedPanAgreeAndAMovedPanDoesNot) {
  const Json followed = SplitRunReport::viewComparison(kPane1View, kPane2View);
  EXPECT_TRUE(SplitRunReport::viewsAgree(followed)) << followed.dump();
  Json report = splitPassingReport();
  report["sync"] = followed;
  EXPECT_TRUE(SplitRunReport::failures(report).empty());

  // The second pane at the same zoom, panned by a third of the view across, then down.
  for (const char* axis : {"cx", "cy"}) {
    Json moved = kPane2View;
    // For cx the centre goes from 649.6 to about 720.3, which is 70.3 / 212 = 0.33 of a view away
    // from the first pane's; cy gives 82.9 / 248.8 = 0.33. The zooms stay equal, so only the pan
    // may be reported.
    moved[axis] = moved[axis].get<double>() + (std::string(axis) == "cx" ? 212.0 : 248.8) / 3;
    const Json sync = SplitRunReport::viewComparison(kPane1View, moved);
    EXPECT_FALSE(SplitRunReport::viewsAgree(sync)) << axis;
    report["sync"] = sync;
    EXPECT_EQ(SplitRunReport::failures(report), std::vector<std::string>{"the second pane follows the first pane's pan"})
        << axis;
  }
  // An engine that does not tell the centres leaves the pan unjudged, which fails.
  Json bare = kPane2View;
  bare.erase("cx");
  EXPECT_FALSE(SplitRunReport::viewsAgree(SplitRunReport::viewComparison(kPane1View, bare)));
}

TEST(SplitRunReport, AnswersThatAreNoViewsTakeTheDefaults) {
  for (const Json& odd : {Json(nullptr), Json("zoomed"), Json::array({1, 2}), Json{{"zoom", "2"}, {"w", -5}}}) {
    const Json sync = SplitRunReport::viewComparison(odd, odd);
    EXPECT_EQ(sync["zoom1"], 0.0) << odd.dump();
    // The default zooms differ, 0 against -1, so two unreadable answers cannot pass for two equal
    // views. The ratio formula then gives |-1 / 1e-9 - 1|, which is where the 1 in 1e9 + 1 comes
    // from.
    EXPECT_EQ(sync["zoom2"], -1.0) << odd.dump();
    // A first zoom of 0 is divided by as 1e-9; the centres are 0 and 1e9 apart over a width of 1.
    EXPECT_DOUBLE_EQ(sync["zoomDiff"].get<double>(), 1e9 + 1) << odd.dump();
    EXPECT_DOUBLE_EQ(sync["centreDiffX"].get<double>(), 1e9) << odd.dump();
    EXPECT_DOUBLE_EQ(sync["centreDiffY"].get<double>(), 1e9) << odd.dump();
    EXPECT_TRUE(sync["page1"].is_null() && sync["page2"].is_null()) << odd.dump();
  }
}

TEST(SplitRunReport, APanesLastAnswerJoinsTheStaleReport) {
  Json stale{{"order", Json::array({"A-103", "A-101", "A-102"})}, {"freshSheet1", nullptr}};
  // Members of the answer overwrite those of the report, so the null freshSheet1 becomes "A-103",
  // while order, which the answer lacks, stays. A null in the answer is copied too: dropped
  // appears with the value null.
  SplitRunReport::absorb(stale, Json{{"freshSheet1", "A-103"}, {"dropped", nullptr}});
  EXPECT_EQ(stale, (Json{{"order", Json::array({"A-103", "A-101", "A-102"})}, {"freshSheet1", "A-103"}, {"dropped", nullptr}}));
  // An answer that is no object has nothing to merge and must leave what was gathered before
  // exactly as it was.
  const Json before = stale;
  SplitRunReport::absorb(stale, Json(nullptr));  // a failed script
  SplitRunReport::absorb(stale, Json("A-101"));
  EXPECT_EQ(stale, before);
  EXPECT_TRUE(SplitRunReport::memberOf(Json(nullptr), "id").is_null());
  EXPECT_EQ(SplitRunReport::memberOf(Json{{"id", "m1"}}, "id"), "m1");
}

TEST(SplitRunReport, ASheetIsNamedByItsLabelElseItsNumber) {
  const std::vector<Json> pages{Json{{"label", "A-103"}, {"rotate", 0}}, Json{{"rotate", 90}}, Json{{"label", ""}}};
  struct Case {
    Json index;
    Json sheet;
  };
  // Indexes count from 0 and the fallback number from 1, so index 1 gives "2", as a string like
  // any label. An empty label counts as none, hence "3". Index 3 is one past the end and gives
  // null, as does -1.
  const Case cases[] = {
      {Json(0), "A-103"}, {Json(1), "2"}, {Json(2), "3"}, {Json(3), nullptr}, {Json(-1), nullptr}, {Json("0"), nullptr},
      {Json(nullptr), nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitRunReport::sheetOf(pages, c.index), c.sheet) << c.index.dump();
  EXPECT_EQ(SplitRunReport::sheetOrder(pages), Json::array({"A-103", "2", "3"}));
}

TEST(SplitRunReport, ALinkGoneFromTheSecondPaneIsKnownOnlyFromABooleanAnswer) {
  struct Case {
    Json stillThere;
    bool gone;
  };
  // Null is no answer and so no proof that the link went; counting it as gone would let the check
  // on links taken away pass without evidence. The string "false" is not converted either.
  const Case cases[] = {{Json(false), true}, {Json(true), false}, {Json(nullptr), false}, {Json("false"), false}};
  for (const auto& c : cases) {
    const Json report = SplitRunReport::syncInReport(Json("https://example.com/rfi"), c.stillThere);
    EXPECT_EQ(report["goneFrom2"], c.gone) << c.stillThere.dump();
    EXPECT_EQ(report["url2"], "https://example.com/rfi");
  }
  EXPECT_TRUE(SplitRunReport::syncInReport(Json(nullptr), Json(false))["url2"].is_null());
}

TEST(SplitRunReport, TheSecondPanesSaveShowsItsRefusal) {
  EXPECT_EQ(SplitRunReport::pane2Save(std::nullopt, std::string("The file was not written (403).")),
            (Json{{"refused", true}, {"error", "The file was not written (403)."}}));
  EXPECT_EQ(SplitRunReport::pane2Save(Json{{"ok", true}}, std::nullopt), (Json{{"ok", true}}));
  EXPECT_TRUE(SplitRunReport::pane2Save(std::nullopt, std::nullopt).is_null());
}

// Builds a new value on each call, so a test may alter its copy freely. Some members belong
// together: sheets.page2 equals sheets.last, layout1 equals layout2, and sequences.next is past
// the label already placed, D-02. There is no stale.order here, and the report is then judged by
// the rules for several sheets, with held and pane2ReadOnly true. Changing a value can break tests
// that do not mention it.
Json splitPassingReport() {
  return Json::parse(R"({
    "orientation": "vertical", "id": "q-split-1",
    "mirror": {"has": true, "n": 1, "dirty": true}, "back": "edited in pane 1", "pane2Count": 1,
    "dedupe": {"replay": 0, "ghost": false},
    "sync": {"zoom1": 2.5, "zoom2": 2.5, "zoomDiff": 0.0, "centreDiffX": 0.01, "centreDiffY": 0.0, "page1": 0, "page2": 0},
    "sheets": {"page2": 2, "last": 2},
    "reload": {"rotate": 90, "has": true, "n": 2},
    "stale": {"held": true, "pane2ReadOnly": true, "pane2HasStale": false, "pane2ReadOnlyAfter": false,
              "freshSheet1": "A-103", "layout1": "3/1", "layout2": "3/1", "dropped": 0},
    "sequences": {"next": 3, "nextLabel": "D-03", "has": true, "before": 2, "placedLabel": "D-02", "pane2Knew": 2},
    "sheetData": {
      "page": 0, "last": 2, "link": "lnk-1",
      "pane2": {"linkPage": 0, "linkTo": 2, "scale": "1:50", "words": ["SPLITWORD"], "measure": "q-split-measure",
                "total2": {}, "S": "q-s", "space2": "Split Room"},
      "pane1": {"rect": [300, 300, 420, 340], "spaces": ["Split Room"], "vp": 1, "total1": {"length": 1},
                "space1": "Split Room", "space1After": null, "linkRemoved": true},
      "pane2After": {"link": false, "spaces": [], "measure": false, "vp": 0, "words": 0, "space2": null},
      "syncIn": {"url2": "https://example.com/rfi/42", "goneFrom2": true},
      "standard2": {"name": "Split Std"}, "standardBack1": null, "standardBack2": null
    },
    "pane2Save": {"refused": true, "error": "403"}, "mirrored": 4, "saved": true
  })");
}

TEST(SplitRunReport, APassingReportHasNoFailures) {
  EXPECT_TRUE(SplitRunReport::failures(splitPassingReport()).empty());
  EXPECT_EQ(SplitRunReport::verdictLine({}), "[split] pass");
  // A second pane gone before the sheets were moved leaves an empty stale report, which is not judged.
  Json gone = splitPassingReport();
  gone["stale"] = Json::object();
  EXPECT_TRUE(SplitRunReport::failures(gone).empty());
}

TEST(SplitRunReport, EachBrokenCheckIsNamedInTheVerdict) {
  struct Case {
    const char* pointer;
    Json value;
    const char* failure;
  };
  // Each row breaks one value and names the one sentence it must cause. Several rows use null, and
  // a missing answer fails like a wrong one. Some wrong values are near misses: D-2 lacks a zero
  // of D-02, layout 3/0 differs from 3/1 in its last digit, and a sequences.next of 2 is what
  // before already holds.
  const Case cases[] = {
      {"/mirror", nullptr, "the first pane has the second pane's markup"},
      {"/mirror/has", false, "the first pane has the second pane's markup"},
      {"/back", "drawn in pane 2", "the first pane's edit is back in the second"},
      {"/pane2Count", 2, "the second pane holds the markup once"},
      {"/sync/zoomDiff", 0.5, "the second pane follows the first pane's zoom"},
      {"/sync/centreDiffY", 1e9, "the second pane follows the first pane's pan"},
      {"/sheets/page2", nullptr, "the second pane shows the same sheet"},
      {"/sheets/page2", 0, "the second pane shows the same sheet"},
      {"/reload", nullptr, "the second pane keeps the markup after it reloads"},
      {"/dedupe/ghost", true, "a relayed edit handed again under its number is dropped"},
      {"/dedupe", nullptr, "a relayed edit handed again under its number is dropped"},
      {"/stale/pane2HasStale", true, "the edit refused in the held second pane is not there after its reload"},
      {"/stale/layout2", "3/0", "the panes agree on the sheets' layout after the reload"},
      {"/stale/layout1", nullptr, "the panes agree on the sheets' layout after the reload"},
      {"/sequences/pane2Knew", nullptr, "the second pane knows the first pane's sequence"},
      {"/sequences/placedLabel", "D-2", "the second pane places the sequence's next label"},
      {"/sequences/next", 2, "the first pane's sequence goes on after the second pane's label"},
      {"/sequences/has", false, "the first pane's sequence goes on after the second pane's label"},
      {"/sheetData/pane2/linkTo", nullptr, "the second pane has the first pane's link"},
      {"/sheetData/pane2/scale", nullptr, "the second pane has the first pane's scale"},
      {"/sheetData/pane2/words", Json::array(), "the second pane has the first pane's recognised words"},
      {"/sheetData/pane1/rect", Json::array({100, 100, 220, 140}), "the first pane has the link as the second pane moved it"},
      {"/sheetData/pane1/spaces", Json::array(), "the first pane has the second pane's space"},
      {"/sheetData/pane1/vp", 0, "the first pane has the second pane's scale region"},
      {"/sheetData/pane1/total1", nullptr, "the first pane has the second pane's measurement"},
      {"/sheetData/pane2After/words", 1, "what the first pane cleared is gone from the second"},
      {"/sheetData/pane2After/spaces", Json::array({"Split Room"}), "what the first pane cleared is gone from the second"},
      {"/sheetData/pane1/linkRemoved", false, "what the first pane cleared is gone from the second"},
      {"/sheetData/syncIn/url2", nullptr, "a link arriving by sync reaches the second pane"},
      {"/sheetData/syncIn/goneFrom2", false, "a link taken away by sync goes from the second pane"},
      {"/sheetData/standard2", Json{{"name", "Other"}}, "the second pane holds the standard sent to the window"},
      {"/sheetData/standardBack2", Json{{"name", "Firm"}}, "both panes hold the application's standard once it is pushed"},
      {"/stale/held", false, "the second pane is held while its sheets are reloaded"},
      {"/stale/pane2ReadOnly", false, "an edit in the held second pane is refused"},
      {"/stale/pane2ReadOnlyAfter", true, "the second pane takes edits again after its reload"},
      {"/stale/freshSheet1", nullptr, "a markup drawn after the reload reaches the first pane"},
      {"/pane2Save", Json{{"ok", true}}, "the second pane's save is refused"},
      {"/saved", nullptr, "the document is saved"},
  };
  for (const auto& c : cases) {
    Json report = splitPassingReport();
    report[Json::json_pointer(c.pointer)] = c.value;
    const auto failed = SplitRunReport::failures(report);
    // The whole list is compared, so a broken value that also set off a second check would fail
    // here: one cause must give one sentence.
    EXPECT_EQ(failed, std::vector<std::string>{c.failure}) << c.pointer;
  }
  EXPECT_EQ(SplitRunReport::verdictLine({"a", "b"}), "[split] failed: a; b;");
}

TEST(SplitRunReport, ADocumentOfOneSheetHasNothingMovedAndTheStaleEditTaken) {
  Json report = splitPassingReport();
  // The single entry in order marks a document of one sheet, and the expectations turn round: the
  // second pane is not held, its edit is accepted, and both panes have that edit.
  report["stale"] = Json::parse(R"({"order": ["1"], "held": false, "pane2ReadOnly": false, "pane1HasStale": true,
    "pane2HasStale": true, "pane2ReadOnlyAfter": false, "freshSheet1": "1", "layout1": "1/0", "layout2": "1/0"})");
  EXPECT_TRUE(SplitRunReport::failures(report).empty());
  const std::vector<std::string> taken{"with one sheet, nothing is moved and the second pane's edit reaches the first"};
  for (const char* pointer : {"/stale/held", "/stale/pane1HasStale", "/stale/pane2HasStale"}) {
    Json broken = report;
    broken[Json::json_pointer(pointer)] = !broken[Json::json_pointer(pointer)].get<bool>();
    EXPECT_EQ(SplitRunReport::failures(broken), taken) << pointer;
  }
  // With more sheets the same answers say the second pane was never held.
  report["stale"]["order"] = Json::array({"A-102", "A-101"});
  // The three are that the pane was not held (held is false), that its edit was not refused
  // (pane2ReadOnly is false), and that the edit is still there after the reload (pane2HasStale is
  // true).
  EXPECT_EQ(SplitRunReport::failures(report).size(), 3u);
}

TEST(SplitRunReport, AStandardPushedToBothPanesMustDifferFromTheTestOne) {
  // The application's standard, when one is installed, is held by both panes in place of the test one.
  Json report = splitPassingReport();
  report["sheetData"]["standardBack1"] = report["sheetData"]["standardBack2"] = Json{{"name", "Firm"}};
  EXPECT_TRUE(SplitRunReport::failures(report).empty());
  // Equal answers are not enough: "Split Std" is the name in standard2, so finding it again means
  // the push did not replace the test standard.
  report["sheetData"]["standardBack1"] = report["sheetData"]["standardBack2"] = Json{{"name", "Split Std"}};
  EXPECT_EQ(SplitRunReport::failures(report),
            std::vector<std::string>{"both panes hold the application's standard once it is pushed"});
}

TEST(SplitRunReport, AReportWithoutSheetDataFailsEveryOneOfItsChecks) {
  Json report = splitPassingReport();
  report["sheetData"] = nullptr;
  report["sequences"] = nullptr;
  const auto failed = SplitRunReport::failures(report);
  // Three checks read sequences and twelve read sheetData, which makes 15. Null must fail them
  // all, or a run without these answers would look like a pass.
  EXPECT_EQ(failed.size(), 15u);
  EXPECT_NE(std::find(failed.begin(), failed.end(), "the second pane knows the first pane's sequence"), failed.end());
  EXPECT_NE(std::find(failed.begin(), failed.end(), "a link arriving by sync reaches the second pane"), failed.end());
}

}  // namespace
}  // namespace quova
