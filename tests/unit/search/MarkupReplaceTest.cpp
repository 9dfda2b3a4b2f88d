/*
 * Checks the texts and answers around replacing text in markups. One group covers the wording of
 * the questions put to the user: what is searched, how many matches there are and what they
 * become. The other covers reading the engine's replies, first the counts and then the result of
 * the replacement, where a missing or unusable reply has to end as an error and not as a success.
 */
#include <gtest/gtest.h>

#include "core/search/MarkupReplace.hpp"

namespace quova {
namespace {

TEST(MarkupReplaceTexts, QuestionsNameTheFileTheCountsAndTheGroups) {
  EXPECT_EQ(MarkupReplace::askTitle("DOOR"), "Replace \u201CDOOR\u201D in markups");
  struct Case {
    std::optional<std::string> name;
    bool regex;
    const char* want;
  };
  // An empty name is treated like a missing one and reads as this file. The hint about $1 and $2
  // appears only for a regular expression.
  const Case cases[] = {
      {"A-101.pdf", false, "In the subjects, comments and replies of A-101.pdf\u2019s markups."},
      {std::nullopt, false, "In the subjects, comments and replies of this file\u2019s markups."},
      {"", false, "In the subjects, comments and replies of this file\u2019s markups."},
      {"A-101.pdf", true,
       "In the subjects, comments and replies of A-101.pdf\u2019s markups ($1, $2 \u2026 insert the pattern\u2019s groups)."},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkupReplace::askText(c.name, c.regex), c.want) << c.name.value_or("(none)");

  // Each number picks its own singular or plural, and zero takes the plural.
  const std::pair<std::pair<long long, long long>, const char*> counts[] = {
      {{1, 1}, "Replace 1 match in 1 markup?"},
      {{2, 1}, "Replace 2 matches in 1 markup?"},
      {{3, 2}, "Replace 3 matches in 2 markups?"},
      {{1, 0}, "Replace 1 match in 0 markups?"},
  };
  for (const auto& [n, want] : counts) EXPECT_EQ(MarkupReplace::confirmTitle(n.first, n.second), want);
  EXPECT_EQ(MarkupReplace::confirmText("DOOR", "GATE"), "\u201CDOOR\u201D becomes \u201CGATE\u201D. Undo puts it back.");
  // An empty replacement is valid and shows as an empty pair of quotes.
  EXPECT_EQ(MarkupReplace::confirmText("DOOR", ""), "\u201CDOOR\u201D becomes \u201C\u201D. Undo puts it back.");
  EXPECT_EQ(MarkupReplace::noMatchTitle("DOOR"), "No markup text matches \u201CDOOR\u201D");
}

// Json(R"(...)") builds a JSON string, not an object, so these cases cover a reply that arrives as
// text and is parsed by countsOf; a reply that is already an object works too. In an object, a
// count that is missing or no whole number reads as 0 without an error: 2.5 and "2" both give 0. A
// reply that is no object gives kNoAnswer, as does an empty error text.
TEST(MarkupReplaceAnswers, CountsAreReadAndAFailedCountKeepsTheEngineText) {
  struct Case {
    std::optional<Json> value;
    std::optional<std::string> error;
    long long replacements, markups;
    std::optional<std::string> wantError;
  };
  const Case cases[] = {
      {Json(R"({"replacements":3,"markups":2})"), std::nullopt, 3, 2, std::nullopt},
      {Json{{"replacements", 1}, {"markups", 1}}, std::nullopt, 1, 1, std::nullopt},
      {Json(R"({"replacements":2.5,"markups":"2"})"), std::nullopt, 0, 0, std::nullopt},
      {Json(R"({})"), std::nullopt, 0, 0, std::nullopt},
      {Json("[1,2]"), std::nullopt, 0, 0, MarkupReplace::kNoAnswer},
      {Json("not json"), std::nullopt, 0, 0, MarkupReplace::kNoAnswer},
      {std::nullopt, std::nullopt, 0, 0, MarkupReplace::kNoAnswer},
      {std::nullopt, "The document is read-only.", 0, 0, "The document is read-only."},
      {std::nullopt, "", 0, 0, MarkupReplace::kNoAnswer},
  };
  for (const auto& c : cases) {
    const auto got = MarkupReplace::countsOf(c.value, c.error);
    const std::string label = c.value ? c.value->dump() : c.error.value_or("(nothing)");
    EXPECT_EQ(got.replacements, c.replacements) << label;
    EXPECT_EQ(got.markups, c.markups) << label;
    EXPECT_EQ(got.error, c.wantError) << label;
  }
}

// A readable object is passed on whole, including members such as ids. Otherwise the result holds
// only an error: the engine's text, or "?" when that is empty or the reply is no object.
TEST(MarkupReplaceAnswers, AReplaceResultIsPassedOnOrHoldsTheError) {
  struct Case {
    std::optional<Json> value;
    std::optional<std::string> error;
    Json want;
  };
  const Case cases[] = {
      {Json(R"({"replacements":3,"markups":2,"ids":["a"]})"), std::nullopt,
       Json{{"replacements", 3}, {"markups", 2}, {"ids", {"a"}}}},
      {std::nullopt, "The document is read-only.", Json{{"error", "The document is read-only."}}},
      {std::nullopt, "", Json{{"error", "?"}}},
      {Json("true"), std::nullopt, Json{{"error", "?"}}},
      {Json(7), std::nullopt, Json{{"error", "?"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkupReplace::resultOf(c.value, c.error), c.want) << c.want.dump();
  EXPECT_EQ(MarkupReplace::errorOf(Json{{"replacements", 1}}), std::nullopt);
  EXPECT_EQ(MarkupReplace::errorOf(Json{{"error", "?"}}), "?");
  // A null error counts as none, unlike the "?" above, which is a real error.
  EXPECT_EQ(MarkupReplace::errorOf(Json{{"error", nullptr}}), std::nullopt);
}

}  // namespace
}  // namespace quova
