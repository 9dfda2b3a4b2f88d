// Searching the whole set in a real window: the hits of every file, the text index of each file other
// than the open one written beside it, a new window that finds the same hits from those indexes
// without rebuilding them, and the files the user's cache knows cannot hold a plain query skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/search/DocSearch.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/search/TextIndex.hpp"
#include "core/search/TextIndexCache.hpp"
#include "tests/ui/sets/SetsUiSupport.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

std::string setSearchSlurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class SetSearchWindow : public test::SetsUiTest {
 protected:
  // Runs a set search of `query` in the window and gives the hits' file names and sheets once it ended.
  std::multiset<std::string> searchSet(const std::string& query) {
    auto& controller = doc->search().controller();
    controller.run(query, SearchController::Scope::set);
    EXPECT_TRUE(test::runUntil([&] { return controller.done() && !controller.running(); }, 60));
    EXPECT_EQ(controller.error(), std::nullopt);
    std::multiset<std::string> out;
    for (const auto& hit : controller.hits())
      out.insert(json::str(hit, "file").value_or("?") + " " + json::str(hit, "sheet").value_or("?"));
    return out;
  }

  void openSet(const fs::path& set, const fs::path& first) {
    doc->set().open(set);
    ASSERT_TRUE(test::runUntil([&] { return doc->url() == first && doc->isReady() && doc->mirror().modelRev(); }, 60));
  }
};

TEST_F(SetSearchWindow, FindsEveryFilesHitsAndKeepsTheirIndexesForTheNextWindow) {
  ASSERT_TRUE(waitReady());
  const fs::path set = dir / "Tower";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + set.string() +
                                  "' 'A-101.pdf=A-101:ISSUE-1:DOOR 1' 'A-201.pdf=A-201:ISSUE-1:DOOR 2' "
                                  "'S/S-201.pdf=S-201:ISSUE-1:NEW DOOR'"));
  ASSERT_NO_FATAL_FAILURE(openSet(set, set / "A-101.pdf"));

  const std::multiset<std::string> expected{"A-101.pdf Sheet 1", "A-201.pdf Sheet 1", "S/S-201.pdf Sheet 1"};
  EXPECT_EQ(searchSet("DOOR"), expected);
  const fs::path indexes[] = {set / ".quova/text-index/A-201.pdf.json", set / "S/.quova/text-index/S-201.pdf.json"};
  for (const auto& index : indexes) {
    ASSERT_TRUE(test::runUntil([&] { return fs::exists(index); }, 20)) << index;
    EXPECT_TRUE(setSearchSlurp(index).starts_with(R"({"stamp":")")) << index;
  }
  EXPECT_FALSE(fs::exists(set / ".quova/text-index/A-101.pdf.json")) << "the open document is searched in place";
  // QUOVA_CAPTURE_DIR=<folder> keeps a picture of the window with the set's hits for a look.
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(1.0);
    EXPECT_TRUE(ScreenshotRun::capture(doc->window(), (fs::path(captures) / "set-search-hits.png").string()));
  }

  // A new window takes the stored indexes back: the same hits, and no index written again.
  const auto written = fs::last_write_time(indexes[0]);
  doc->window().destroy();
  doc.reset();
  test::pump(0.1);
  doc = Doc::create(1200, 800);
  doc->window().present();
  ASSERT_TRUE(waitReady());
  ASSERT_NO_FATAL_FAILURE(openSet(set, set / "A-101.pdf"));
  EXPECT_EQ(searchSet("DOOR"), expected);
  test::pump(0.3);
  EXPECT_EQ(fs::last_write_time(indexes[0]), written);

  // A file changed since its index was written is read again and its index replaced.
  std::ofstream(set / "A-201.pdf", std::ios::app) << "\n% appended\n";
  EXPECT_EQ(searchSet("DOOR"), expected);
  EXPECT_TRUE(test::runUntil([&] { return fs::last_write_time(indexes[0]) != written; }, 20));
}

TEST_F(SetSearchWindow, SavingAFileWhoseIndexTheEngineHoldsMakesItForgetThatIndexOnce) {
  ASSERT_TRUE(waitReady());
  const fs::path set = dir / "Tower";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + set.string() +
                                  "' 'A-101.pdf=A-101:ISSUE-1:DOOR 1' 'A-201.pdf=A-201:ISSUE-1:DOOR 2'"));
  ASSERT_NO_FATAL_FAILURE(openSet(set, set / "A-101.pdf"));
  ASSERT_EQ(searchSet("DOOR").size(), 2u);

  auto forgets = [&] {
    std::vector<Json> out;
    for (const auto& call : recordedCalls())
      if (json::str(call, "name") == "forgetSearchIndex") out.push_back(call.value("args", Json::array()));
    return out;
  };
  auto saveOpen = [&] {
    bool saved = false, done = false;
    doc->search().save([&](bool ok) { saved = ok; done = true; });
    EXPECT_TRUE(test::runUntil([&] { return done; }, 30));
    EXPECT_TRUE(saved);
    test::pump(0.3);
  };
  // The open file was searched in place: the engine holds no index of it to forget.
  saveOpen();
  EXPECT_EQ(forgets(), std::vector<Json>{});

  // A-201's index was built by the search; once it is the open file, a save forgets it, and only once.
  const std::string key = (set / "A-201.pdf").string();
  bool opened = false;
  doc->search().open(key, [&] { opened = true; });
  ASSERT_TRUE(test::runUntil([&] { return opened && doc->url() == set / "A-201.pdf" && doc->isReady(); }, 60));
  saveOpen();
  saveOpen();
  EXPECT_EQ(forgets(), std::vector<Json>{Json::array({key})});
}

TEST_F(SetSearchWindow, AFileTheCacheKnowsCannotHoldAPlainQueryIsSkippedAndTheHitsStayTheSame) {
  ASSERT_TRUE(waitReady());
  const fs::path set = dir / "Tower";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + set.string() +
                                  "' 'A-101.pdf=A-101:ISSUE-1:DOOR 1' 'A-201.pdf=A-201:ISSUE-1:DOOR 2' "
                                  "'S-201.pdf=S-201:ISSUE-1:STAIR 3'"));
  ASSERT_NO_FATAL_FAILURE(openSet(set, set / "A-101.pdf"));
  const std::multiset<std::string> doors{"A-101.pdf Sheet 1", "A-201.pdf Sheet 1"};
  EXPECT_EQ(searchSet("DOOR"), doors);

  // The indexes built by that search reach the cache.
  auto* cache = TextIndexCache::shared();
  ASSERT_NE(cache, nullptr) << "the cache opens in $XDG_CACHE_HOME";
  const fs::path stair = set / "S-201.pdf";
  const std::string stamp = TextIndex::stampText(SetOps::stamp(stair));
  ASSERT_TRUE(test::runUntil([&] { return cache->holds(SetOps::key(stair), stamp); }, 20));

  // What each search sent the engine for S-201.
  auto sentForStair = [&] {
    Json last;
    for (const auto& call : recordedCalls())
      if (json::str(call, "name") == "searchSet")
        for (const auto& f : call["args"][0])
          if (json::str(f, "key") == SetOps::key(stair)) last = f;
    return last;
  };
  struct SkipCase {
    const char* query;
    Json options;
    std::multiset<std::string> hits;
    bool skipped;
  };
  const SkipCase cases[] = {
      {"door", Json::object(), doors, true},
      {"DO+R", Json{{"regex", true}}, doors, false},
      {"stair", Json::object(), {"S-201.pdf Sheet 1"}, false},
      {"3", Json::object(), {"S-201.pdf Sheet 1"}, false},
  };
  for (const auto& c : cases) {
    doc->search().controller().useOptions(SearchOptions::fromJson(c.options));
    EXPECT_EQ(searchSet(c.query), c.hits) << c.query;
    const Json sent = sentForStair();
    EXPECT_EQ(json::boolean(sent, "skip").value_or(false), c.skipped) << c.query << " " << sent.dump();
    if (c.skipped) EXPECT_EQ(json::member(sent, "index"), nullptr) << "a skipped file's index is not read";
  }
}

}  // namespace
}  // namespace quova
