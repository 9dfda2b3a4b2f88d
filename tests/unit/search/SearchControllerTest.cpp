#include <gtest/gtest.h>

#include <map>

#include "core/search/SearchController.hpp"

namespace quova {
namespace {

using Scope = SearchController::Scope;
using Mode = SearchController::Mode;

// A window as the controller sees it: engine searches wait until the test answers them.
class FakeSearchHost : public SearchController::Host {
 public:
  struct Pending {
    std::string query;
    Json options;
    std::function<void(std::optional<Json>, std::optional<std::string>)> done;
  };

  FakeSearchHost() {
    access.get = [this](std::string_view key) -> std::optional<Json> {
      auto it = stored.find(std::string(key));
      if (it == stored.end()) return std::nullopt;
      return it->second;
    };
    access.set = [this](std::string_view key, const Json& value) { stored[std::string(key)] = value; };
  }

  void search(const std::string& query, const Json& options,
              std::function<void(std::optional<Json>, std::optional<std::string>)> done) override {
    pending.push_back({query, options, std::move(done)});
  }
  void call(const std::string& js) override { calls.push_back(js); }
  void searchSet(const std::string& query, const Json&) override { setSearches.push_back(query); }
  std::optional<std::string> openKey() const override { return key; }
  bool isSet() const override { return !setFiles.empty(); }
  bool isSetFile(const std::string& k) const override {
    return std::find(setFiles.begin(), setFiles.end(), k) != setFiles.end();
  }
  bool dirty() const override { return isDirty; }
  void save(std::function<void(bool)> done) override { saves.push_back(std::move(done)); }
  void open(const std::string& k, std::function<void()> opened) override {
    openedKeys.push_back(k);
    afterOpen = std::move(opened);
  }
  void setListScope(Scope scope) override { listScope = scope; }
  const DefaultsAccess& defaults() const override { return access; }
  bool devMode() const override { return dev; }
  std::string fieldText() const override { return field; }
  void setFieldText(const std::string& text) override { field = text; }
  void showResults(bool shown) override { resultsShown = shown; }
  void refreshResults() override { ++refreshes; }
  void selectRow(std::size_t row) override { selectedRow = row; }
  void setCount(const std::string& text) override { count = text; }
  void showBar(bool shown) override { barShown = shown; }
  void syncBar() override {}

  // Answers the search made `k`-th with these hits, as the engine's search call does.
  void answer(std::size_t k, const Json& hits, const char* query = nullptr) {
    auto& p = pending.at(k);
    Json body{{"query", query ? query : p.query.c_str()}, {"hits", hits}, {"done", true}, {"pagesSearched", 3}};
    p.done(Json(body.dump()), std::nullopt);
  }

  std::map<std::string, Json> stored;
  DefaultsAccess access;
  std::vector<Pending> pending;
  std::vector<std::string> calls;
  std::vector<std::string> setSearches;
  std::optional<std::string> key = "/plans/A.pdf";
  std::vector<std::string> setFiles;
  bool isDirty = false;
  std::vector<std::function<void(bool)>> saves;
  std::vector<std::string> openedKeys;
  std::function<void()> afterOpen;
  std::optional<Scope> listScope;
  bool dev = false;
  std::string field;
  bool resultsShown = false;
  int refreshes = 0;
  std::optional<std::size_t> selectedRow;
  std::string count;
  bool barShown = false;
};

Json doorHits() {
  return Json::array({Json{{"kind", "text"}, {"page", 0}, {"snippet", "DOOR 1"}},
                      Json{{"kind", "text"}, {"page", 2}, {"snippet", "DOOR 2"}},
                      Json{{"kind", "markup"}, {"page", 2}, {"snippet", "DOOR here"}, {"fieldLabel", "Comment"}}});
}

std::vector<std::string> gone(const FakeSearchHost& host, const char* prefix) {
  std::vector<std::string> out;
  for (const auto& c : host.calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

TEST(SearchControllerRun, ShowsTheAnswerInHitOrderWithCounterAndStatus) {
  FakeSearchHost host;
  SearchController search(host);
  search.returnPressed("  DOOR\t");
  ASSERT_EQ(host.pending.size(), 1u);
  EXPECT_EQ(host.pending[0].query, "DOOR");
  EXPECT_EQ(host.pending[0].options, (Json{{"matchCase", false}, {"wholeWord", false}, {"regex", false},
                                          {"markups", true}, {"text", true}}));
  EXPECT_TRUE(host.resultsShown);
  EXPECT_TRUE(host.barShown);
  EXPECT_EQ(host.field, "DOOR");
  EXPECT_EQ(host.count, "\u2026");
  host.answer(0, doorHits());
  EXPECT_EQ(search.statusText(), "3 hits \u00B7 1 in markups");
  EXPECT_EQ(host.count, "3");
  ASSERT_EQ(search.hits().size(), 3u);
  EXPECT_EQ(search.hits()[1].value("kind", ""), "markup");  // on sheet 3 the markup hit comes first
  EXPECT_EQ(search.hits()[1].value("key", ""), "/plans/A.pdf");
  EXPECT_EQ(search.hits()[1].value("file", ""), "A.pdf");
  EXPECT_EQ(search.rowCount(), 5u);  // two sheet headers and three hits
}

TEST(SearchControllerRun, ASupersededAnswerNeverArrives) {
  FakeSearchHost host;
  SearchController search(host);
  std::vector<Json> summaries;
  search.run("DOOR", std::nullopt, [&](const Json& s) { summaries.push_back(s); });
  search.run("WINDOW", std::nullopt, [&](const Json& s) { summaries.push_back(s); });
  EXPECT_EQ(gone(host, "window.quova.cancelSearch").size(), 1u);
  host.answer(0, doorHits());
  EXPECT_TRUE(summaries.empty());
  EXPECT_TRUE(search.hits().empty());
  host.answer(1, Json::array({Json{{"kind", "text"}, {"page", 1}, {"snippet", "WINDOW"}}}));
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0], (Json{{"hits", 1}, {"error", nullptr}}));
  EXPECT_EQ(*search.shownQuery(), "WINDOW");
}

TEST(SearchControllerRun, AnErrorIsShownAndReturnSearchesAgain) {
  FakeSearchHost host;
  SearchController search(host);
  search.returnPressed("(");
  host.pending[0].done(std::nullopt, std::string("Invalid regular expression"));
  EXPECT_EQ(search.statusText(), "Can't search: Invalid regular expression");
  EXPECT_EQ(host.count, "");
  search.returnPressed("(");
  EXPECT_EQ(host.pending.size(), 2u);
}

TEST(SearchControllerRun, AnswersThatAreNoDictionaryAreDropped) {
  FakeSearchHost host;
  SearchController search(host);
  search.returnPressed("DOOR");
  host.pending[0].done(Json("not json"), std::nullopt);
  EXPECT_FALSE(search.running());
  EXPECT_TRUE(search.hits().empty());
  EXPECT_FALSE(search.done());
}

TEST(SearchControllerReturn, ReturnTwiceStepsInsteadOfSearchingAndSpacesDoNothing) {
  FakeSearchHost host;
  SearchController search(host);
  search.returnPressed("   ");
  EXPECT_TRUE(host.pending.empty());
  search.returnPressed("DOOR");
  host.answer(0, doorHits());
  search.returnPressed("DOOR");
  EXPECT_EQ(host.pending.size(), 1u);
  EXPECT_EQ(search.selected(), 0u);
  EXPECT_EQ(search.jumped(), 0u);
  EXPECT_EQ(host.count, "1 of 3");
  // The down arrow selects without moving the drawing; Return then shows that hit; Return again the next.
  EXPECT_TRUE(search.arrowStep(+1));
  EXPECT_EQ(gone(host, "window.quova.goToHit").size(), 1u);
  search.returnPressed("DOOR");
  EXPECT_EQ(search.jumped(), 1u);
  search.returnPressed("DOOR");
  EXPECT_EQ(search.jumped(), 2u);
  const auto jumps = gone(host, "window.quova.goToHit");
  ASSERT_EQ(jumps.size(), 3u);
  EXPECT_NE(jumps[1].find("DOOR here"), std::string::npos);
  // Changed options make the same text a new search.
  search.optionsChanged(SearchOptions{true, false, false, true});
  EXPECT_EQ(host.pending.size(), 2u);
}

TEST(SearchControllerStep, FindNextAndPreviousWrapAroundAndNeedHits) {
  FakeSearchHost host;
  SearchController search(host);
  EXPECT_FALSE(search.step(+1, true));
  search.run("DOOR");
  EXPECT_FALSE(search.step(-1, true));  // still searching, nothing to step through
  host.answer(0, doorHits());
  EXPECT_TRUE(search.step(-1, true));
  EXPECT_EQ(search.selected(), 2u);
  EXPECT_TRUE(search.step(+1, true));
  EXPECT_EQ(search.selected(), 0u);
  EXPECT_EQ(host.selectedRow, 1u);  // the row under the first sheet header
}

TEST(SearchControllerMessages, ScopeMismatchesAndOtherQueriesAreIgnored) {
  FakeSearchHost host;
  SearchController search(host);
  search.run("DOOR");
  host.answer(0, doorHits());
  const Json setMessage{{"query", "DOOR"}, {"scope", "set"}, {"key", "/plans/B.pdf"}, {"hits", doorHits()}, {"done", true}};
  search.results(setMessage);
  EXPECT_EQ(search.hits().size(), 3u);
  search.results(Json{{"query", "WINDOW"}, {"hits", Json::array()}});
  EXPECT_EQ(search.hits().size(), 3u);
  // An error without a file is still taken from a message of the other scope.
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"error", "stopped"}});
  EXPECT_EQ(search.statusText(), "Can't search: stopped");
}

TEST(SearchControllerMessages, SetResultsGoInFileOrderAndProgressCounts) {
  FakeSearchHost host;
  SearchController search(host);
  search.run("DOOR", Scope::set);
  // The set search itself is another job; its messages are taken all the same.
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/B.pdf"}, {"fileIndex", 1}, {"hits", doorHits()}});
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/A.pdf"}, {"file", "A.pdf"}, {"fileIndex", 0},
                      {"hits", Json::array({Json{{"kind", "text"}, {"page", 4}}})}});
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/C.pdf"}, {"hits", Json::array({Json{{"page", 0}}})}});
  ASSERT_EQ(search.hits().size(), 5u);
  EXPECT_EQ(search.hits()[0].value("file", ""), "A.pdf");
  EXPECT_EQ(search.hits()[1].value("file", ""), "/s/B.pdf");
  EXPECT_EQ(search.hits()[4].value("key", ""), "/s/C.pdf");  // without fileIndex: after those received
  struct Case {
    Json message;
    const char* status;
  };
  const Case cases[] = {
      {Json{{"query", "DOOR"}, {"done", 4}, {"total", 3}}, "5 hits \u00B7 Searching file 3 of 3\u2026"},
      {Json{{"query", "DOOR"}}, "5 hits \u00B7 Searching file 0 of 0\u2026"},
      {Json{{"query", "DOOR"}, {"finished", true}}, "5 hits \u00B7 searching sheet 0\u2026"},
  };
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"error", ""}});
  for (const auto& c : cases) {
    search.progress(c.message);
    EXPECT_EQ(search.statusText(), c.status) << c.message.dump();
  }
}

TEST(SearchControllerOptions, TogglesAreKeptInTheDefaultsExceptInADeveloperRun) {
  FakeSearchHost host;
  {
    SearchController search(host);
    EXPECT_EQ(search.options(), SearchOptions{});
    search.optionsChanged(SearchOptions{true, false, true, false});
  }
  EXPECT_EQ(host.stored["searchMatchCase"], Json(true));
  EXPECT_EQ(host.stored["searchMarkups"], Json(false));
  SearchController again(host);
  EXPECT_EQ(again.options(), (SearchOptions{true, false, true, false}));

  FakeSearchHost mistyped;
  mistyped.stored["searchMarkups"] = "yes";
  mistyped.stored["searchRegex"] = 1;
  EXPECT_EQ(SearchController(mistyped).options(), SearchOptions{});

  FakeSearchHost dev;
  dev.dev = true;
  SearchController(dev).optionsChanged(SearchOptions{true, true, true, true});
  EXPECT_TRUE(dev.stored.empty());
}

TEST(SearchControllerModes, MarkupsModeSearchesOnlyMarkupsAndSwitchingRunsAgain) {
  FakeSearchHost host;
  SearchController search(host);
  search.optionsChanged(SearchOptions{false, false, false, false});
  search.run("DOOR");
  host.answer(0, Json::array());
  EXPECT_EQ(search.statusText(), "No matches in the text");
  search.modeChanged(Mode::markups);
  ASSERT_EQ(host.pending.size(), 2u);
  EXPECT_EQ(host.pending[1].options["text"], false);
  EXPECT_EQ(host.pending[1].options["markups"], true);
  host.answer(1, Json::array());
  EXPECT_EQ(search.statusText(), "No matches in the text");
  EXPECT_EQ(host.stored["searchMarkups"], Json(false));
  search.scopeChanged(Scope::set);
  EXPECT_EQ(host.listScope, Scope::set);
}

TEST(SearchControllerClear, EndsTheSearchAndHidesThePane) {
  FakeSearchHost host;
  SearchController search(host);
  search.run("DOOR");
  search.clear();
  EXPECT_EQ(gone(host, "window.quova.cancelSearch").size(), 1u);
  EXPECT_EQ(gone(host, "window.quova.clearSearch").size(), 1u);
  EXPECT_FALSE(host.resultsShown);
  EXPECT_FALSE(host.barShown);
  EXPECT_EQ(host.count, "");
  host.answer(0, doorHits());
  EXPECT_TRUE(search.hits().empty());
}

TEST(SearchControllerJump, AHitInAnotherFileOpensOnlyASetFileAfterASuccessfulSave) {
  struct Case {
    bool setFile, dirty;
    std::optional<bool> saved;
    bool opens;
  };
  const Case cases[] = {{true, false, std::nullopt, true}, {false, false, std::nullopt, false},
                        {true, true, true, true},          {true, true, false, false}};
  for (const auto& c : cases) {
    FakeSearchHost host;
    host.isDirty = c.dirty;
    if (c.setFile) host.setFiles = {"/s/B.pdf"};
    SearchController search(host);
    search.run("DOOR", Scope::set);
    search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/B.pdf"}, {"hits", doorHits()}, {"done", true}});
    // The keyboard only selects a hit in another file; a click opens it.
    search.activate(2, true);
    EXPECT_TRUE(host.openedKeys.empty());
    EXPECT_EQ(search.selected(), 0u);
    search.activate(2, false);
    if (c.saved) {
      ASSERT_EQ(host.saves.size(), 1u);
      host.saves[0](*c.saved);
    }
    EXPECT_EQ(host.openedKeys.size(), c.opens ? 1u : 0u);
    EXPECT_TRUE(gone(host, "window.quova.goToHit").empty());
    if (!c.opens) continue;
    host.afterOpen();
    const auto shown = gone(host, "window.quova.highlightHits");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("goToHit("), std::string::npos);
  }
}

}  // namespace
}  // namespace quova
