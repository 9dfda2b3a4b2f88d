/*
 * Drives a SearchController through a fake window and checks what it sends, keeps and shows. The
 * fake records requests and stores their callbacks, so a test decides when, in what order and with
 * what an engine search, script, save or question is answered. That lets late, superseded and
 * failing answers be played out without an engine. The tests go from file and set searches through
 * scope, redaction, options and jumps to replacing in markups and visual search. They read the
 * outcome from the controller's status and hits and from the fake's records.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/search/SearchController.hpp"

namespace quova {
namespace {

using Scope = SearchController::Scope;
using Mode = SearchController::Mode;
using EngineAnswer = SearchController::EngineAnswer;

// A window as the controller sees it: engine searches wait until the test answers them.
class FakeSearchHost : public SearchController::Host {
 public:
  // One search sent to the engine. The test calls done with either a body or an error text;
  // answered entries stay in the list, so the k-th search keeps its index.
  struct Pending {
    std::string query;
    Json options;
    std::function<void(std::optional<Json>, std::optional<std::string>)> done;
  };

  // The defaults are backed by `stored`, which a test can fill before it makes a controller and
  // read afterwards. Both lambdas hold `this`, so the fake has to stay where it was constructed.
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
  // Script calls that expect no answer are kept as text; gone() picks them out by how they begin.
  void call(const std::string& js) override { calls.push_back(js); }
  // A set search comes without a callback: its answers reach the controller through results() and
  // progress(), which the tests call themselves.
  void searchSet(const std::string& query, const Json&) override { setSearches.push_back(query); }
  std::optional<std::string> openKey() const override { return key; }
  // A window is a set as soon as it has set files, so a fake left as constructed is a window with
  // one file.
  bool isSet() const override { return !setFiles.empty(); }
  bool isSetFile(const std::string& k) const override {
    return std::find(setFiles.begin(), setFiles.end(), k) != setFiles.end();
  }
  bool dirty() const override { return isDirty; }
  void save(std::function<void(bool)> done) override { saves.push_back(std::move(done)); }
  // Opening finishes only when the test calls afterOpen. The open key is not changed here, so a
  // test that needs the new file as the open one has to set `key` itself.
  void open(const std::string& k, std::function<void()> opened) override {
    openedKeys.push_back(k);
    afterOpen = std::move(opened);
  }
  Scope listScope() const override { return listShows; }
  // toldScope is set only when the controller turns the switch. A test that writes listShows
  // directly plays the user turning it in the list, and can then check that the controller did not
  // answer back.
  void setListScope(Scope scope) override {
    toldScope = scope;
    listShows = scope;
  }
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
  struct Replace {
    std::string query, replacement;
    Json options;
    EngineAnswer done;
  };
  void replaceInMarkups(const std::string& query, const std::string& replacement, const Json& options,
                        EngineAnswer done) override {
    replaces.push_back({query, replacement, options, std::move(done)});
  }
  // Both lists grow together, so the last question and the last answer belong to each other.
  void ask(const SearchController::Question& question, SearchController::Answer done) override {
    asked.push_back(question);
    answers.push_back(std::move(done));
  }
  void beep() override { ++beeps; }
  struct Script {
    std::string script;
    Json arguments;
    EngineAnswer done;
  };
  // The arguments are kept under the names the script uses for them, such as o, h and s, so a test
  // can check the script and its values separately.
  void pageAsync(const std::string& script, const Json& arguments, EngineAnswer done) override {
    scripts.push_back({script, arguments, std::move(done)});
  }
  void focusField() override { ++fieldFocused; }

  // Answers the last question with its button `k` (none: the window closed it) and this text.
  void reply(std::optional<std::size_t> k, const std::string& typed = "") {
    // The callback is copied out first: answering one question can ask the next, and that push may
    // move the elements of `answers` while the old callback is still running.
    auto done = answers.back();
    if (done) done(k, typed);
  }

  // Answers the search made `k`-th with these hits, as the engine's search call does.
  void answer(std::size_t k, const Json& hits, const char* query = nullptr) {
    // at() throws on an index that was never searched, so a missing search fails the test instead
    // of reading past the end.
    auto& p = pending.at(k);
    // The body goes back as a JSON string that holds the dumped object, not as the object itself,
    // so the controller has to parse it. The query echoed is the one sent unless the test gives
    // another.
    Json body{{"query", query ? query : p.query.c_str()}, {"hits", hits}, {"done", true}, {"pagesSearched", 3}};
    p.done(Json(body.dump()), std::nullopt);
  }

  std::map<std::string, Json> stored;
  DefaultsAccess access;
  std::vector<Pending> pending;
  std::vector<std::string> calls;
  std::vector<std::string> setSearches;
  // A file is open from the start; a test resets this to play a window without one.
  std::optional<std::string> key = "/plans/A.pdf";
  std::vector<std::string> setFiles;
  bool isDirty = false;
  std::vector<std::function<void(bool)>> saves;
  std::vector<std::string> openedKeys;
  std::function<void()> afterOpen;
  std::optional<Scope> toldScope;  // what the search told the list
  Scope listShows = Scope::file;   // the list's scope switch
  bool dev = false;
  std::string field;
  bool resultsShown = false;
  int refreshes = 0;
  std::optional<std::size_t> selectedRow;
  std::string count;
  bool barShown = false;
  std::vector<Replace> replaces;
  std::vector<SearchController::Question> asked;
  std::vector<SearchController::Answer> answers;
  int beeps = 0;
  int fieldFocused = 0;
  std::vector<Script> scripts;
};

// Two text hits and one markup hit, on sheets 0, 2 and 2. The markup comes last here, so a test
// can see the controller move it ahead of the text hit on its sheet.
Json doorHits() {
  return Json::array({Json{{"kind", "text"}, {"page", 0}, {"snippet", "DOOR 1"}},
                      Json{{"kind", "text"}, {"page", 2}, {"snippet", "DOOR 2"}},
                      Json{{"kind", "markup"}, {"page", 2}, {"snippet", "DOOR here"}, {"fieldLabel", "Comment"}}});
}

// Returns the recorded script calls that start with the prefix, in the order they were made.
// Searching backwards from position 0 can only match at the very beginning, so a prefix inside a
// longer script is not counted.
std::vector<std::string> gone(const FakeSearchHost& host, const char* prefix) {
  std::vector<std::string> out;
  for (const auto& c : host.calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

TEST(SearchControllerRun, ShowsTheAnswerInHitOrderWithCounterAndStatus) {
  FakeSearchHost host;
  SearchController search(host);
  // The spaces and the tab are trimmed before the search, and the trimmed text is also written
  // back to the field.
  search.returnPressed("  DOOR\t");
  ASSERT_EQ(host.pending.size(), 1u);
  EXPECT_EQ(host.pending[0].query, "DOOR");
  EXPECT_EQ(host.pending[0].options, (Json{{"matchCase", false}, {"wholeWord", false}, {"regex", false},
                                          {"markups", true}, {"text", true}}));
  EXPECT_TRUE(host.resultsShown);
  EXPECT_TRUE(host.barShown);
  EXPECT_EQ(host.field, "DOOR");
  // The counter shows an ellipsis while the answer is still out, and the number of hits after it.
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

// A new search takes the place of a running one. The late answer to the old one must change
// neither the hits nor reach its callback, or the pane would show DOOR hits under the query
// WINDOW.
TEST(SearchControllerRun, ASupersededAnswerNeverArrives) {
  FakeSearchHost host;
  SearchController search(host);
  std::vector<Json> summaries;
  search.run("DOOR", std::nullopt, [&](const Json& s) { summaries.push_back(s); });
  search.run("WINDOW", std::nullopt, [&](const Json& s) { summaries.push_back(s); });
  // One cancel and not two: the first run had nothing before it to stop.
  EXPECT_EQ(gone(host, "window.quova.cancelSearch").size(), 1u);
  host.answer(0, doorHits());
  EXPECT_TRUE(summaries.empty());
  EXPECT_TRUE(search.hits().empty());
  host.answer(1, Json::array({Json{{"kind", "text"}, {"page", 1}, {"snippet", "WINDOW"}}}));
  ASSERT_EQ(summaries.size(), 1u);
  // The summary names the error even when there is none, as null, so a listener can read the same
  // two members after success and failure.
  EXPECT_EQ(summaries[0], (Json{{"hits", 1}, {"error", nullptr}}));
  EXPECT_EQ(*search.shownQuery(), "WINDOW");
}

TEST(SearchControllerRun, AnErrorIsShownAndReturnSearchesAgain) {
  FakeSearchHost host;
  SearchController search(host);
  search.returnPressed("(");
  host.pending[0].done(std::nullopt, std::string("Invalid regular expression"));
  EXPECT_EQ(search.statusText(), "Can't search: Invalid regular expression");
  // A failure empties the counter; a 0 would read as a search that found nothing.
  EXPECT_EQ(host.count, "");
  // A failed search leaves nothing to step through, so the same text does not count as a repeated
  // Return and goes to the engine again.
  search.returnPressed("(");
  EXPECT_EQ(host.pending.size(), 2u);
}

TEST(SearchControllerRun, AnswersThatAreNoDictionaryAreDropped) {
  FakeSearchHost host;
  SearchController search(host);
  search.returnPressed("DOOR");
  // The string does not parse as an object. The search stops running but is not done either, so an
  // unreadable answer cannot pass for a finished search without hits.
  host.pending[0].done(Json("not json"), std::nullopt);
  EXPECT_FALSE(search.running());
  EXPECT_TRUE(search.hits().empty());
  EXPECT_FALSE(search.done());
}

TEST(SearchControllerReturn, ReturnTwiceStepsInsteadOfSearchingAndSpacesDoNothing) {
  FakeSearchHost host;
  SearchController search(host);
  // Trimming leaves nothing, and an empty query is not sent.
  search.returnPressed("   ");
  EXPECT_TRUE(host.pending.empty());
  search.returnPressed("DOOR");
  host.answer(0, doorHits());
  // The text matches the answered search, so Return steps. Nothing is selected yet, so the step
  // lands on hit 0 and the counter turns from "3" to "1 of 3".
  search.returnPressed("DOOR");
  EXPECT_EQ(host.pending.size(), 1u);
  EXPECT_EQ(search.selected(), 0u);
  EXPECT_EQ(search.jumped(), 0u);
  EXPECT_EQ(host.count, "1 of 3");
  // The down arrow selects without moving the drawing; Return then shows that hit; Return again the next.
  EXPECT_TRUE(search.arrowStep(+1));
  // This is still the jump made by Return before. The arrow moved selected() to 1 and left
  // jumped() at 0.
  EXPECT_EQ(gone(host, "window.quova.goToHit").size(), 1u);
  // Selected and jumped differ now, so Return catches up with the selection and shows hit 1. When
  // they are equal, as at the next Return, it goes on to hit 2.
  search.returnPressed("DOOR");
  EXPECT_EQ(search.jumped(), 1u);
  search.returnPressed("DOOR");
  EXPECT_EQ(search.jumped(), 2u);
  const auto jumps = gone(host, "window.quova.goToHit");
  ASSERT_EQ(jumps.size(), 3u);
  // The second jump goes to index 1, which is the markup hit moved ahead of "DOOR 2" on its sheet.
  EXPECT_NE(jumps[1].find("DOOR here"), std::string::npos);
  // Changed options make the same text a new search.
  search.optionsChanged(SearchOptions{true, false, false, true});
  EXPECT_EQ(host.pending.size(), 2u);
}

TEST(SearchControllerStep, FindNextAndPreviousWrapAroundAndNeedHits) {
  FakeSearchHost host;
  SearchController search(host);
  // step() returns false when it could not move, here because no search is shown.
  EXPECT_FALSE(search.step(+1, true));
  search.run("DOOR");
  EXPECT_FALSE(search.step(-1, true));  // still searching, nothing to step through
  host.answer(0, doorHits());
  // With nothing selected, a step back begins at the end, index 2 of 3. The step forward from
  // there wraps around to 0.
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
  // The query is the shown one, but the message belongs to a set search while this search runs in
  // the file. Taking it would mix hits of B.pdf into the list.
  const Json setMessage{{"query", "DOOR"}, {"scope", "set"}, {"key", "/plans/B.pdf"}, {"hits", doorHits()}, {"done", true}};
  search.results(setMessage);
  EXPECT_EQ(search.hits().size(), 3u);
  // An empty hit list for another query must not clear the hits on screen.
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
  // A.pdf answers second but has fileIndex 0, so its one hit is placed before the three of B.pdf.
  // Files may answer in any order without the list depending on it.
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/A.pdf"}, {"file", "A.pdf"}, {"fileIndex", 0},
                      {"hits", Json::array({Json{{"kind", "text"}, {"page", 4}}})}});
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/C.pdf"}, {"hits", Json::array({Json{{"page", 0}}})}});
  ASSERT_EQ(search.hits().size(), 5u);
  EXPECT_EQ(search.hits()[0].value("file", ""), "A.pdf");
  // B.pdf was sent without a file name, so its key is shown in place of the name.
  EXPECT_EQ(search.hits()[1].value("file", ""), "/s/B.pdf");
  EXPECT_EQ(search.hits()[4].value("key", ""), "/s/C.pdf");  // without fileIndex: after those received
  struct Case {
    Json message;
    const char* status;
  };
  // The file number is held to the total, so done 4 of 3 reads "file 3 of 3", and missing numbers
  // count as 0. A finished message drops the file progress; as no final result came, the status
  // falls back to the sheet text of a running search.
  const Case cases[] = {
      {Json{{"query", "DOOR"}, {"done", 4}, {"total", 3}}, "5 hits \u00B7 Searching file 3 of 3\u2026"},
      {Json{{"query", "DOOR"}}, "5 hits \u00B7 Searching file 0 of 0\u2026"},
      {Json{{"query", "DOOR"}, {"finished", true}}, "5 hits \u00B7 searching sheet 0\u2026"},
  };
  // An error with an empty text does not end the search: the statuses below are still those of a
  // running one.
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"error", ""}});
  for (const auto& c : cases) {
    search.progress(c.message);
    EXPECT_EQ(search.statusText(), c.status) << c.message.dump();
  }
}

TEST(SearchControllerMessages, SetFilesWithoutHitsRedrawNothingAndTheEndShowsEveryHit) {
  FakeSearchHost host;
  SearchController search(host);
  search.run("DOOR", Scope::set);
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/A.pdf"}, {"fileIndex", 0}, {"hits", doorHits()}});
  // Read after the first hits, because those are drawn at once. From here on the count shows only
  // redraws caused by the messages that follow.
  const int before = host.refreshes;
  for (int i = 1; i <= 40; i++)
    search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/F" + std::to_string(i) + ".pdf"}, {"fileIndex", i},
                        {"hits", Json::array()}});
  EXPECT_EQ(host.refreshes, before) << "files without hits leave the pane as it is";
  // The redraw for this hit may come now or later, depending on the time passed, so only the hits
  // are checked and not the number of redraws.
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/Z.pdf"}, {"fileIndex", 41},
                      {"hits", Json::array({Json{{"kind", "text"}, {"page", 0}}})}});
  EXPECT_EQ(search.hits().size(), 4u) << "the hits are taken whether or not the pane is redrawn";
  // A message with done and no key ends the whole set search. It redraws even inside the waiting
  // time, or the last hits could stay unseen with no later message to bring them.
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"done", true}});
  EXPECT_GT(host.refreshes, before) << "the end is always shown";
  EXPECT_TRUE(search.done());
  // The rows are built afresh from all hits for comparison, so rows left over from an earlier
  // redraw would show up as a different count.
  EXPECT_EQ(search.rowCount(), SearchHits::rows(search.hits(), true, host.key).size());
}

// The pane is redrawn at most ten times a second while the set is read, but the first hit shows at once,
// and the search tells after how many files it did.
TEST(SearchControllerMessages, TheFirstHitOfASetSearchIsShownAtOnceAfterTheFilesAnsweredBeforeIt) {
  FakeSearchHost host;
  SearchController search(host);
  search.run("DOOR", Scope::set);
  search.progress(Json{{"query", "DOOR"}, {"done", 0}, {"total", 9}});  // redraws the pane
  for (int i = 0; i < 3; i++)
    search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/F" + std::to_string(i) + ".pdf"}, {"fileIndex", i},
                        {"hits", Json::array()}});
  EXPECT_EQ(search.firstHitShownAfter(), std::nullopt);
  const int before = host.refreshes;
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/A.pdf"}, {"fileIndex", 3}, {"hits", doorHits()}});
  EXPECT_EQ(host.refreshes, before + 1) << "the first hit is drawn within the redraw's tenth of a second";
  // Three files without hits and then this one make 4. Files that found nothing count too, since
  // the number tells how far the set was read.
  EXPECT_EQ(search.firstHitShownAfter(), 4u);
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/B.pdf"}, {"fileIndex", 4}, {"hits", doorHits()}});
  EXPECT_EQ(host.refreshes, before + 1) << "later hits wait for the next redraw";
  // The number belongs to the first hit and stays at 4 when the fifth file brings more.
  EXPECT_EQ(search.firstHitShownAfter(), 4u);
  // A new search counts again.
  search.run("WALL", Scope::set);
  EXPECT_EQ(search.firstHitShownAfter(), std::nullopt);
}

// Files answered together come as one message; a file that could not be searched is named in the status.
TEST(SearchControllerMessages, FilesAnsweredTogetherAreTakenAndUnreadableFilesAreNamed) {
  FakeSearchHost host;
  SearchController search(host);
  search.run("DOOR", Scope::set);
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/A.pdf"}, {"file", "A.pdf"}, {"fileIndex", 0}, {"hits", doorHits()}});
  const int before = host.refreshes;
  // Each entry of `files` is taken like a message of its own. C.pdf stands first but has no hits,
  // and the hit of B.pdf goes after the three of A.pdf because its fileIndex is 1.
  search.results(Json{{"query", "DOOR"}, {"scope", "set"},
                      {"files", Json::array({Json{{"key", "/s/C.pdf"}, {"file", "C.pdf"}, {"fileIndex", 2}, {"hits", Json::array()}},
                                             Json{{"key", "/s/B.pdf"}, {"file", "B.pdf"}, {"fileIndex", 1},
                                                  {"hits", Json::array({Json{{"kind", "text"}, {"page", 1}}})}}})}});
  ASSERT_EQ(search.hits().size(), 4u);
  EXPECT_EQ(search.hits()[3].value("file", ""), "B.pdf");
  // A group whose files have no hits leaves the list at four.
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"files", Json::array({Json{{"key", "/s/D.pdf"}, {"hits", Json::array()}}})}});
  EXPECT_EQ(search.hits().size(), 4u);
  // The message carries a key, so its error belongs to that file: the search goes on and the file
  // is kept for the status. An error without a key would be taken as the search's own.
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/X.pdf"}, {"file", "X.pdf"}, {"fileIndex", 5},
                      {"hits", Json::array()}, {"error", "The other file could not be read (status 404)."}});
  // W.pdf fails after X.pdf but has the lower fileIndex, 4 against 5, and is named first in the
  // status.
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"key", "/s/W.pdf"}, {"file", "W.pdf"}, {"fileIndex", 4},
                      {"hits", Json::array()}, {"error", "Invalid PDF structure."}});
  EXPECT_EQ(search.error(), std::nullopt) << "a file's error is not the search's";
  search.results(Json{{"query", "DOOR"}, {"scope", "set"}, {"done", true}});
  search.progress(Json{{"query", "DOOR"}, {"finished", true}});
  EXPECT_GT(host.refreshes, before);
  // A.pdf gives 3 hits and B.pdf 1, so there are 4 hits in 2 files. The two unreadable files are
  // counted apart and do not add to the files with hits.
  EXPECT_EQ(search.statusText(), "4 hits \u00B7 1 in markups in 2 files \u00B7 2 files couldn\u2019t be read: W.pdf, X.pdf");
}

// The Markups List's switch is the search's scope, however it was turned: the next search runs in it; the
// one shown stays.
TEST(SearchControllerScope, TheListsSwitchIsTheScopeOfTheNextSearch) {
  FakeSearchHost host;
  // The set files make this window a set; without them the list's switch would have no effect on
  // the search, as the second half of the test shows.
  host.setFiles = {"/plans/A.pdf", "/plans/B.pdf"};
  SearchController search(host);
  search.returnPressed("DOOR");
  ASSERT_EQ(host.pending.size(), 1u);
  host.listShows = Scope::set;  // turned by the list's menu, with no word to the search
  EXPECT_EQ(search.scope(), Scope::set);
  search.listScopeChanged();
  EXPECT_TRUE(host.setSearches.empty()) << "the shown search is left as it is";
  EXPECT_EQ(host.toldScope, std::nullopt) << "the list is not told back";
  // The text is the same but the scope is not, so Return starts a search in the set. It goes
  // through searchSet(), which is why `pending` has only two entries after the return to the file
  // scope below.
  search.returnPressed("DOOR");
  EXPECT_EQ(host.setSearches, std::vector<std::string>{"DOOR"});
  host.listShows = Scope::file;
  search.listScopeChanged();
  search.returnPressed("DOOR");
  EXPECT_EQ(host.pending.size(), 2u);

  // A window that is no set searches its file, whatever the scope was.
  FakeSearchHost single;
  SearchController alone(single);
  single.listShows = Scope::set;
  alone.listScopeChanged();
  alone.returnPressed("DOOR");
  // The switch says set, but the window has no set files, so the search falls back to the engine
  // search of the open file.
  EXPECT_EQ(single.pending.size(), 1u);
  EXPECT_TRUE(single.setSearches.empty());
}

TEST(SearchControllerRedaction, MarkForRedactionSendsThisFilesHitsAndTellsHowManyWereMarked) {
  FakeSearchHost host;
  SearchController search(host);
  // Marking needs shown hits. Without them it beeps and sends no script.
  search.markForRedaction(Json::object());
  EXPECT_EQ(host.beeps, 1) << "nothing shown, nothing to mark";
  EXPECT_TRUE(host.scripts.empty());

  search.pickSymbol(std::vector<double>{1, 2, 3, 4}, 0);
  ASSERT_EQ(host.scripts.size(), 1u);
  const Json hits = Json::array({Json{{"kind", "visual"}, {"page", 0}, {"rect", {1, 2, 3, 4}}},
                                 Json{{"kind", "visual"}, {"page", 1}, {"rect", {5, 6, 7, 8}}}});
  // The visual search was sent as scripts[0]. Taking its answer can send further scripts, so the
  // cases below use the last entry instead of a fixed index.
  host.scripts[0].done(Json(Json{{"hits", hits}}.dump()), std::nullopt);
  ASSERT_EQ(search.statusText(), "2 symbols on 2 sheets");
  struct Case {
    std::optional<Json> value;
    std::optional<std::string> error;
    long long marked;
    const char* status;
  };
  // The engine answers with a JSON string that holds a list, and its length is the number marked:
  // two entries give 2. An error gives 0, adds its reason to the status and beeps, while the
  // symbol count stays in front of it.
  const Case cases[] = {
      {Json(R"(["r1","r2"])"), std::nullopt, 2, "2 symbols on 2 sheets \u00B7 2 marked for redaction"},
      {std::nullopt, "The document can't be changed.", 0,
       "2 symbols on 2 sheets \u00B7 Nothing could be marked for redaction: The document can't be changed."},
  };
  for (const auto& c : cases) {
    std::optional<long long> heard;
    // Beeps add up over the cases and the check before them, so each case compares with the number
    // it started from.
    const int beeps = host.beeps;
    search.markForRedaction(Json{{"fill", "#000000"}}, [&](long long n) { heard = n; });
    // Taken after the call, since adding a script can move the entries and leave an earlier
    // reference pointing nowhere.
    auto& sent = host.scripts.back();
    EXPECT_NE(sent.script.find("visualSearch.markForRedaction(h, s)"), std::string::npos);
    ASSERT_EQ(sent.arguments["h"].size(), 2u);
    // The engine's hits came without a key. The controller adds that of the open file before it
    // sends them back.
    EXPECT_EQ(sent.arguments["h"][0]["key"], "/plans/A.pdf");
    EXPECT_EQ(sent.arguments["s"], (Json{{"fill", "#000000"}}));
    sent.done(c.value, c.error);
    EXPECT_EQ(heard, c.marked);
    EXPECT_EQ(search.statusText(), c.status);
    EXPECT_EQ(host.beeps - beeps, c.marked ? 0 : 1);
  }
}

TEST(SearchControllerOptions, TogglesAreKeptInTheDefaultsExceptInADeveloperRun) {
  FakeSearchHost host;
  {
    // The inner scope ends this controller, so the next one can know the toggles only from the
    // stored defaults.
    SearchController search(host);
    EXPECT_EQ(search.options(), SearchOptions{});
    search.optionsChanged(SearchOptions{true, false, true, false});
  }
  EXPECT_EQ(host.stored["searchMatchCase"], Json(true));
  EXPECT_EQ(host.stored["searchMarkups"], Json(false));
  SearchController again(host);
  EXPECT_EQ(again.options(), (SearchOptions{true, false, true, false}));

  FakeSearchHost mistyped;
  // Neither "yes" nor 1 is a JSON boolean. Such values are ignored and not converted, so each
  // option keeps its default.
  mistyped.stored["searchMarkups"] = "yes";
  mistyped.stored["searchRegex"] = 1;
  EXPECT_EQ(SearchController(mistyped).options(), SearchOptions{});

  FakeSearchHost dev;
  // In a developer run the options still change, but nothing is written, so trying them out leaves
  // the stored defaults alone.
  dev.dev = true;
  SearchController(dev).optionsChanged(SearchOptions{true, true, true, true});
  EXPECT_TRUE(dev.stored.empty());
}

TEST(SearchControllerModes, MarkupsModeSearchesOnlyMarkupsAndSwitchingRunsAgain) {
  FakeSearchHost host;
  SearchController search(host);
  // The markups option is turned off first, to show that the mode overrules it.
  search.optionsChanged(SearchOptions{false, false, false, false});
  search.run("DOOR");
  host.answer(0, Json::array());
  EXPECT_EQ(search.statusText(), "No matches in the text");
  // Changing the mode sends the shown query again by itself, without a Return.
  search.modeChanged(Mode::markups);
  ASSERT_EQ(host.pending.size(), 2u);
  EXPECT_EQ(host.pending[1].options["text"], false);
  // For the engine the mode turns text off and markups on, although the toggle for markups is off.
  EXPECT_EQ(host.pending[1].options["markups"], true);
  host.answer(1, Json::array());
  EXPECT_EQ(search.statusText(), "No matches in the text");
  // The mode changes what is sent and not what is kept, so the user's own toggle comes back with
  // the text mode.
  EXPECT_EQ(host.stored["searchMarkups"], Json(false));
  // Here the change comes from the search's side, so the list's switch has to be told.
  // listScopeChanged() is the other direction and must not tell it back.
  search.scopeChanged(Scope::set);
  EXPECT_EQ(host.toldScope, Scope::set);
}

TEST(SearchControllerClear, EndsTheSearchAndHidesThePane) {
  FakeSearchHost host;
  SearchController search(host);
  search.run("DOOR");
  // The search is still unanswered, so clearing sends a cancel as well as the call that clears the
  // drawing's side.
  search.clear();
  EXPECT_EQ(gone(host, "window.quova.cancelSearch").size(), 1u);
  EXPECT_EQ(gone(host, "window.quova.clearSearch").size(), 1u);
  EXPECT_FALSE(host.resultsShown);
  EXPECT_FALSE(host.barShown);
  EXPECT_EQ(host.count, "");
  // The answer may already be on its way when the search is cleared. It has to be dropped, or it
  // would fill the hidden pane again.
  host.answer(0, doorHits());
  EXPECT_TRUE(search.hits().empty());
}

TEST(SearchControllerJump, AHitInAnotherFileOpensOnlyASetFileAfterASuccessfulSave) {
  struct Case {
    bool setFile, dirty;
    std::optional<bool> saved;
    bool opens;
  };
  // In order: a set file opens at once, a file outside the set is refused, a changed drawing is
  // saved first, and a failed save opens nothing, so the unsaved changes stay in the window. An
  // empty `saved` means that no save is answered.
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
    // Rows 0 and 1 are headers, so row 2 is hit 0. The keyboard call has already selected it
    // without opening its file.
    EXPECT_EQ(search.selected(), 0u);
    search.activate(2, false);
    if (c.saved) {
      ASSERT_EQ(host.saves.size(), 1u);
      // The controller waits for this answer; false has to stop it before open() is called.
      host.saves[0](*c.saved);
    }
    EXPECT_EQ(host.openedKeys.size(), c.opens ? 1u : 0u);
    // The window still shows the old file, and a jump sent now would go to a place in the wrong
    // drawing.
    EXPECT_TRUE(gone(host, "window.quova.goToHit").empty());
    // afterOpen is empty when nothing was opened, and calling an empty function would throw.
    if (!c.opens) continue;
    host.afterOpen();
    // Once the file is open, its highlights and the jump go out in one script: the text begins
    // with highlightHits and has goToHit inside it, so the jump cannot overtake the highlights.
    const auto shown = gone(host, "window.quova.highlightHits");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("goToHit("), std::string::npos);
  }
}

TEST(SearchControllerReplace, AskCountConfirmReplaceThenTheShownSearchRunsAgain) {
  FakeSearchHost host;
  SearchController search(host);
  search.returnPressed("DOOR");
  host.answer(0, doorHits());
  // The query is read from the field when replace() is called, and trimmed like a search. The
  // replacement is not trimmed, since a space at its end can be wanted.
  host.field = " DOOR\t";
  search.replace();
  ASSERT_EQ(host.asked.size(), 1u);
  EXPECT_EQ(host.asked[0].title, "Replace \u201CDOOR\u201D in markups");
  EXPECT_EQ(host.asked[0].text, "In the subjects, comments and replies of A.pdf\u2019s markups.");
  EXPECT_EQ(host.asked[0].buttons, (std::vector<std::string>{"Continue", "Cancel"}));
  EXPECT_EQ(host.asked[0].placeholder, "Replace with");
  EXPECT_TRUE(host.replaces.empty());

  // Button 0 is Continue. It does not replace yet: it sends the same request with dryRun, which
  // only counts the matches for the second question.
  host.reply(0, "GATE ");
  ASSERT_EQ(host.replaces.size(), 1u);
  EXPECT_EQ(host.replaces[0].query, "DOOR");
  EXPECT_EQ(host.replaces[0].replacement, "GATE ");  // taken as typed
  EXPECT_EQ(host.replaces[0].options, (Json{{"matchCase", false}, {"wholeWord", false}, {"regex", false},
                                          {"markups", true}, {"text", true}, {"dryRun", true}}));
  // This answer to the count supplies both numbers in the next title, 3 matches in 2 markups.
  host.replaces[0].done(Json(R"({"replacements":3,"markups":2})"), std::nullopt);
  ASSERT_EQ(host.asked.size(), 2u);
  EXPECT_EQ(host.asked[1].title, "Replace 3 matches in 2 markups?");
  EXPECT_EQ(host.asked[1].text, "\u201CDOOR\u201D becomes \u201CGATE \u201D. Undo puts it back.");
  EXPECT_EQ(host.asked[1].buttons, (std::vector<std::string>{"Replace", "Cancel"}));
  // The second question has no placeholder because it asks for no text, only for a button.
  EXPECT_FALSE(host.asked[1].placeholder);

  host.reply(0);
  ASSERT_EQ(host.replaces.size(), 2u);
  // The real replacement leaves dryRun out instead of sending it as false; the query and
  // replacement are the ones already confirmed.
  EXPECT_FALSE(json::member(host.replaces[1].options, "dryRun"));
  EXPECT_EQ(host.replaces[1].replacement, "GATE ");
  // Noted before the answer, because a replacement that succeeded makes the hits on screen out of
  // date and starts their search again.
  const auto searchesBefore = host.pending.size();
  host.replaces[1].done(Json(R"({"replacements":3,"markups":2})"), std::nullopt);
  ASSERT_EQ(host.pending.size(), searchesBefore + 1) << "the shown search runs again";
  EXPECT_EQ(host.pending.back().query, "DOOR");
  EXPECT_EQ(host.asked.size(), 2u) << "a replacement made says nothing more";
}

TEST(SearchControllerReplace, AnEmptyQueryBeepsAndCancellingEitherQuestionChangesNothing) {
  FakeSearchHost host;
  SearchController search(host);
  host.field = "  \t ";
  search.replace();
  // The blank field gets a beep and the focus, so the user can type a query at once.
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(host.fieldFocused, 1);
  EXPECT_TRUE(host.asked.empty());

  // Without a file, with a pattern; the window closing the first question ends it, as Cancel does.
  host.field = "D(OO)R";
  // Without an open key there is no name to show, and the question says "this file" instead.
  host.key.reset();
  SearchOptions pattern;
  pattern.regex = true;
  search.optionsChanged(pattern);
  // Button 1 is Cancel and an empty answer means that the question was closed. Both must end it
  // even though text was typed.
  for (std::optional<std::size_t> answer : {std::optional<std::size_t>(1), std::optional<std::size_t>()}) {
    search.replace();
    EXPECT_EQ(host.asked.back().text,
              "In the subjects, comments and replies of this file\u2019s markups ($1, $2 \u2026 insert the pattern\u2019s groups).");
    host.reply(answer, "GATE");
    EXPECT_TRUE(host.replaces.empty()) << "no count is asked for";
  }

  search.replace();
  // Continue with an empty text is a replacement like any other and must not be mistaken for
  // Cancel.
  host.reply(0, "");
  ASSERT_EQ(host.replaces.size(), 1u);
  EXPECT_EQ(host.replaces[0].replacement, "") << "an empty replacement is sent";
  EXPECT_EQ(json::boolean(host.replaces[0].options, "regex"), true);
  host.replaces[0].done(Json(R"({"replacements":1,"markups":1})"), std::nullopt);
  // One match in one markup uses the singular for both words.
  EXPECT_EQ(host.asked.back().title, "Replace 1 match in 1 markup?");
  // Only the dry run has been sent at this point, so Cancel here leaves the markups unchanged.
  host.reply(1);
  EXPECT_EQ(host.replaces.size(), 1u) << "Cancel sends no replacement";
}

TEST(SearchControllerReplace, NoMatchAndFailuresAreEachShownWithTheirText) {
  struct Case {
    const char* name;
    std::optional<Json> count;
    std::optional<std::string> countError;
    std::optional<std::string> replaceError;  // the replacement fails with this (reached only with matches)
    const char* title;
    const char* text;
  };
  // The first three rows end with the count, so the dry run stays the only request. "[]" does
  // parse but is no object, and is reported as no result. The last two count 2 matches and fail at
  // the replacement itself; an empty error text still counts as a failure and is shown as "?".
  const Case cases[] = {
      {"no match", Json(R"({"replacements":0,"markups":0})"), std::nullopt, std::nullopt,
       "No markup text matches \u201CDOOR\u201D",
       "Replace changes subjects, comments and replies (not the drawing's text, measurements or stamps)."},
      {"count fails", std::nullopt, "The document is read-only.", std::nullopt, "Couldn't count the matches",
       "The document is read-only."},
      {"count unreadable", Json("[]"), std::nullopt, std::nullopt, "Couldn't count the matches",
       "The drawing engine gave no result."},
      {"replace fails", Json(R"({"replacements":2,"markups":1})"), std::nullopt, "This PDF is encrypted.",
       "Couldn't replace in markups", "This PDF is encrypted."},
      {"replace fails silently", Json(R"({"replacements":2,"markups":1})"), std::nullopt, "",
       "Couldn't replace in markups", "?"},
  };
  for (const auto& c : cases) {
    FakeSearchHost host;
    SearchController search(host);
    host.field = "DOOR";
    search.replace();
    host.reply(0, "GATE");
    host.replaces.at(0).done(c.count, c.countError);
    if (c.replaceError) {
      // Button 0 confirms the count, and this sends the second request, which the next line lets
      // fail.
      host.reply(0);
      host.replaces.at(1).done(std::nullopt, c.replaceError);
    } else {
      EXPECT_EQ(host.replaces.size(), 1u) << c.name;
    }
    EXPECT_EQ(host.asked.back().title, c.title) << c.name;
    EXPECT_EQ(host.asked.back().text, c.text) << c.name;
    // A single OK button marks a message; the questions before it have two buttons.
    EXPECT_EQ(host.asked.back().buttons, (std::vector<std::string>{"OK"})) << c.name;
  }
}

TEST(SearchControllerReplace, AnswersAfterTheControllerHasGoneDoNothing) {
  FakeSearchHost host;
  int heard = 0;
  {
    SearchController search(host);
    host.field = "DOOR";
    search.replace();
    host.reply(0, "GATE");
    // replaceNow() asks nothing and sends its request directly, so two requests wait when the
    // controller is destroyed.
    search.replaceNow("DOOR", "GATE", [&](const Json&) { ++heard; });
  }
  // The host still holds both callbacks. Each has to notice that its controller is gone before
  // using it: the first would ask the second question, and the other would call the listener.
  host.replaces.at(0).done(Json(R"({"replacements":2,"markups":1})"), std::nullopt);
  host.replaces.at(1).done(Json(R"({"replacements":2,"markups":1})"), std::nullopt);
  EXPECT_EQ(host.asked.size(), 1u);
  EXPECT_EQ(heard, 0);
}

// Three hits on two sheets, so a run answered with them reads "3 symbols on 2 sheets".
Json visualHits() {
  return Json::array({Json{{"kind", "visual"}, {"page", 0}, {"sheet", "A-101"}, {"snippet", "97 % match"}},
                      Json{{"kind", "visual"}, {"page", 0}, {"sheet", "A-101"}, {"snippet", "91 % match"}},
                      Json{{"kind", "visual"}, {"page", 1}, {"sheet", "A-102"}, {"snippet", "88 % match"}}});
}

// Gives the dumped text, which callers wrap in Json(), so the controller gets a JSON string to
// parse, as from a text search.
std::string visualAnswer(const Json& hits) { return Json{{"hits", hits}, {"pagesSearched", 2}}.dump(); }

TEST(SearchControllerVisual, APickWithABoxRunsOnItShowsTheSymbolsAndRemembersTheBox) {
  FakeSearchHost host;
  SearchController search(host);
  // Text left in the field would look like the query of the visual search, so the pick has to
  // empty it.
  host.field = "DOOR";
  std::vector<Json> summaries;
  search.pickSymbol(std::vector<double>{100, 100, 140, 140}, std::nullopt, [&](const Json& s) { summaries.push_back(s); });
  EXPECT_EQ(search.mode(), Mode::visual);
  EXPECT_EQ(search.shownQuery(), "Visual search");
  EXPECT_EQ(host.field, "");
  EXPECT_EQ(search.statusText(), "Looking for the symbol\u2026");
  ASSERT_EQ(host.scripts.size(), 1u);
  EXPECT_EQ(host.scripts[0].script, "return await window.quova.visualSearch.run(o)");
  // The options not chosen by the user go along with their defaults, such as the threshold 0.8 and
  // the scope "sheet", so the script gets a complete set.
  EXPECT_EQ(host.scripts[0].arguments["o"], (Json{{"threshold", 0.8}, {"rotations", false}, {"sizes", false}, {"scope", "sheet"},
                                                  {"rect", {100, 100, 140, 140}}, {"page", 0}}))
      << "a box without a page is on sheet 0";

  struct Progress {
    const char* type;
    Json message;
    const char* status;
  };
  // done counts finished sheets, so 2 of 5 reads "sheet 3", and 5 of 5 is held at 5. A message for
  // a single sheet or a cancelled run leaves the status as it was. A finished pick goes back to
  // the general text, as the search on its box only begins then.
  const Progress steps[] = {
      {"visualSearchProgress", Json{{"done", 2}, {"total", 5}}, "Looking on sheet 3 of 5\u2026"},
      {"visualSearchProgress", Json{{"done", 1}, {"total", 1}}, "Looking on sheet 3 of 5\u2026"},
      {"visualSearchProgress", Json{{"done", 3}, {"total", 5}, {"cancelled", true}}, "Looking on sheet 3 of 5\u2026"},
      {"visualSearchProgress", Json{{"done", 5}, {"total", 5}}, "Looking on sheet 5 of 5\u2026"},
      {"visualSearchPicked", Json::object(), "Looking for the symbol\u2026"},
  };
  for (const auto& p : steps) {
    search.visualProgress(p.type, p.message);
    EXPECT_EQ(search.statusText(), p.status) << p.message.dump();
  }

  host.scripts[0].done(Json(visualAnswer(visualHits())), std::nullopt);
  EXPECT_EQ(search.statusText(), "3 symbols on 2 sheets");
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0], (Json{{"hits", 3}, {"error", nullptr}}));
  // After the hits, the controller asks the engine which box it used. The answer names page 1 and
  // not the page 0 that was sent, and the engine's page is the one remembered.
  ASSERT_EQ(host.scripts.size(), 2u);
  EXPECT_EQ(host.scripts[1].script, "return window.quova.visualSearch.last()");
  host.scripts[1].done(Json(R"({"source":{"rect":[100,100,140,140],"page":1}})"), std::nullopt);
  ASSERT_TRUE(search.visualSource());
  EXPECT_EQ(search.visualSource()->page, 1);
  EXPECT_EQ(search.visualSource()->rect, (std::vector<double>{100, 100, 140, 140}));

  // A new threshold runs again on the remembered box, without a new drag.
  VisualOptions stricter;
  stricter.threshold = 0.9;
  // visualChanged() keeps the box and sends it with the new threshold, so the script is run() and
  // not pick().
  search.visualChanged(stricter);
  ASSERT_EQ(host.scripts.size(), 3u);
  EXPECT_EQ(host.scripts[2].script, "return await window.quova.visualSearch.run(o)");
  EXPECT_EQ(host.scripts[2].arguments["o"]["threshold"], 0.9);
  // This is the page from the remembered source.
  EXPECT_EQ(host.scripts[2].arguments["o"]["page"], 1);

  // Progress after a text search took over is ignored.
  search.run("DOOR");
  search.visualProgress("visualSearchProgress", Json{{"done", 1}, {"total", 4}});
  EXPECT_NE(search.statusText(), "Looking on sheet 2 of 4\u2026");
}

TEST(SearchControllerVisual, OnlyTheLaterOfTwoPicksIsTakenAndUnreadableAnswersClear) {
  FakeSearchHost host;
  SearchController search(host);
  int firstDone = 0;
  // Without a box the controller sends the pick script and the status asks for a drag. With one it
  // would run at once.
  search.pickSymbol(std::nullopt, std::nullopt, [&](const Json&) { ++firstDone; });
  EXPECT_EQ(host.scripts[0].script, "return await window.quova.visualSearch.pick(o)");
  EXPECT_EQ(search.statusText(), "Drag a box around a symbol on the sheet");
  search.pickSymbol(std::nullopt, std::nullopt);
  // The second pick has replaced the first, so this late answer is dropped: no hits, no callback
  // and no question about the box used.
  host.scripts[0].done(Json(visualAnswer(visualHits())), std::nullopt);
  EXPECT_EQ(firstDone, 0);
  EXPECT_TRUE(search.hits().empty());
  // This is the answer of the current pick. The request for its box follows as scripts[2],
  // directly behind the two picks, since the dropped answer sent none.
  host.scripts[1].done(Json(visualAnswer(Json::array({visualHits()[0]}))), std::nullopt);
  EXPECT_EQ(search.statusText(), "1 symbol");
  // A last() without a usable source keeps none.
  host.scripts[2].done(Json(R"({"source":{"page":2}})"), std::nullopt);
  // A source with a page but no box cannot be searched again, so none is kept.
  EXPECT_FALSE(search.visualSource());

  struct Case {
    std::optional<Json> value;
    std::optional<std::string> error;
    bool shown;
    const char* status;
  };
  // An error is shown to the user and the search stays on screen. An answer that is no object, or
  // none at all, clears the search, so shownQuery() is empty afterwards.
  const Case cases[] = {
      {std::nullopt, "The box is too small to hold a symbol.", true, "The box is too small to hold a symbol."},
      {Json("[]"), std::nullopt, false, ""},
      {std::nullopt, std::nullopt, false, ""},
      {Json(3), std::nullopt, false, ""},
  };
  for (const auto& c : cases) {
    search.pickSymbol(std::vector<double>{1, 2, 30, 40}, 0);
    host.scripts.back().done(c.value, c.error);
    EXPECT_EQ(search.shownQuery().has_value(), c.shown) << c.status;
    if (c.shown) {
      // Searched for and not compared whole, because the status may have words around the error's
      // text.
      EXPECT_NE(search.statusText().find(c.status), std::string::npos) << search.statusText();
    }
    EXPECT_FALSE(search.running());
  }
}

// Placing sends the shown visual hits to the engine and reports how many counts it made, which can
// be fewer than the hits.
TEST(SearchControllerVisual, PlaceCountsSendsTheHitsAndCountsWhatTheEngineMade) {
  FakeSearchHost host;
  SearchController search(host);
  search.placeCounts();
  EXPECT_EQ(host.beeps, 1) << "no visual search shown";
  search.pickSymbol(std::vector<double>{1, 2, 30, 40}, 0);
  host.scripts[0].done(Json(visualAnswer(Json::array())), std::nullopt);
  // A visual search is shown here but found nothing, and this is refused with a beep just like no
  // search.
  search.placeCounts();
  EXPECT_EQ(host.beeps, 2) << "no hits";
  search.pickSymbol(std::vector<double>{1, 2, 30, 40}, 0);
  // The empty answer before may have sent scripts too, so the new run is taken from the end of the
  // list.
  host.scripts.back().done(Json(visualAnswer(visualHits())), std::nullopt);

  struct Case {
    std::optional<Json> value;
    std::optional<std::string> error;
    long long placed;
  };
  // The engine's list is counted and not the three hits sent: two entries give 2. An object in
  // place of a list and an error both give 0, and the listener is called in each case.
  const Case cases[] = {
      {Json(R"(["m1","m2"])"), std::nullopt, 2},
      {Json("{}"), std::nullopt, 0},
      {std::nullopt, "The document is read-only.", 0},
  };
  for (const auto& c : cases) {
    std::optional<long long> placed;
    search.placeCounts([&](long long n) { placed = n; });
    ASSERT_EQ(host.scripts.back().script, "return window.quova.visualSearch.placeCounts(h, null)");
    EXPECT_EQ(host.scripts.back().arguments["h"].size(), 3u);
    // The hits go back with the kind they came with.
    EXPECT_EQ(host.scripts.back().arguments["h"][0]["kind"], "visual");
    host.scripts.back().done(c.value, c.error);
    EXPECT_EQ(placed, c.placed);
  }
  // The two beeps come from the refused calls above. A failed placement reports 0 without a beep,
  // unlike markForRedaction().
  EXPECT_EQ(host.beeps, 2);
}

}  // namespace
}  // namespace quova
