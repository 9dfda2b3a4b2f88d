// Searching the whole set in a real window: the find pane's Whole Set and the Markups List's switch as
// one scope, the hits of every file grouped by file, a hit of a file not open opening it at the hit; the
// text index of each file other than the open one written beside it, a new window that finds the same
// hits from those indexes without rebuilding them, and a plain query answered for the files the user's
// cache of indexes holds without sending them to the engine, until a file changes; a first search ended
// with Escape keeps the indexes of the files it read, and the next search reads only the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "app/layout/LayoutController.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/search/DocSearch.hpp"
#include "app/search/SearchOptionsBar.hpp"
#include "app/search/SetSearch.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/ui/document/PointerSheet.hpp"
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

  std::string sidebarStatus() { return doc->sidebar().searchStatus().get_text(); }

  void openSet(const fs::path& set, const fs::path& first) {
    doc->set().open(set);
    ASSERT_TRUE(test::runUntil([&] { return doc->url() == first && doc->isReady() && doc->mirror().modelRev(); }, 60));
  }
};

TEST_F(SetSearchWindow, WholeSetFromTheBarFindsAWordInAFileNotOpenAndOpensItAtTheHit) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  // A window laid out with the sheets and the find pane on the left and the Markups List shown.
  Settings::setSheetsPlacement("left");
  Settings::setSidebarVisible(true);
  Settings::setListVisible(true);
  doc->window().destroy();
  test::pump(0.1);
  doc = Doc::create(1200, 800);
  doc->window().present();
  ASSERT_TRUE(waitReady());
  const fs::path set = dir / "Tower";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + set.string() +
                                  "' 'A-101.pdf=A-101:ISSUE-1:DOOR 1' 'A-201.pdf=A-201:ISSUE-1:STAIR 2' "
                                  "'S/S-201.pdf=S-201:ISSUE-1:STAIR 3'"));
  ASSERT_NO_FATAL_FAILURE(openSet(set, set / "A-101.pdf"));
  auto& search = doc->search();
  auto& controller = search.controller();
  auto& bar = search.bar();
  auto& sidebar = doc->sidebar();
  doc->layout().revealSheetSearch();
  search.focus();
  auto& wholeSet = bar.scopeButton(SearchController::Scope::set);
  ASSERT_TRUE(test::runUntil([&] { return wholeSet.get_mapped(); }, 10)) << "the scope shows while a set is open";
  EXPECT_TRUE(wholeSet.get_sensitive());
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  test::pump(0.3);

  // The Markups List's switch and the bar's are one scope.
  auto& listSwitch = doc->list().wholeSetButton();
  ASSERT_TRUE(test::runUntil([&] { return listSwitch.get_mapped(); }, 10));
  test::clickWidget(input, listSwitch);
  ASSERT_TRUE(test::runUntil([&] { return controller.scope() == SearchController::Scope::set; }, 10));
  EXPECT_TRUE(wholeSet.get_active());
  test::pump(0.6);  // past the double-click time
  test::clickWidget(input, listSwitch);
  ASSERT_TRUE(test::runUntil([&] { return controller.scope() == SearchController::Scope::file; }, 10));
  EXPECT_TRUE(bar.scopeButton(SearchController::Scope::file).get_active());
  test::pump(0.6);
  test::clickWidget(input, wholeSet);
  ASSERT_TRUE(test::runUntil([&] { return controller.scope() == SearchController::Scope::set && listSwitch.get_active(); }, 10));

  // A word only the files not open hold: typed in the field, Return.
  sidebar.setFilterText("STAIR");
  sidebar.filter().grab_focus();
  test::pump(0.2);
  input.type(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil([&] { return controller.shownQuery() == "STAIR" && controller.done() && !controller.running(); }, 60));
  EXPECT_TRUE(test::runUntil([&] { return sidebar.searchStatus().get_text() == "2 hits in 2 files"; }, 10))
      << sidebar.searchStatus().get_text();
  // Grouped by file: a file's header before its hits, in the set's order.
  std::vector<std::string> headers;
  for (const auto& r : controller.rows())
    if (r.type == SearchHits::Row::Type::file) headers.push_back(r.title);
  EXPECT_EQ(headers, (std::vector<std::string>{"A-201.pdf", "S/S-201.pdf"}));
  test::pump(0.5);
  const fs::path captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  EXPECT_TRUE(ScreenshotRun::capture(doc->window(), (captures / "search-whole-set.png").string()));

  // A click on S-201's hit opens that file and shows the hit there.
  std::optional<long long> row;
  for (std::size_t r = 0; r < controller.rows().size(); ++r) {
    const auto& item = controller.rows()[r];
    if (item.type == SearchHits::Row::Type::hit && json::str(controller.hits()[item.hit], "file") == "S/S-201.pdf")
      row = static_cast<long long>(r);
  }
  ASSERT_TRUE(row);
  auto* cell = sidebar.cell(*row);
  ASSERT_NE(cell, nullptr);
  test::clickWidget(input, *cell);
  ASSERT_TRUE(test::runUntil([&] { return doc->url() == set / "S/S-201.pdf" && doc->isReady(); }, 60));
  EXPECT_TRUE(test::runUntil([&] {
    for (const auto& call : recordedCalls())
      if (json::str(call, "name") == "goToHit" && json::str(call["args"][0], "file") == "S/S-201.pdf") return true;
    return false;
  }, 20));
  EXPECT_TRUE(test::runUntil([&] { return controller.hits().size() == 2 && controller.selected().has_value(); }, 10))
      << "the set's hits stay listed";
  Settings::setSheetsPlacement("bottom");
}

// Opening a set starts the engine's readers on the files a first search would read, ahead of it; once
// the user's cache holds those files, opening the set again starts none.
TEST_F(SetSearchWindow, OpeningASetStartsItsReadersOnFilesTheCacheLacksAndNotOnceItHoldsThem) {
  ASSERT_TRUE(waitReady());
  const fs::path set = dir / "Tower";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + set.string() +
                                  "' 'A-101.pdf=A-101:ISSUE-1:DOOR 1' 'A-102.pdf=A-102:ISSUE-1:DOOR 2' "
                                  "'A-103.pdf=A-103:ISSUE-1:DOOR 3'"));
  // The files each opening of the set sent to be read ahead.
  auto warmed = [&] {
    std::vector<std::string> names;
    for (const auto& call : recordedCalls())
      if (json::str(call, "name") == "warmSetReaders")
        for (const auto& url : call["args"][0]) names.push_back(doc->schemes().name(url.get<std::string>()).value_or("?"));
    return names;
  };
  ASSERT_NO_FATAL_FAILURE(openSet(set, set / "A-101.pdf"));
  ASSERT_TRUE(test::runUntil([&] { return !warmed().empty(); }, 20));
  EXPECT_EQ(warmed(), (std::vector<std::string>{"A-102.pdf", "A-103.pdf"})) << "the open file is searched in place";
  EXPECT_EQ(searchSet("DOOR"), (std::multiset<std::string>{"A-101.pdf Sheet 1", "A-102.pdf Sheet 1", "A-103.pdf Sheet 1"}));
  bool written = false;
  SetSearch::afterWrites([&] { written = true; });
  ASSERT_TRUE(test::runUntil([&] { return written; }, 30));

  doc->window().destroy();
  doc.reset();
  test::pump(0.1);
  doc = Doc::create(1200, 800);
  doc->window().present();
  ASSERT_TRUE(waitReady());
  ASSERT_NO_FATAL_FAILURE(openSet(set, set / "A-101.pdf"));
  test::pump(1.0);
  EXPECT_EQ(warmed(), std::vector<std::string>{});
}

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
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(1.0);
    EXPECT_TRUE(ScreenshotRun::capture(doc->window(), (fs::path(captures) / "set-search-hits-from-the-cache.png").string()));
  }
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

TEST_F(SetSearchWindow, AFileTheCacheHoldsIsAnsweredWithoutTheEngineForAPlainQueryAndTheHitsStayTheSame) {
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

  // The files the engine's set search was sent from the `since`-th call on (the open file is searched
  // as the pane searches it, apart).
  auto sentKeys = [&](std::size_t since) {
    std::set<std::string> keys;
    const auto calls = recordedCalls();
    for (std::size_t k = since; k < calls.size(); ++k)
      if (json::str(calls[k], "name") == "searchSet")
        for (const auto& f : calls[k]["args"][0]) keys.insert(json::str(f, "key").value_or("?"));
    return keys;
  };
  const std::set<std::string> none;
  const std::set<std::string> others{SetOps::key(set / "A-201.pdf"), SetOps::key(stair)};
  struct CachedCase {
    const char* query;
    Json options;
    std::multiset<std::string> hits;
    std::set<std::string> sent;
  };
  const CachedCase cases[] = {
      {"door", Json::object(), doors, none},
      {"DO+R", Json{{"regex", true}}, doors, others},  // a pattern is the engine's
      {"stair", Json::object(), {"S-201.pdf Sheet 1"}, none},
      {"STAI", Json{{"wholeWord", true}}, {}, none},
      {"3", Json::object(), {"S-201.pdf Sheet 1"}, none},
  };
  for (const auto& c : cases) {
    doc->search().controller().useOptions(SearchOptions::fromJson(c.options));
    const std::size_t since = recordedCalls().size();
    EXPECT_EQ(searchSet(c.query), c.hits) << c.query;
    EXPECT_EQ(sentKeys(since), c.sent) << c.query;
  }

  // S-201 changes on disk: it goes to the engine again, and its new text is found, not the cached one.
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + (dir / "changed").string() +
                                  "' 'S-201.pdf=S-201:ISSUE-2:DOOR 3'"));
  fs::copy_file(dir / "changed" / "S-201.pdf", stair, fs::copy_options::overwrite_existing);
  doc->search().controller().useOptions(SearchOptions::fromJson(Json::object()));
  const std::size_t since = recordedCalls().size();
  EXPECT_EQ(searchSet("stair"), std::multiset<std::string>{});
  EXPECT_EQ(sentKeys(since), (std::set<std::string>{SetOps::key(stair)}));
  EXPECT_EQ(searchSet("door"), (std::multiset<std::string>{"A-101.pdf Sheet 1", "A-201.pdf Sheet 1", "S-201.pdf Sheet 1"}));
}

TEST_F(SetSearchWindow, WhileTheCacheAnswersTheOtherFilesTheOpenFilesHitsArriveAndAreRight) {
  ASSERT_TRUE(waitReady());
  const fs::path set = dir / "Tower";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + set.string() +
                                  "' 'A-101.pdf=A-101:ISSUE-1:NEW DOOR 1' 'A-201.pdf=A-201:ISSUE-1:DOOR 2' "
                                  "'S-201.pdf=S-201:ISSUE-1:STAIR 3'"));
  ASSERT_NO_FATAL_FAILURE(openSet(set, set / "A-101.pdf"));
  const fs::path stair = set / "S-201.pdf";
  ASSERT_EQ(searchSet("DOOR").size(), 2u);
  auto* cache = TextIndexCache::shared();
  ASSERT_NE(cache, nullptr);
  ASSERT_TRUE(test::runUntil([&] { return cache->holds(SetOps::key(stair), TextIndex::stampText(SetOps::stamp(stair))); }, 20));

  // The engine calls from the `since`-th on, by name, with the open file's searches' queries.
  auto callsSince = [&](std::size_t since) {
    std::vector<std::string> out;
    const auto calls = recordedCalls();
    for (std::size_t k = since; k < calls.size(); ++k) {
      const std::string name = json::str(calls[k], "name").value_or("?");
      const Json& args = calls[k]["args"];
      if (name == "search")
        out.push_back("search " + (args.is_array() && !args.empty() && args[0].is_string() ? args[0].get<std::string>() : "?"));
      else if (name == "searchSet") out.push_back("searchSet");
    }
    return out;
  };
  auto& controller = doc->search().controller();
  // Every other file is cached: the open file's hits come with theirs, from its own search alone.
  std::size_t since = recordedCalls().size();
  EXPECT_EQ(searchSet("door"), (std::multiset<std::string>{"A-101.pdf Sheet 1", "A-201.pdf Sheet 1"}));
  EXPECT_EQ(callsSince(since), std::vector<std::string>{"search door"});
  ASSERT_EQ(controller.hits().size(), 2u);
  const Json& open = controller.hits()[0];
  EXPECT_EQ(json::str(open, "file"), "A-101.pdf") << "the open file is the set's first";
  EXPECT_NE(json::str(open, "snippet").value_or("").find("NEW DOOR 1"), std::string::npos);
  ASSERT_TRUE(json::array(open, "rect"));
  EXPECT_NE(json::str(controller.hits()[1], "snippet").value_or("").find("DOOR 2"), std::string::npos);
  EXPECT_EQ(sidebarStatus(), "2 hits in 2 files");

  // A file changed on disk goes to the engine's set search, started after the open file's search; the
  // open file is not sent with it, and its hits are shown with the others'.
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + (dir / "changed").string() +
                                  "' 'S-201.pdf=S-201:ISSUE-2:DOOR 3'"));
  fs::copy_file(dir / "changed" / "S-201.pdf", stair, fs::copy_options::overwrite_existing);
  since = recordedCalls().size();
  EXPECT_EQ(searchSet("door"), (std::multiset<std::string>{"A-101.pdf Sheet 1", "A-201.pdf Sheet 1", "S-201.pdf Sheet 1"}));
  EXPECT_EQ(callsSince(since), (std::vector<std::string>{"search door", "searchSet"}));
  std::set<std::string> sent;
  const auto calls = recordedCalls();
  for (std::size_t k = since; k < calls.size(); ++k)
    if (json::str(calls[k], "name") == "searchSet")
      for (const auto& f : calls[k]["args"][0]) sent.insert(json::str(f, "key").value_or("?"));
  EXPECT_EQ(sent, std::set<std::string>{SetOps::key(stair)});
  ASSERT_EQ(controller.hits().size(), 3u);
  EXPECT_NE(json::str(controller.hits()[0], "snippet").value_or("").find("NEW DOOR 1"), std::string::npos);
  EXPECT_EQ(sidebarStatus(), "3 hits in 3 files");
}

TEST_F(SetSearchWindow, AFirstSearchEndedWithEscapeKeepsTheFilesReadAndTheNextSearchReadsOnlyTheRest) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  ASSERT_TRUE(waitReady());
  // Enough files that the search is still reading when Escape comes.
  constexpr int kFiles = 200;
  const fs::path set = dir / "Tower";
  std::string specs;
  for (int i = 0; i < kFiles; ++i) {
    const std::string number = "A-" + std::to_string(101 + i);
    specs += " '" + number + ".pdf=" + number + ":ISSUE-1:DOOR " + std::to_string(i) + "'";
  }
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + set.string() + "'" + specs));
  ASSERT_NO_FATAL_FAILURE(openSet(set, set / "A-101.pdf"));
  auto& search = doc->search();
  auto& controller = search.controller();
  auto& sidebar = doc->sidebar();
  doc->layout().revealSheetSearch();
  search.focus();
  auto& wholeSet = search.bar().scopeButton(SearchController::Scope::set);
  ASSERT_TRUE(test::runUntil([&] { return wholeSet.get_mapped() && doc->window().is_active(); }, 10));
  test::pump(0.3);
  // A click that lands while the window just taken active still lays out the 200 files' set is lost on a
  // loaded machine: the button is clicked again until the scope follows (clicking it once it is on keeps
  // it on).
  for (int attempt = 0; attempt < 3 && controller.scope() != SearchController::Scope::set; ++attempt) {
    test::clickWidget(input, wholeSet);
    test::runUntil([&] { return controller.scope() == SearchController::Scope::set; }, 5);
  }
  ASSERT_EQ(controller.scope(), SearchController::Scope::set);

  // The names of the files whose index is beside them, once no more come.
  const fs::path folder = set / ".quova" / "text-index";
  auto indexed = [&] {
    std::set<std::string> out;
    std::error_code failure;
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure))
      if (it->path().extension() == ".json") out.insert(it->path().stem().string());
    return out;
  };
  auto settled = [&] {
    std::set<std::string> before;
    for (int round = 0; round < 60; ++round) {
      bool written = false;
      SetSearch::afterWrites([&] { written = true; });
      EXPECT_TRUE(test::runUntil([&] { return written; }, 30));
      test::pump(0.5);
      auto now = indexed();
      if (round > 0 && now == before) return now;
      before = std::move(now);
    }
    ADD_FAILURE() << "index files kept coming";
    return before;
  };
  auto type = [&](const std::string& query) {
    sidebar.setFilterText(query);
    sidebar.filter().grab_focus();
    test::pump(0.2);
    input.type(GDK_KEY_Return);
  };

  // The first search, ended with Escape once the first files' indexes are written.
  type("DOOR");
  ASSERT_TRUE(test::runUntil([&] { return !indexed().empty(); }, 60));
  input.type(GDK_KEY_Escape);
  ASSERT_TRUE(test::runUntil([&] { return !controller.shownQuery(); }, 10));
  const std::set<std::string> kept = settled();
  ASSERT_FALSE(kept.empty());
  ASSERT_LT(kept.size(), static_cast<std::size_t>(kFiles - 1)) << "Escape ended the reading of the set";
  EXPECT_FALSE(kept.contains("A-101.pdf")) << "the open document is searched in place";
  std::map<std::string, fs::file_time_type> writtenAt;
  for (const auto& name : kept) writtenAt[name] = fs::last_write_time(folder / (name + ".json"));

  // The next search: the files read are answered from their indexes, and only the others go to the
  // engine to be read.
  std::optional<Json> result;
  search.setSearch().setNextDone([&](const Json& r) { result = r; });
  const std::size_t since = recordedCalls().size();
  type("DOOR");
  ASSERT_TRUE(test::runUntil([&] { return result.has_value(); }, 120));
  EXPECT_EQ(controller.hits().size(), static_cast<std::size_t>(kFiles)) << "every file's DOOR is found";
  std::set<std::string> read;
  const auto calls = recordedCalls();
  for (std::size_t k = since; k < calls.size(); ++k)
    if (json::str(calls[k], "name") == "searchSet")
      for (const auto& f : calls[k]["args"][0])
        if (!json::member(f, "index")) read.insert(fs::path(json::str(f, "key").value_or("?")).filename().string());
  std::set<std::string> rest;
  for (int i = 1; i < kFiles; ++i) {
    const std::string name = "A-" + std::to_string(101 + i) + ".pdf";
    if (!kept.contains(name)) rest.insert(name);
  }
  EXPECT_EQ(read, rest);
  EXPECT_EQ(json::integer(*result, "built"), static_cast<long long>(rest.size()));
  EXPECT_EQ(json::integer(*result, "cached").value_or(0) + json::integer(*result, "stored").value_or(0),
            static_cast<long long>(kept.size()));
  for (const auto& [name, at] : writtenAt) EXPECT_EQ(fs::last_write_time(folder / (name + ".json")), at) << name;

  // Every file was read whole by now, and none but the open document is still open.
  std::set<std::string> open;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code failure;
    const fs::path target = fs::read_symlink(entry.path(), failure);
    if (!failure && target.parent_path() == set) open.insert(target.filename().string());
  }
  EXPECT_EQ(open, std::set<std::string>{"A-101.pdf"});
}

}  // namespace
}  // namespace quova
