// The hits the set search finds in a cached text index without the engine, against the engine's own
// hits in the same index (tests/fixtures/search/cached-hits.json, written by
// tests/support/make-cached-hits.mjs): case, whole words, punctuation, a long line's snippet, a
// character outside the basic plane, a sheet without runs, and markups-only searches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/search/CachedHits.hpp"

namespace quova {
namespace {

Json cachedHitsFixture() {
  std::ifstream in(std::filesystem::path(QUOVA_SOURCE_DIR) / "tests" / "fixtures" / "search" / "cached-hits.json");
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str(), nullptr, false);
}

TEST(CachedHits, FindsTheEnginesHitsInAnIndexForEveryCaseAndOption) {
  const Json fixture = cachedHitsFixture();
  ASSERT_TRUE(fixture.is_object());
  std::vector<CachedHits::Sheet> sheets;
  for (const auto& s : fixture["index"]["sheets"]) {
    CachedHits::Sheet sheet;
    sheet.page = s["page"].get<long long>();
    sheet.label = s["label"].get<std::string>();
    sheet.text = s["text"].get<std::string>();
    ASSERT_TRUE(CachedHits::readRuns(s["runs"], sheet.runs));
    sheets.push_back(std::move(sheet));
  }
  ASSERT_EQ(sheets.size(), 3u);
  ASSERT_GE(fixture["cases"].size(), 8u);
  for (const auto& c : fixture["cases"]) {
    const std::string query = c["query"].get<std::string>();
    ASSERT_TRUE(CachedHits::answerable(query, c["options"])) << query;
    Json hits = Json::array();
    for (const auto& sheet : sheets) CachedHits::append(hits, sheet, query, c["options"]);
    EXPECT_EQ(hits, c["hits"]) << query << " " << c["options"].dump() << "\n" << hits.dump();
  }
}

TEST(CachedHits, AnswersOnlyPlainQueriesOfPrintableAscii) {
  struct AnswerCase {
    const char* query;
    Json options;
    bool answerable;
  };
  const AnswerCase cases[] = {
      {"DOOR", Json::object(), true},
      {"D", Json{{"matchCase", true}, {"wholeWord", true}}, true},
      {"(typ.) *", Json::object(), true},
      {"D.*R", Json{{"regex", true}}, false},
      {"", Json::object(), false},
      {"Schlo\xc3\x9f", Json::object(), false},
      {"A\tB", Json::object(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(CachedHits::answerable(c.query, c.options), c.answerable) << c.query;
}

TEST(CachedHits, MatchesLeftToRightWithoutOverlapInUtf16Units) {
  struct MatchCase {
    std::u16string text;
    const char* query;
    bool matchCase, wholeWord;
    std::vector<std::pair<std::size_t, std::size_t>> found;
  };
  const MatchCase cases[] = {
      {u"aaaa", "aa", false, false, {{0, 2}, {2, 4}}},
      {u"AaA", "aa", true, false, {}},
      {u"\u00e9DOOR", "door", false, true, {{1, 5}}},      // é is no word character here
      {u"x_door door2 door", "door", false, true, {{13, 17}}},
      {u"\U0001F6AAab", "AB", false, false, {{2, 4}}},
      {u"ab", "abc", false, false, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CachedHits::matches(c.text, c.query, c.matchCase, c.wholeWord), c.found) << c.query;
}

}  // namespace
}  // namespace quova
