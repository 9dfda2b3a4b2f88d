// The set search's cache of text indexes in a temporary SQLite file: which files cannot hold a plain
// query (ignoring case), only at the stamp cached, a stored index replacing the one before, and which
// queries may be answered from it at all.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/search/TextIndexCache.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

std::string textIndexCacheIndex(std::initializer_list<const char*> texts) {
  Json sheets = Json::array();
  int page = 0;
  for (const char* t : texts) sheets.push_back(Json{{"page", page++}, {"label", ""}, {"text", t}, {"runs", Json::array()}});
  return Json{{"v", 1}, {"sheets", sheets}}.dump();
}

TEST(TextIndexCache, AFileCachedAtItsStampIsKnownNotToHoldAQueryItsSheetsLack) {
  test::TempFolder dir;
  TextIndexCache cache(dir.path() / "cache" / "search.sqlite3");
  ASSERT_TRUE(cache.ok());
  ASSERT_TRUE(cache.store("/set/A-101.pdf", "10.000:400", textIndexCacheIndex({"FLOOR PLAN\nKITCHEN 101", "DOOR SCHEDULE"})));
  ASSERT_TRUE(cache.store("/set/A-102.pdf", "11.000:500", textIndexCacheIndex({"ROOF PLAN", "GENERAL NOTES\nsee \"typ\" detail"})));
  struct CacheCase {
    const char* key;
    const char* stamp;
    const char* query;
    bool cannotHold;
  };
  const CacheCase cases[] = {
      {"/set/A-101.pdf", "10.000:400", "STAIR", true},
      {"/set/A-101.pdf", "10.000:400", "door", false},         // another case
      {"/set/A-101.pdf", "10.000:400", "itchen 1", false},     // inside words, across a blank
      {"/set/A-101.pdf", "10.000:400", "PLAN\nKIT", false},    // across a line break
      {"/set/A-101.pdf", "10.000:400", "ROOF", true},          // another file's text
      {"/set/A-102.pdf", "11.000:500", "\"typ\"", false},      // quotes in the query
      {"/set/A-102.pdf", "11.000:500", "\"typ", false},
      {"/set/A-102.pdf", "11.000:500", "notes*", true},
      {"/set/A-101.pdf", "10.000:401", "STAIR", false},        // a size-only change of the stamp
      {"/set/A-103.pdf", "10.000:400", "STAIR", false},        // a file not cached
      {"/set/A-101.pdf", "10.000:400", "ST", false},           // too short to tell
  };
  for (const auto& c : cases) EXPECT_EQ(cache.cannotHold(c.key, c.stamp, c.query), c.cannotHold) << c.key << " " << c.query;
  EXPECT_TRUE(cache.holds("/set/A-101.pdf", "10.000:400"));
  EXPECT_FALSE(cache.holds("/set/A-101.pdf", "10.000:401"));

  // A new index of the file replaces the texts and the stamp kept for it; the other file keeps its own.
  ASSERT_TRUE(cache.store("/set/A-101.pdf", "12.000:420", textIndexCacheIndex({"STAIR 2"})));
  EXPECT_FALSE(cache.holds("/set/A-101.pdf", "10.000:400"));
  EXPECT_FALSE(cache.cannotHold("/set/A-101.pdf", "12.000:420", "stair"));
  EXPECT_TRUE(cache.cannotHold("/set/A-101.pdf", "12.000:420", "KITCHEN"));
  EXPECT_FALSE(cache.cannotHold("/set/A-102.pdf", "11.000:500", "ROOF"));

  // What is not an index of sheets' texts is not kept.
  for (const char* bad : {"{not json", "{\"sheets\":3}", "{\"sheets\":[{\"text\":4}]}", "[]"})
    EXPECT_FALSE(cache.store("/set/A-104.pdf", "1.000:1", bad)) << bad;
  EXPECT_FALSE(cache.holds("/set/A-104.pdf", "1.000:1"));
}

TEST(TextIndexCache, IsKeptAcrossOpeningsAndAnUnopenableFileAnswersNothing) {
  test::TempFolder dir;
  const auto file = dir.path() / "search.sqlite3";
  {
    TextIndexCache first(file);
    ASSERT_TRUE(first.store("/set/A.pdf", "1.000:10", textIndexCacheIndex({"DOOR"})));
  }
  TextIndexCache again(file);
  EXPECT_TRUE(again.cannotHold("/set/A.pdf", "1.000:10", "WINDOW"));

  std::filesystem::create_directories(dir.path() / "taken");
  TextIndexCache broken(dir.path() / "taken");  // a folder where the file would be
  EXPECT_FALSE(broken.ok());
  EXPECT_FALSE(broken.store("/set/A.pdf", "1.000:10", textIndexCacheIndex({"DOOR"})));
  EXPECT_FALSE(broken.cannotHold("/set/A.pdf", "1.000:10", "WINDOW"));
}

TEST(TextIndexCache, OnlyPlainQueriesOfThreeAsciiCharactersOrMoreAreLookedUp) {
  struct QueryCase {
    const char* query;
    Json options;
    bool plain;
  };
  const QueryCase cases[] = {
      {"DOOR", Json::object(), true},
      {"DOOR", Json{{"matchCase", true}, {"wholeWord", true}}, true},
      {"D.*R", Json{{"regex", true}}, false},
      {"DO", Json::object(), false},
      {"Schlo\xc3\x9f", Json::object(), false},
      {"A\tB", Json::object(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(TextIndexCache::plainQuery(c.query, c.options), c.plain) << c.query;
}

}  // namespace
}  // namespace quova
