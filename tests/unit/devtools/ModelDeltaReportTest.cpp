// The model-delta self-test's comparison of the mirror with a full read, its freehand mark and verdicts.
#include <gtest/gtest.h>

#include "core/devtools/ModelDeltaReport.hpp"
#include "core/devtools/ModelDeltaSteps.hpp"

namespace quova {
namespace {

// A complete markup in which only the id and contents vary, so any difference a test sees comes
// from what it changed itself.
Json markup(const std::string& id, const std::string& contents) {
  return {{"id", id}, {"type", "rect"}, {"page", 0}, {"contents", contents}, {"geometry", {{"rect", {0, 0, 1, 1}}}}};
}

// The engine's full read arrives as JSON text, so the second side of a comparison is serialized
// here while the mirror stays a list of values.
std::string model(const std::vector<Json>& markups) { return Json{{"markups", markups}, {"pages", Json::array()}}.dump(); }

TEST(ModelDeltaReport, MirrorThatFollowedEveryDeltaMatches) {
  // The same rectangle as text on the mirror's side and as an object on the engine's side has to
  // compare equal; otherwise every markup held as text would be reported as differing.
  Json textual = markup("P", "pen");
  textual.erase("geometry");
  textual["geometryText"] = "{\"rect\":[0,0,1,1]}";
  // The mirror keeps geometry as text; the engine may send either form.
  auto c = ModelDeltaReport::compare({markup("A", "a"), textual}, model({markup("A", "a"), markup("P", "pen")}));
  EXPECT_TRUE(c.same);
  EXPECT_EQ(c.keys, (Json{{"markups", 2}, {"pageMarkups", 2}, {"sameOrder", true}, {"mismatched", Json::array()},
                          {"differing", Json::array()}}));
}

TEST(ModelDeltaReport, OneMissedFieldNamesItsMarkupAndKey) {
  Json missing = markup("B", "b");
  // A key absent on one side is written as nil, and the mirror's value comes before the engine's:
  // "B.contents: nil | new".
  missing.erase("contents");
  auto c = ModelDeltaReport::compare({markup("A", "a"), missing}, model({markup("A", "a"), markup("B", "new")}));
  EXPECT_FALSE(c.same);
  EXPECT_EQ(c.keys["mismatched"], Json::array({"B"}));
  EXPECT_EQ(c.keys["differing"], Json::array({"B.contents: nil | new"}));

  auto changed = ModelDeltaReport::compare({markup("A", "old")}, model({markup("A", "new")}));
  EXPECT_EQ(changed.keys["differing"], Json::array({"A.contents: old | new"}));
}

TEST(ModelDeltaReport, ListsAreCutAndOrderAndCountsCompared) {
  std::vector<Json> ours, theirs;
  // Seven markups that each differ in contents and subject give 7 mismatches and 14 differing
  // keys, enough to pass both limits: the lists are cut to 5 and 8 entries. The ids still line up,
  // so sameOrder stays true.
  for (int i = 0; i < 7; ++i) {
    ours.push_back(markup("M" + std::to_string(i), "x"));
    Json other = markup("M" + std::to_string(i), "y");
    other["subject"] = "s";
    theirs.push_back(other);
  }
  auto c = ModelDeltaReport::compare(ours, model(theirs));
  EXPECT_EQ(c.keys["mismatched"], Json::array({"M0", "M1", "M2", "M3", "M4"}));
  EXPECT_EQ(c.keys["differing"].size(), 8u);
  EXPECT_TRUE(c.keys["sameOrder"]);

  struct Case {
    std::vector<Json> mirror;
    std::optional<std::string> engine;
    bool sameOrder;
    int pageMarkups;
  };
  // pageMarkups counts the engine's side, which is why one mirrored markup against two gives 2.
  // Text that is not JSON, or whose "markups" is no array, counts as no markups at all.
  for (const auto& k : {Case{{markup("A", "a"), markup("B", "b")}, model({markup("B", "b"), markup("A", "a")}), false, 2},
                        Case{{markup("A", "a")}, model({markup("A", "a"), markup("B", "b")}), false, 2},
                        Case{{markup("A", "a")}, "not json", false, 0},
                        Case{{markup("A", "a")}, "{\"markups\":7}", false, 0},
                        Case{{}, std::nullopt, true, 0}}) {
    auto r = ModelDeltaReport::compare(k.mirror, k.engine);
    EXPECT_EQ(r.keys["sameOrder"], k.sameOrder) << k.engine.value_or("none");
    EXPECT_EQ(r.keys["pageMarkups"], k.pageMarkups) << k.engine.value_or("none");
    // Of these rows only the empty mirror against a missing read is the same; zero markups on both
    // sides agree.
    EXPECT_EQ(r.same, k.mirror.empty()) << k.engine.value_or("none");
  }
}

TEST(ModelDeltaReport, PenPointsAreReadFromItsGeometryText) {
  Json points = Json::array();
  for (int i = 0; i < 120; ++i) points.push_back({i, i});
  // The pen is found by its id among the other markups, and its points are counted alike from
  // geometry text or a geometry object. A list without the pen, or a pen without paths, gives 0
  // and no failure.
  Json pen = {{"id", "DELTA-PEN"}, {"type", "pen"}, {"geometryText", Json{{"paths", {points}}}.dump()}};
  EXPECT_EQ(ModelDeltaReport::penPoints({markup("A", "a"), pen}), 120);
  EXPECT_TRUE(ModelDeltaReport::penAsText({pen}));
  Json asObject = {{"id", "DELTA-PEN"}, {"geometry", {{"paths", {points}}}}};
  EXPECT_EQ(ModelDeltaReport::penPoints({asObject}), 120);
  EXPECT_FALSE(ModelDeltaReport::penAsText({asObject}));
  EXPECT_EQ(ModelDeltaReport::penPoints({markup("A", "a")}), 0);
  EXPECT_EQ(ModelDeltaReport::penPoints({{{"id", "DELTA-PEN"}, {"geometry", {{"paths", Json::array()}}}}}), 0);
}

TEST(ModelDeltaReport, VerdictsNeedEveryFigure) {
  // The passing figures; the 120 pen points match the stroke that the pen step draws.
  const ModelDeltaReport::StepFigures good{.same = true, .applied = 6, .refused = 1, .penPoints = 120,
                                           .penAsText = true, .listProblems = 0, .rowsInPlace = 8};
  EXPECT_TRUE(ModelDeltaReport::stepsPassed(good));
  // Each function spoils one figure, so a verdict that stopped looking at that figure would be
  // caught here.
  for (auto spoil : std::vector<std::function<void(ModelDeltaReport::StepFigures&)>>{
           [](auto& f) { f.same = false; }, [](auto& f) { f.applied = 5; }, [](auto& f) { f.refused = 0; },
           [](auto& f) { f.penPoints = 119; }, [](auto& f) { f.penAsText = false; },
           [](auto& f) { f.listProblems = 1; }, [](auto& f) { f.rowsInPlace = 7; }}) {
    // A fresh copy each round keeps the spoiled values from adding up, which would hide a figure
    // that no longer counts.
    auto f = good;
    spoil(f);
    EXPECT_FALSE(ModelDeltaReport::stepsPassed(f));
  }
  const ModelDeltaReport::ReloadFigures reload{.parts = 2, .same = true, .settled = true, .panelsWhileLoading = 1,
                                               .editedWhileLoading = true, .editsIn = true, .problems = 0};
  EXPECT_TRUE(ModelDeltaReport::reloadPassed(reload));
  for (auto spoil : std::vector<std::function<void(ModelDeltaReport::ReloadFigures&)>>{
           [](auto& f) { f.parts = 1; }, [](auto& f) { f.settled = false; }, [](auto& f) { f.panelsWhileLoading = 0; },
           [](auto& f) { f.editsIn = false; }, [](auto& f) { f.problems = 2; }}) {
    auto f = reload;
    spoil(f);
    EXPECT_FALSE(ModelDeltaReport::reloadPassed(f));
  }
  // Both traces are needed: the changed contents on an existing markup and the added
  // DELTA-LOAD-ADD.
  EXPECT_TRUE(ModelDeltaReport::editsIn({markup("A", "edited while loading"), markup("DELTA-LOAD-ADD", "x")}));
  EXPECT_FALSE(ModelDeltaReport::editsIn({markup("A", "edited while loading")}));
}

TEST(ModelDeltaSteps, TheLastStepsDrawAPenEditItNativelyAndForceARefusal) {
  // DELTA-ADD-2 has to be in the list because the "missed" step checked below edits it.
  const std::vector<Json> markups = {markup("A", "a"), markup("DELTA-ADD-1", "added"), markup("DELTA-ADD-2", "")};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < ModelDeltaSteps::count(); ++i) names.push_back(ModelDeltaSteps::step(i, markups, 2).name);
  // Stops the test on another count, since the iterator arithmetic below needs at least six names
  // and the later checks use fixed indexes. With 26 steps the last six are 20 to 25, so "pen" is
  // 21 and "missed" is 24.
  ASSERT_EQ(names.size(), 26u);
  EXPECT_EQ(std::vector<std::string>(names.end() - 6, names.end()),
            (std::vector<std::string>{"inOrder", "pen", "penFromShell", "columns", "missed", "afterResync"}));

  auto pen = ModelDeltaSteps::step(21, markups, 2);
  ASSERT_TRUE(pen.script.starts_with("window.quova.applyEdits("));
  // The call's opening text is 24 characters long; taking 25 off the size also drops the closing
  // parenthesis, which leaves just the JSON argument.
  auto ops = Json::parse(pen.script.substr(24, pen.script.size() - 25));
  EXPECT_EQ(ops[0]["markup"]["id"], "DELTA-PEN");
  EXPECT_EQ(ops[0]["markup"]["geometry"]["paths"][0].size(), 120u);
  // The stroke is a sine wave around y 200 with a height of 30: point 8 lies at x 110 and y of
  // about 227.3. The values are compared exactly, so the expression has to be calculated the same
  // way on both sides.
  EXPECT_EQ(ops[0]["markup"]["geometry"]["paths"][0][8], Json::array({110.0, 200 + std::sin(8 / 7.0) * 30}));

  auto shell = ModelDeltaSteps::step(22, markups, 2);
  // This step runs no script; the edit is handed over as a markup id and its new contents, to be
  // made on the native side.
  EXPECT_TRUE(shell.script.empty());
  EXPECT_EQ(shell.shellEdit, std::make_pair(std::string("DELTA-PEN"), std::string("edited from the shell")));

  auto missed = ModelDeltaSteps::step(24, markups, 2);
  // The step still carries an ordinary edit script; the lowerRevision flag is what sets it apart,
  // and the step after it goes without the flag.
  EXPECT_TRUE(missed.lowerRevision);
  EXPECT_NE(missed.script.find("\"contents\":\"missed one\""), std::string::npos);
  EXPECT_NE(missed.script.find("DELTA-ADD-2"), std::string::npos);
  EXPECT_FALSE(ModelDeltaSteps::step(25, markups, 2).lowerRevision);
}

}  // namespace
}  // namespace quova
