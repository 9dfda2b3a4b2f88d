// The set search's cache of text indexes in a temporary SQLite file: the files it answers a plain query
// for (only at the stamps cached) with their hits, a stored index replacing the one before, a changed
// file left to be read again, and an unopenable or outdated cache file.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>

#include "core/search/TextIndexCache.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

std::string textIndexCacheIndex(std::initializer_list<const char*> texts) {
  Json sheets = Json::array();
  int page = 0;
  for (const char* t : texts)
    sheets.push_back(Json{{"page", page++}, {"label", ""}, {"text", t}, {"runs", Json::array({Json::array({0, 4, 10, 20, 50, 30})})}});
  return Json{{"v", 1}, {"sheets", sheets}}.dump();
}

// File key → its number of hits, for the files the cache answered.
std::map<std::string, std::size_t> textIndexCacheCounts(const std::map<std::string, Json>& answer) {
  std::map<std::string, std::size_t> out;
  for (const auto& [key, hits] : answer) out[key] = hits.size();
  return out;
}

TEST(TextIndexCache, AnswersEveryFileCachedAtItsStampWithItsHitsAndLeavesTheOthers) {
  test::TempFolder dir;
  TextIndexCache cache(dir.path() / "cache" / "search.sqlite3");
  ASSERT_TRUE(cache.ok());
  ASSERT_TRUE(cache.store("/set/A-101.pdf", "10.000:400", textIndexCacheIndex({"FLOOR PLAN\nKITCHEN 101", "DOOR SCHEDULE\ndoor"})));
  ASSERT_TRUE(cache.store("/set/A-102.pdf", "11.000:500", textIndexCacheIndex({"ROOF PLAN", "GENERAL NOTES\nsee \"typ\" detail"})));
  const std::map<std::string, std::string> set{{"/set/A-101.pdf", "10.000:400"}, {"/set/A-102.pdf", "11.000:500"}};
  using Counts = std::map<std::string, std::size_t>;
  struct AnswerCase {
    const char* query;
    Json options;
    Counts counts;
  };
  const AnswerCase cases[] = {
      {"STAIR", Json::object(), {{"/set/A-101.pdf", 0}, {"/set/A-102.pdf", 0}}},
      {"door", Json::object(), {{"/set/A-101.pdf", 2}, {"/set/A-102.pdf", 0}}},
      {"door", Json{{"matchCase", true}}, {{"/set/A-101.pdf", 1}, {"/set/A-102.pdf", 0}}},
      {"PLAN", Json::object(), {{"/set/A-101.pdf", 1}, {"/set/A-102.pdf", 1}}},
      {"LAN", Json{{"wholeWord", true}}, {{"/set/A-101.pdf", 0}, {"/set/A-102.pdf", 0}}},
      {"itchen 1", Json::object(), {{"/set/A-101.pdf", 1}, {"/set/A-102.pdf", 0}}},      // inside words, across a blank
      {"\"typ\"", Json::object(), {{"/set/A-101.pdf", 0}, {"/set/A-102.pdf", 1}}},       // quotes in the query
      {"\"typ", Json::object(), {{"/set/A-101.pdf", 0}, {"/set/A-102.pdf", 1}}},
      {"notes*", Json::object(), {{"/set/A-101.pdf", 0}, {"/set/A-102.pdf", 0}}},
      {"n", Json{{"wholeWord", true}}, {{"/set/A-101.pdf", 0}, {"/set/A-102.pdf", 0}}},   // too short for the trigrams
      {"ki", Json::object(), {{"/set/A-101.pdf", 1}, {"/set/A-102.pdf", 0}}},
      {"door", Json{{"text", false}, {"markups", true}}, {{"/set/A-101.pdf", 0}, {"/set/A-102.pdf", 0}}},
      {"D.*R", Json{{"regex", true}}, {}},                                                 // the engine's
  };
  for (const auto& c : cases)
    EXPECT_EQ(textIndexCacheCounts(cache.answer(set, c.query, c.options)), c.counts) << c.query << " " << c.options.dump();

  // A hit from the cache is the engine's: its sheet, snippet, match and box.
  const auto door = cache.answer({{"/set/A-101.pdf", "10.000:400"}}, "door", Json::object());
  EXPECT_EQ(door.at("/set/A-101.pdf"),
            Json::parse(R"([{"kind":"text","page":1,"sheet":"Sheet 2","snippet":"DOOR SCHEDULE","match":[0,4],"rect":[10,20,50,30]},)"
                        R"( {"kind":"text","page":1,"sheet":"Sheet 2","snippet":"door","match":[0,4]}])"));

  // A file changed since it was cached (here only its size), or never cached, is left to be read.
  EXPECT_EQ(textIndexCacheCounts(cache.answer({{"/set/A-101.pdf", "10.000:401"}, {"/set/A-103.pdf", "10.000:400"},
                                               {"/set/A-102.pdf", "11.000:500"}}, "PLAN", Json::object())),
            (Counts{{"/set/A-102.pdf", 1}}));
  EXPECT_TRUE(cache.holds("/set/A-101.pdf", "10.000:400"));
  EXPECT_FALSE(cache.holds("/set/A-101.pdf", "10.000:401"));

  // A new index of the file replaces the sheets and the stamp kept for it; the other file keeps its own.
  ASSERT_TRUE(cache.store("/set/A-101.pdf", "12.000:420", textIndexCacheIndex({"STAIR 2"})));
  EXPECT_FALSE(cache.holds("/set/A-101.pdf", "10.000:400"));
  EXPECT_EQ(textIndexCacheCounts(cache.answer({{"/set/A-101.pdf", "10.000:400"}}, "stair", Json::object())), Counts{});
  EXPECT_EQ(textIndexCacheCounts(cache.answer({{"/set/A-101.pdf", "12.000:420"}, {"/set/A-102.pdf", "11.000:500"}}, "stair",
                                              Json::object())),
            (Counts{{"/set/A-101.pdf", 1}, {"/set/A-102.pdf", 0}}));
  EXPECT_EQ(cache.answer({{"/set/A-101.pdf", "12.000:420"}}, "KITCHEN", Json::object()).at("/set/A-101.pdf"), Json::array());

  // What is not an index of sheets is not kept.
  for (const char* bad : {"{not json", "{\"sheets\":3}", "{\"sheets\":[{\"text\":4}]}", "[]",
                          "{\"sheets\":[{\"page\":0,\"text\":\"A\"}]}", "{\"sheets\":[{\"page\":0,\"text\":\"A\",\"runs\":[[0,1]]}]}"})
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
  EXPECT_EQ(again.answer({{"/set/A.pdf", "1.000:10"}}, "WINDOW", Json::object()).size(), 1u);

  std::filesystem::create_directories(dir.path() / "taken");
  TextIndexCache broken(dir.path() / "taken");  // a folder where the file would be
  EXPECT_FALSE(broken.ok());
  EXPECT_FALSE(broken.store("/set/A.pdf", "1.000:10", textIndexCacheIndex({"DOOR"})));
  EXPECT_TRUE(broken.answer({{"/set/A.pdf", "1.000:10"}}, "WINDOW", Json::object()).empty());
}

TEST(TextIndexCache, ACacheOfTheEarlierTablesIsMadeAgainEmpty) {
  test::TempFolder dir;
  const auto file = dir.path() / "search.sqlite3";
  {
    // The tables an earlier version kept: texts without the sheets' places.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    for (const char* sql : {"CREATE TABLE files(key TEXT PRIMARY KEY, stamp TEXT NOT NULL)",
                            "CREATE VIRTUAL TABLE texts USING fts5(key UNINDEXED, text, tokenize='trigram')",
                            "CREATE TABLE sheetRows(key TEXT NOT NULL, textRow INTEGER NOT NULL)",
                            "INSERT INTO files VALUES ('/set/A.pdf', '1.000:10')",
                            "INSERT INTO texts(key, text) VALUES ('/set/A.pdf', 'DOOR')",
                            "INSERT INTO sheetRows VALUES ('/set/A.pdf', last_insert_rowid())"})
      ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  }
  TextIndexCache cache(file);
  ASSERT_TRUE(cache.ok());
  EXPECT_FALSE(cache.holds("/set/A.pdf", "1.000:10"));
  EXPECT_TRUE(cache.answer({{"/set/A.pdf", "1.000:10"}}, "DOOR", Json::object()).empty());
  ASSERT_TRUE(cache.store("/set/A.pdf", "1.000:10", textIndexCacheIndex({"DOOR"})));
  EXPECT_EQ(cache.answer({{"/set/A.pdf", "1.000:10"}}, "DOOR", Json::object()).at("/set/A.pdf").size(), 1u);
}

}  // namespace
}  // namespace quova
