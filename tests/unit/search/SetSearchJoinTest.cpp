// A set search's parts answering in any order: the open file's search, the cache's answers and the
// engine's search of the rest; what the pane is handed as each answers, and the summary at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/search/SetSearchJoin.hpp"

namespace quova {
namespace {

const Json kOpen{{"key", "/set/A-101.pdf"}, {"file", "A-101.pdf"}, {"fileIndex", 0}};

Json hitsText(int n) {
  Json hits = Json::array();
  for (int i = 0; i < n; ++i) hits.push_back(Json{{"kind", "text"}, {"page", i}});
  return Json(hits.dump());
}

Json cachedAnswers() {
  return Json::array({Json{{"key", "/set/A-102.pdf"}, {"file", "A-102.pdf"}, {"fileIndex", 1}, {"hits", Json::array({Json{{"page", 0}}})}},
                      Json{{"key", "/set/A-103.pdf"}, {"file", "A-103.pdf"}, {"fileIndex", 2}, {"hits", Json::array()}}});
}

// The files each message hands over, by name, with "done" when it ends the search.
std::vector<std::string> shape(const std::vector<Json>& messages) {
  std::vector<std::string> out;
  for (const auto& m : messages) {
    std::string s;
    if (const Json* files = json::array(m, "files"))
      for (const auto& f : *files) s += json::str(f, "file").value_or("?") + ":" + std::to_string(json::array(f, "hits")->size()) + " ";
    if (json::boolean(m, "done") == true) s += "done";
    EXPECT_EQ(json::str(m, "query"), "DOOR");
    EXPECT_EQ(json::str(m, "scope"), "set");
    out.push_back(s);
  }
  return out;
}

TEST(SetSearchJoin, WithEveryOtherFileCachedTheOpenFilesHitsComeWithTheCachedOnesInOneMessageInEitherOrder) {
  for (const bool openFirst : {true, false}) {
    SetSearchJoin join("DOOR", kOpen);
    std::vector<Json> first = openFirst ? join.openAnswered(hitsText(2), std::nullopt) : join.cached(cachedAnswers());
    EXPECT_TRUE(first.empty()) << "nothing shows until both are in";
    EXPECT_FALSE(join.ended());
    auto last = openFirst ? join.cached(cachedAnswers()) : join.openAnswered(hitsText(2), std::nullopt);
    EXPECT_EQ(shape(last), (std::vector<std::string>{openFirst ? "A-101.pdf:2 A-102.pdf:1 A-103.pdf:0 done"
                                                               : "A-102.pdf:1 A-103.pdf:0 A-101.pdf:2 done"}));
    ASSERT_TRUE(join.ended());
    const Json summary = join.summary();
    EXPECT_EQ(summary["files"], 3);
    EXPECT_EQ(summary["searched"], 3);
    EXPECT_EQ(summary["hits"], 3);
    EXPECT_EQ(summary["cached"], 2);
    EXPECT_EQ(summary["failed"], 0);
    EXPECT_FALSE(summary.contains("error"));
  }
}

TEST(SetSearchJoin, WhileTheEngineReadsTheRestEachPartShowsAsItComesAndTheEngineCountsAreAdded) {
  SetSearchJoin join("DOOR", kOpen);
  join.searchRest();
  EXPECT_EQ(shape(join.cached(cachedAnswers())), (std::vector<std::string>{"A-102.pdf:1 A-103.pdf:0 "}));
  EXPECT_EQ(shape(join.restAnswered(Json(R"({"files":4,"searched":4,"skipped":0,"built":3,"stored":1,"held":0,"hits":5,"failed":0})"),
                                    std::nullopt)),
            std::vector<std::string>{});
  EXPECT_FALSE(join.ended()) << "the open file is still searched";
  EXPECT_EQ(shape(join.openAnswered(hitsText(1), std::nullopt)), (std::vector<std::string>{"A-101.pdf:1 ", "done"}));
  ASSERT_TRUE(join.ended());
  const Json summary = join.summary();
  EXPECT_EQ(summary["files"], 7);
  EXPECT_EQ(summary["searched"], 7);
  EXPECT_EQ(summary["built"], 3);
  EXPECT_EQ(summary["stored"], 1);
  EXPECT_EQ(summary["hits"], 7);
  EXPECT_EQ(summary["cached"], 2);
}

TEST(SetSearchJoin, FailuresAndCancellations) {
  {
    // The open file's search failed: it is listed with its error and counted as failed.
    SetSearchJoin join("DOOR", kOpen);
    join.cached(cachedAnswers());
    auto last = join.openAnswered(std::nullopt, std::string("The document is gone."));
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(json::str(last[0]["files"][2], "error"), "The document is gone.");
    EXPECT_EQ(join.summary()["failed"], 1);
    EXPECT_EQ(join.summary()["searched"], 2);
  }
  {
    // The engine refused the rest: the end says why.
    SetSearchJoin join("DOOR", std::nullopt);
    join.searchRest();
    join.cached(Json::array());
    auto last = join.restAnswered(std::nullopt, std::string("The set search needs the list of files."));
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(json::str(last[0], "error"), "The set search needs the list of files.");
    EXPECT_EQ(join.summary()["error"], "The set search needs the list of files.");
  }
  {
    // A newer search cancelled the open file's: nothing more is handed over, and the end still comes.
    SetSearchJoin join("DOOR", kOpen);
    join.searchRest();
    EXPECT_EQ(join.cached(cachedAnswers()).size(), 1u);
    EXPECT_TRUE(join.openAnswered(std::nullopt, std::string("cancelled")).empty());
    EXPECT_TRUE(join.cancelled());
    EXPECT_TRUE(join.restAnswered(Json(R"({"files":1,"searched":1,"hits":0})"), std::nullopt).empty());
    EXPECT_TRUE(join.ended());
    EXPECT_EQ(join.summary()["error"], "cancelled");
  }
}

}  // namespace
}  // namespace quova
