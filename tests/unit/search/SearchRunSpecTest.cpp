// The find pane's developer run without a window: the steps read from the command line and the line
// written for each from what the pane holds, and the run's exit status.
#include <gtest/gtest.h>

#include "core/search/SearchRunSpec.hpp"

namespace quova {
namespace {

TEST(SearchRunSpec, TheStepsAreAnArrayOfObjectsAndNothingElse) {
  struct SpecCase {
    const char* text;
    std::optional<std::size_t> steps;
  };
  // An empty array is a valid run of zero steps and must stay distinct from unreadable text. One
  // element that is not an object rejects the whole array, so a run never starts with a step
  // silently dropped.
  const SpecCase cases[] = {
      {R"([{"query":"DOOR","scope":"set"},{"query":"DOOR","scope":"set"}])", 2},
      {"[]", 0},
      {"{}", std::nullopt},
      {R"([{"query":"DOOR"},"DOOR"])", std::nullopt},
      {"[{\"query\":", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto steps = SearchRunSpec::read(c.text);
    EXPECT_EQ(steps ? std::optional<std::size_t>(steps->size()) : std::nullopt, c.steps) << c.text;
  }
}

TEST(SearchRunSpec, AStepTakesWhatHasItsTypeAndRepeatsOnlyFromTwo) {
  using SearchRunSpec::step;
  auto s = step(Json::parse(R"({"query":"DOOR","scope":"set","mode":"markups","repeat":3,"options":{"matchCase":true},"replace":"DR"})"));
  EXPECT_EQ(s.query, "DOOR");
  EXPECT_TRUE(s.set);
  EXPECT_TRUE(s.markups);
  EXPECT_EQ(s.repeat, 3);
  EXPECT_EQ(s.options, Json::parse(R"({"matchCase":true})"));
  EXPECT_EQ(s.replace, std::optional<std::string>("DR"));
  EXPECT_FALSE(s.visual);

  struct RepeatCase {
    Json repeat;
    long long times;
  };
  // Only an integer of at least 2 changes the repeat count. Zero, negative, fractional and string
  // values fall back to 1, so the step still runs once.
  for (const auto& c : {RepeatCase{2, 2}, RepeatCase{1, 1}, RepeatCase{0, 1}, RepeatCase{-3, 1}, RepeatCase{"4", 1}, RepeatCase{2.5, 1}})
    EXPECT_EQ(step(Json{{"repeat", c.repeat}}).repeat, c.times) << c.repeat.dump();

  // Options of the wrong type become an empty object instead of failing the step, and a missing
  // query becomes empty text. Any scope or mode other than the two tested above leaves its flag
  // off here.
  auto bare = step(Json::parse(R"({"scope":"file","mode":"text","options":[1],"visual":{"rect":[1,2,3,4]},"placeCounts":true})"));
  EXPECT_EQ(bare.query, "");
  EXPECT_FALSE(bare.set);
  EXPECT_FALSE(bare.markups);
  EXPECT_EQ(bare.options, Json::object());
  ASSERT_TRUE(bare.visual);
  EXPECT_TRUE(bare.placeCounts);
}

TEST(SearchRunSpec, TheLineCountsTheHitsByKindFileAndSheetAndTakesTheStepsKeysLast) {
  SearchRunSpec::PaneState pane;
  pane.query = "DOOR";
  pane.options = Json{{"matchCase", false}};
  pane.set = true;
  pane.ranSet = true;
  // The last hit has no file, so it is counted under "?" and the file counts still add up to the 4
  // hits. The field names are expected in sorted order, not in the order of the hits.
  pane.hits = {Json{{"kind", "text"}, {"file", "A-101.pdf"}}, Json{{"kind", "text"}, {"file", "A-201.pdf"}},
               Json{{"kind", "markup"}, {"file", "A-201.pdf"}, {"field", "subject"}},
               Json{{"kind", "markup"}, {"field", "comment"}}};
  pane.ms = 42;
  pane.wholeSetEnabled = true;
  pane.mode = "text";
  pane.modes = {"Text", "Markups", "Visual"};
  pane.visualEnabled = true;
  // The step's own keys are merged over the pane's, so its ms of 7 replaces the pane's 42, and
  // summary is passed through unchanged.
  const Json line = SearchRunSpec::report(pane, Json{{"summary", Json{{"shellMs", 12}}}, {"ms", 7}});
  EXPECT_EQ(line, Json::parse(R"({"query":"DOOR","options":{"matchCase":false},"scope":"set","hits":4,"text":2,"markup":2,
    "ms":7,"ranScope":"set","wholeSetEnabled":true,"mode":"text","modes":["Text","Markups","Visual"],"visualEnabled":true,
    "files":{"A-101.pdf":1,"A-201.pdf":2,"?":1},"fields":["comment","subject"],"summary":{"shellMs":12}})"));
  EXPECT_EQ(SearchRunSpec::line(Json{{"hits", 0}}), "[search] {\"hits\":0}");

  // A file step has no "files"; visual hits bring their count, sheets and the status; an error is told.
  SearchRunSpec::PaneState visual;
  visual.mode = "visual";
  // Two hits share a sheet and the third names none, which gives 2 under A-101 and 1 under "?".
  // The set flag stays at its default, which is what leaves "files" out and makes the scope
  // "file".
  visual.hits = {Json{{"kind", "visual"}, {"sheet", "A-101"}}, Json{{"kind", "visual"}, {"sheet", "A-101"}}, Json{{"kind", "visual"}}};
  visual.status = "3 matches";
  visual.error = "no symbol";
  const Json seen = SearchRunSpec::report(visual);
  // The lookup returns null for an absent key, so this asserts that the key is missing, not merely
  // empty.
  EXPECT_EQ(json::member(seen, "files"), nullptr);
  EXPECT_EQ(json::member(seen, "fields"), nullptr);
  EXPECT_EQ(seen["visual"], Json(3));
  EXPECT_EQ(seen["sheets"], Json::parse(R"({"A-101":2,"?":1})"));
  EXPECT_EQ(seen["status"], Json("3 matches"));
  EXPECT_EQ(seen["error"], Json("no symbol"));
  EXPECT_EQ(seen["scope"], Json("file"));
}

TEST(SearchRunSpec, TheRunFailsWhenAStepsLineTellsOfAFailure) {
  struct StatusCase {
    const char* what;
    std::vector<Json> lines;
    int status;
  };
  // An error counts at the top of a line or inside its summary or replaced object, and one such
  // line fails the run even after a good one. A null error is no failure, and neither are zero
  // hits or an empty run.
  const StatusCase cases[] = {
      {"no steps", {}, 0},
      {"found", {Json{{"hits", 2}, {"summary", Json{{"shellMs", 3}}}}}, 0},
      {"a search's error", {Json{{"hits", 0}}, Json{{"error", "Invalid pattern"}}}, 1},
      {"a set search's error", {Json{{"summary", Json{{"error", "cancelled"}}}}}, 1},
      {"a replacement's error", {Json{{"replaced", Json{{"error", "locked"}}}}}, 1},
      {"a null error", {Json{{"replaced", Json{{"error", nullptr}}}}}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchRunSpec::exitStatus(c.lines), c.status) << c.what;
}

}  // namespace
}  // namespace quova
