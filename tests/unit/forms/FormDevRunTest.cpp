/*
 * Checks how launch arguments turn into an optional form run, and how the answer to that run turns
 * into printed lines and a decision to end. The first test goes from arguments through devRun to
 * the argument object that devRunArguments builds. The second gives devRunReport a run with either
 * a value or an error.
 */
#include <gtest/gtest.h>

#include "core/forms/FormDevRun.hpp"

using namespace quova;

// --fillform takes the next argument as its map, and a fill happens only if that argument exists
// and isn't itself a flag. So "--fillform --readform form.pdf" only reads. A value that isn't a
// JSON object, such as "[1,2]" or "not json", still fills, with an empty map.
TEST(FormDevRun, WhatALaunchAsksFor) {
  struct Case {
    std::vector<std::string> args;
    bool runs;
    bool fill, flatten, read;
    Json map;
  } cases[] = {
      {{"form.pdf"}, false, false, false, false, Json::object()},
      {{"form.pdf", "--fillform"}, false, false, false, false, Json::object()},
      {{"--fillform", R"({"Name":"Ada"})", "form.pdf"}, true, true, false, false, Json{{"Name", "Ada"}}},
      {{"--fillform", "[1,2]", "--readform", "form.pdf"}, true, true, false, true, Json::object()},
      {{"--fillform", "not json", "form.pdf"}, true, true, false, false, Json::object()},
      {{"--fillform", "--readform", "form.pdf"}, true, false, false, true, Json::object()},
      {{"form.pdf", "--flattenform"}, true, false, true, false, Json::object()},
      {{"--readform", "form.pdf", "--fillform"}, true, false, false, true, Json::object()},
  };
  for (const auto& c : cases) {
    auto run = forms::devRun(LaunchArgs(c.args));
    std::string name = ::testing::PrintToString(c.args);
    ASSERT_EQ(run.has_value(), c.runs) << name;
    // The assertion above has already matched the absence with the case, so this only protects the
    // dereferences below.
    if (!run) continue;
    EXPECT_EQ(run->fill, c.fill) << name;
    EXPECT_EQ(run->flatten, c.flatten) << name;
    EXPECT_EQ(run->read, c.read) << name;
    EXPECT_EQ(run->map, c.map) << name;
    // The comparison is exact: read stays out of the arguments, even when it is set.
    EXPECT_EQ(forms::devRunArguments(*run), (Json{{"map", c.map}, {"fill", c.fill}, {"flatten", c.flatten}})) << name;
  }
}

// An error ends the run whatever its flags. Otherwise the flags decide: the fill-only run stays
// open even on an empty list, and the read run ends even when the value isn't a list.
TEST(FormDevRun, ReportLinesAndTheEnd) {
  forms::DevRun keepOpen{Json::object(), true, false, false};
  forms::DevRun read{Json::object(), false, false, true};
  // The first element is printed as JSON, and the string after it becomes a "scripts" line.
  Json answer = Json::array({Json{{"fields", 2}, {"filled", 1}}, "Total: SUM run by the engine"});
  struct Case {
    const char* name;
    forms::DevRun run;
    std::optional<Json> value;
    std::optional<std::string> error;
    std::vector<std::string> lines;
    bool end;
  } cases[] = {
      {"fill stays open", keepOpen, answer, std::nullopt,
       {R"([form] {"fields":2,"filled":1})", "[form] scripts Total: SUM run by the engine"}, false},
      {"read ends", read, Json::array({Json{{"fields", 0}}}), std::nullopt, {R"([form] {"fields":0})"}, true},
      {"an error ends whatever the flags", keepOpen, std::nullopt, std::string("No document is open."),
       {"[form] {} error No document is open."}, true},
      {"not a list", read, Json{{"fields", 1}}, std::nullopt, {"[form] {}"}, true},
      {"an empty list", keepOpen, Json::array(), std::nullopt, {"[form] {}"}, false},
  };
  for (const auto& c : cases) {
    auto report = forms::devRunReport(c.run, c.value, c.error);
    EXPECT_EQ(report.lines, c.lines) << c.name;
    EXPECT_EQ(report.end, c.end) << c.name;
  }
}
