#include <gtest/gtest.h>

#include "core/palette/Fuzzy.hpp"

namespace quova {
namespace {

std::vector<std::string> fuzzyQuery(std::string_view q) { return Fuzzy::characters(q); }

TEST(Fuzzy, ScoresAndHitsOfTitles) {
  struct Case {
    std::string query;
    std::string text;
    std::optional<Fuzzy::Match> expected;
  };
  using M = Fuzzy::Match;
  for (const auto& c : std::vector<Case>{
           {"save", "Save", M{59, {0, 1, 2, 3}}},
           {"sa", "Save As\u2026", M{27, {0, 1}}},
           {"sa", "Show Annotations", M{15, {0, 5}}},
           {"zoomin", "Zoom In", M{73, {0, 1, 2, 3, 5, 6}}},
           {"sl", "Select Line", M{15, {0, 7}}},                 // the start-preferring walk wins
           {"sa", "Tools \u25B8 Measure", M{-3, {4, 10}}},       // scores can be negative
           {"p2", "Page2", M{15, {0, 4}}},                       // a digit after a letter starts a word
           {"ll", "Fill", M{6, {2, 3}}},
           {"ll", "Line", std::nullopt},                         // each query letter takes its own
           {"e", "\u00E9", std::nullopt},                        // no folding of accents
           {"e", "e", M{41, {0}}},
           {"", "Anything", M{0, {}}},
           {"", "", M{0, {}}},
           {"abc", "ab", std::nullopt},
           {"a", "", std::nullopt},
           {"fw", "fitWidth", M{16, {0, 3}}},                    // camel case starts a word
           {"ab", "x)ab", M{6, {2, 3}}},                        // ")" is not a break
           {"b", "a(b", M{8, {2}}},                              // "(" is
           {"i\u0307", "\u0130", M{41, {0}}},                    // full case mapping of the dotted I
           {"\u00E9", "Caf\u00E9", M{0, {3}}},                   // composed query, composed title
           {"\u00E9", "Cafe\u0301", M{0, {3}}},                  // canonically equal forms match
       }) {
    EXPECT_EQ(Fuzzy::match(fuzzyQuery(c.query), c.text), c.expected) << c.query << " / " << c.text;
  }
}

TEST(Fuzzy, AsciiTitlesScoreAsTitlesWithOtherCharacters) {
  // A title of ASCII characters alone takes a shorter way; a trailing "é" sends the same title through
  // the general one, and changes nothing where the query is not the whole title.
  for (const auto& [query, title] : std::vector<std::pair<std::string, std::string>>{
           {"sl", "Select Line"}, {"fw", "fitWidth"}, {"p2", "Page2 x"}, {"ll", "Fill"}, {"sa", "Save As"},
           {"ab", "x)ab"}, {"b", "a(b"}, {"zi", "Zoom In"}, {"tm", "tools/measure_area"}}) {
    EXPECT_EQ(Fuzzy::match(fuzzyQuery(query), title), Fuzzy::match(fuzzyQuery(query), title + "\u00E9")) << title;
  }
}

TEST(Fuzzy, BreakCharactersAreTheThirteen) {
  const std::vector<char32_t> expected = {U' ', U'\u25B8', U'-', U'_', U'(', U'/', U'.',
                                          U'\u00B7', U'\u201C', U'"', U',', U'&', U'\''};
  EXPECT_EQ(Fuzzy::breaks(), expected);
}

TEST(Fuzzy, HitsBecomeByteRangesOfWholeCharacters) {
  struct Case {
    std::string text;
    std::vector<int> hits;
    std::vector<std::pair<size_t, size_t>> ranges;
  };
  for (const auto& c : std::vector<Case>{
           {"Save", {0, 3}, {{0, 1}, {3, 4}}},
           {"\u00C9tage", {0, 1}, {{0, 2}, {2, 3}}},             // é is two bytes
           {"Cafe\u0301 A", {3, 5}, {{3, 6}, {7, 8}}},           // e and its combining accent are one
           {"\U0001F4D0 Ruler", {0, 2}, {{0, 4}, {5, 6}}},       // an emoji is four bytes
           {"\U0001F1E8\U0001F1E6x", {0, 1}, {{0, 8}, {8, 9}}},  // a flag is two scalars, one character
           {"ab", {1, 2, 7}, {{1, 2}}},                          // positions past the end are skipped
       }) {
    EXPECT_EQ(Fuzzy::byteRanges(c.text, c.hits), c.ranges) << c.text;
  }
}

}  // namespace
}  // namespace quova
