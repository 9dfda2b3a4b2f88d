// A window's two drawing panes, driven with recorded panes and a fake clock: where engine calls go, which
// messages the window follows, edits passed between the panes (held until the second pane is seeded,
// dropped during a renumbering reload), view sync and nudging, the reload after 0.4 s of quiet, and what
// a load of the second pane opens and where it starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/layout/SplitFlow.hpp"
#include "tests/unit/model/ModelFakes.hpp"

namespace quova {
namespace {

// One thing handed to a pane, kept in order. `arguments` is null for a plain script or an
// evaluation and holds the passed Json for a call, so a test can pick out the calls with
// is_object().
struct Sent {
  bool second;
  std::string what;  // the script, or the body of a call
  Json arguments;
};

// Stands in for the window: it carries nothing out and records what SplitFlow asks for, so a test
// can check the target pane, the text and the order. It keeps a reference to the test's
// SplitState, which has to outlive it.
class RecordedPanes : public SplitPanes {
 public:
  explicit RecordedPanes(SplitState& state) : state_(state) {}
  bool hasSecond() const override { return second; }
  std::optional<std::filesystem::path> documentFile() const override { return file; }
  void run(bool inSecond, const std::string& js) override { sent.push_back({inSecond, js, nullptr}); }
  void call(bool inSecond, const std::string& body, const Json& arguments) override {
    sent.push_back({inSecond, body, arguments});
  }
  // Answers at once, before returning, so whatever the flow sends in response is already in `sent`
  // when the tested call comes back. `answer` starts as nullopt, which stands for an evaluation
  // that gave no result.
  void evaluate(bool inSecond, const std::string& js, std::function<void(std::optional<std::string>)> done) override {
    evaluated.push_back({inSecond, js, nullptr});
    done(answer);
  }
  // Writes the shared state as well as recording the move, because the flow decides later messages
  // by `focusedSecond`. Without the write, a second interaction in the same pane would still be
  // judged as coming from the unfocused one.
  void focus(bool inSecond) override {
    focusMoves.push_back(inSecond);
    state_.focusedSecond = inSecond;
  }
  void ringOnFirst() override { ++ringMoves; }
  void secondReady() override { ++readies; }
  void reloadSecond() override { ++reloads; }
  void beep() override { ++beeps; }
  void updateBand() override { ++bandUpdates; }
  void log(const std::string& line) override { lines.push_back(line); }

  // Texts sent to one pane, in sending order. Both plain scripts and call bodies are included, but
  // evaluated scripts are not, as they are kept in `evaluated`.
  std::vector<std::string> scripts(bool inSecond) const {
    std::vector<std::string> out;
    for (const auto& s : sent)
      if (s.second == inSecond) out.push_back(s.what);
    return out;
  }

  // These three are inputs a test sets: whether a second pane exists, the window's document, and
  // the result of the next evaluation. The vectors and counters below only grow, so a test clears
  // them or compares with an earlier count.
  bool second = true;
  std::optional<std::filesystem::path> file = std::filesystem::path("/plans/A-101.pdf");
  std::optional<std::string> answer;
  std::vector<Sent> sent, evaluated;
  std::vector<bool> focusMoves;
  std::vector<std::string> lines;
  int ringMoves = 0, readies = 0, reloads = 0, beeps = 0, bandUpdates = 0;

 private:
  SplitState& state_;
};

// Starts each test with a vertical split whose second engine is ready but not yet seeded. Tests of
// edits, view sync or focus call seeded() first, since unseeded panes hold edits back and do not
// follow views.
class SplitFlowTest : public ::testing::Test {
 protected:
  SplitFlowTest() : panes(state), flow(state, panes, clock) {
    state.orientation = SplitOrientation::vertical;
    state.secondReady = true;
  }
  // The second pane shows the window's document and has been seeded with it.
  void seeded() {
    // Both fields matter. `seeded` lets edits and views pass, and `docURL` equal to the window's
    // file tells the flow that the second pane belongs to this document. With another path, the
    // next message of the first pane would be treated as a change of document.
    state.seeded = true;
    state.docURL = panes.file;
  }
  // Builds the message an engine sends after an edit. `from` is the number of the sending pane and
  // `seq` its running number; both have to reach the other pane unchanged.
  Json mirror(Json ops, int from = 1, int seq = 1) { return {{"type", "mirror"}, {"ops", ops}, {"from", from}, {"seq", seq}}; }

  // The order of these members counts: `panes` and `flow` are constructed from the ones above
  // them, and members are built in the order of declaration and destroyed in reverse.
  SplitState state;
  RecordedPanes panes;
  test::FakeScheduler clock;
  SplitFlow flow;
};

// --- Calls ----------------------------------------------------------------------------------------------

TEST_F(SplitFlowTest, CallsGoToTheFirstPaneTheFocusedPaneOrBoth) {
  // `taken` is what routeCall returns: true means the second pane alone got the call, false leaves
  // it to go to the first pane as usual. A row with `taken` false and `toSecond` true therefore
  // reaches both, as fit() does while sync is off.
  const struct {
    const char* js;
    bool focusedSecond, sync, otherFile;
    bool taken, toSecond;
  } cases[] = {
      {"window.quova.undo()", false, false, false, false, false},
      {"window.quova.undo()", true, false, false, true, true},
      {" \n window.quova.goTo(3)", true, false, false, true, true},
      {"window.quova.fit()", false, false, false, false, true},  // sync off: both panes fit
      {"  window.quova.fitWidth()\t", true, false, false, false, true},
      {"window.quova.fit()", false, true, false, false, false},  // sync on: the focused pane only
      {"window.quova.fit()", true, true, false, true, true},
      {"window.quova.setAuthor([\"A\"][0])", false, false, false, false, true},
      {"window.quova.setAuthor([\"A\"][0])", false, false, true, false, true},
      {"window.quova.setReadOnly(true)", false, false, true, false, false},
      {"window.quova.setDocumentName([\"x\"][0])", true, false, true, false, false},
      {"window.quova.highlightHits([])", false, false, true, false, false},
      {"window.quova.setReadOnly(true)", false, false, false, false, true},
      {"window.quova.save()", true, false, false, false, false},
      {"document.title", true, false, false, false, false},
      // Another file in the focused second pane: it is only looked at, so edits and selections go to
      // the window's document in the first pane, and only navigation and zoom go to it.
      {"window.quova.deleteSelection()", true, false, true, false, false},
      {"window.quova.setStyle({}, {edit: true})", true, false, true, false, false},
      {"window.quova.undo()", true, false, true, false, false},
      {"window.quova.select([])", true, false, true, false, false},
      {"window.quova.zoomBy(1.25)", true, false, true, true, true},
      {"window.quova.nextPage(1)", true, false, true, true, true},
  };
  for (const auto& c : cases) {
    // All three inputs are set for every row, as the state lives on from one row to the next.
    state.focusedSecond = c.focusedSecond;
    state.sync = c.sync;
    state.otherFile = c.otherFile ? std::optional<std::filesystem::path>("/plans/B.pdf") : std::nullopt;
    panes.sent.clear();
    EXPECT_EQ(flow.routeCall(c.js), c.taken) << c.js;
    // The text has to arrive exactly as given. In the goTo row the leading space and newline are
    // passed over to find the function, yet they are still part of what the second pane receives.
    EXPECT_EQ(panes.scripts(true), c.toSecond ? std::vector<std::string>{c.js} : std::vector<std::string>{}) << c.js;
  }
}

TEST_F(SplitFlowTest, BeforeTheSecondEngineIsReadyOnlyTheFirstPaneGetsCalls) {
  // The focus stays in the second pane throughout, so undo() would be taken if either condition
  // were ignored. The first half has a pane whose engine is not ready, the second half a ready
  // flag but no pane.
  state.secondReady = false;
  state.focusedSecond = true;
  for (const char* js : {"window.quova.undo()", "window.quova.setAuthor([\"A\"][0])", "window.quova.fit()"})
    EXPECT_FALSE(flow.routeCall(js));
  state.secondReady = true;
  panes.second = false;
  EXPECT_FALSE(flow.routeCall("window.quova.undo()"));
  EXPECT_TRUE(panes.sent.empty());
}

// --- Messages -------------------------------------------------------------------------------------------

TEST_F(SplitFlowTest, TheWindowFollowsThePaneThatHasTheFocus) {
  seeded();
  // Here `taken` true means the message ends in the flow, and false lets it go on to the window. A
  // selection from the pane without the focus is taken, so it cannot overwrite what the window
  // shows for the focused one.
  const struct {
    SplitSource source;
    const char* type;
    bool focusedSecond, otherFile, taken;
  } cases[] = {
      {SplitSource::first, "selection", false, false, false},
      {SplitSource::second, "selection", false, false, true},
      {SplitSource::first, "selection", true, false, true},
      {SplitSource::second, "selection", true, false, false},
      {SplitSource::second, "page", true, false, false},
      {SplitSource::first, "markups", true, false, false},   // the document's model comes from the first pane
      {SplitSource::second, "markups", true, false, true},
      {SplitSource::second, "saved", true, false, true},
      {SplitSource::first, "selection", true, true, false},  // another file: the first pane leads
      {SplitSource::second, "selection", true, true, true},
      {SplitSource::second, "context", true, true, true},
      {SplitSource::stray, "selection", false, false, true},
      {SplitSource::stray, "ready", false, false, true},
  };
  for (const auto& c : cases) {
    state.focusedSecond = c.focusedSecond;
    state.otherFile = c.otherFile ? std::optional<std::filesystem::path>("/plans/B.pdf") : std::nullopt;
    EXPECT_EQ(flow.intercept(c.source, Json{{"type", c.type}}), c.taken) << c.type;
  }
  // Being taken or passed on does not move the focus by itself. A selection from the unfocused
  // second pane is dropped without bringing the focus there, and the context row starts with the
  // focus already in place.
  EXPECT_TRUE(panes.focusMoves.empty());
}

TEST_F(SplitFlowTest, AnInteractionInTheSecondPaneMovesTheFocusThereAndAContextMenuInTheFirstMovesItBack) {
  seeded();
  // The message moves the focus and is still passed on, so the window handles the context menu
  // with the second pane already leading.
  EXPECT_FALSE(flow.intercept(SplitSource::second, Json{{"type", "context"}, {"x", 4}}));
  EXPECT_EQ(panes.focusMoves, std::vector<bool>{true});
  EXPECT_TRUE(state.focusedSecond);
  EXPECT_FALSE(flow.intercept(SplitSource::second, Json{{"type", "measure"}}));
  EXPECT_EQ(panes.focusMoves.size(), 1u);  // already there
  EXPECT_FALSE(flow.intercept(SplitSource::first, Json{{"type", "context"}}));
  EXPECT_EQ(panes.focusMoves, (std::vector<bool>{true, false}));
  // Another file: a crop drawn there is refused with a beep.
  state.otherFile = "/plans/B.pdf";
  EXPECT_TRUE(flow.intercept(SplitSource::second, Json{{"type", "cropDrawn"}}));
  EXPECT_EQ(panes.beeps, 1);
}

TEST_F(SplitFlowTest, TheSecondEnginesOwnMessagesAreTakenAndWritten) {
  EXPECT_TRUE(flow.intercept(SplitSource::second, Json{{"type", "ready"}}));
  EXPECT_EQ(panes.readies, 1);
  EXPECT_TRUE(flow.intercept(SplitSource::second, Json{{"type", "log"}, {"text", "range read failed"}}));
  // A log line uses `text`, while the failures use `message` and name their type. The last two
  // show the edge cases: a number such as 403 is written as text, and a log without text still
  // gives a line with nothing after the prefix.
  EXPECT_TRUE(flow.intercept(SplitSource::second, Json{{"type", "openFailed"}, {"message", "no such file"}}));
  EXPECT_TRUE(flow.intercept(SplitSource::second, Json{{"type", "saveFailed"}, {"message", 403}}));
  EXPECT_TRUE(flow.intercept(SplitSource::second, Json{{"type", "log"}}));
  EXPECT_EQ(panes.lines, (std::vector<std::string>{"[split] pane 2: range read failed", "[split] pane 2 openFailed: no such file",
                                                   "[split] pane 2 saveFailed: 403", "[split] pane 2: "}));
}

TEST_F(SplitFlowTest, WithTheSplitViewClosedMessagesGoToTheWindowAndStrayOnesNowhere) {
  state.orientation.reset();
  panes.second = false;
  EXPECT_FALSE(flow.intercept(SplitSource::first, Json{{"type", "selection"}}));
  // With no other pane to take the edit, a mirror message from the first pane is not consumed
  // either. Messages of the second or a stray source are, because the window has no use for them
  // once the split is closed.
  EXPECT_FALSE(flow.intercept(SplitSource::first, Json{{"type", "mirror"}, {"ops", Json::array()}}));
  EXPECT_TRUE(flow.intercept(SplitSource::second, Json{{"type", "selection"}}));
  EXPECT_TRUE(flow.intercept(SplitSource::stray, Json{{"type", "markups"}}));
  EXPECT_TRUE(panes.sent.empty());
}

TEST_F(SplitFlowTest, ChangesOfTheFirstPanesSheetsMarkItStaleAndReloadTheSecondPane) {
  seeded();
  // `stale` says the first pane's sheets no longer match the file, and `readOnly` that the second
  // pane is locked until its reload. Order 1, 0, 2 gives sheets new numbers, so edits there would
  // hit the wrong ones; order 0, 1, 2 keeps every number and needs no lock.
  const struct {
    Json body;
    bool stale, readOnly;
  } cases[] = {
      {{{"type", "pages"}, {"order", {1, 0, 2}}, {"count", 3}}, true, true},
      {{{"type", "pages"}, {"order", {0, 1, 2}}, {"count", 3}}, true, false},  // renamed or rotated only
      {{{"type", "slipSheet"}}, true, false},
      {{{"type", "markups"}, {"reason", "flatten"}}, true, false},
      {{{"type", "markups"}, {"reason", "recovered"}}, true, false},
  };
  for (const auto& c : cases) {
    // Both flags are put back by hand because the recorded reloadSecond() only counts. In the
    // flow, `reloadPending` is cleared by finish(), which this test does not call.
    state.structureStale = false;
    state.reloadPending = false;
    panes.sent.clear();
    const int before = panes.reloads;
    EXPECT_FALSE(flow.intercept(SplitSource::first, c.body));
    EXPECT_EQ(state.structureStale, c.stale) << c.body.dump();
    EXPECT_EQ(state.reloadPending, c.readOnly) << c.body.dump();
    EXPECT_EQ(panes.scripts(true), c.readOnly ? std::vector<std::string>{"window.quova.setReadOnly(true)"} : std::vector<std::string>{});
    clock.advance(SplitFlow::reloadDelay);
    EXPECT_EQ(panes.reloads, before + 1) << c.body.dump();
  }
  // An ordinary edit changes nothing of the sheets.
  state.structureStale = false;
  flow.intercept(SplitSource::first, Json{{"type", "markups"}, {"dirty", true}});
  clock.advance(1);
  EXPECT_FALSE(state.structureStale);
  // Still the five reloads of the five rows above: the dirty edit scheduled none, even after a
  // whole second.
  EXPECT_EQ(panes.reloads, 5);
}

TEST_F(SplitFlowTest, ASaveWithNothingLeftUnsavedMakesTheFileCurrentAgain) {
  // The three cases are nothing unsaved, something unsaved, and no `dirty` field at all, for which
  // null stands. A save without the field counts as complete and clears the flag; `dirty` true
  // keeps it, so a later load still takes a snapshot.
  for (auto [dirty, stale] : {std::pair{Json(false), false}, {Json(true), true}, {Json(nullptr), false}}) {
    state.structureStale = true;
    Json body = {{"type", "saved"}};
    if (!dirty.is_null()) body["dirty"] = dirty;
    flow.intercept(SplitSource::first, body);
    EXPECT_EQ(state.structureStale, stale) << body.dump();
  }
}

TEST_F(SplitFlowTest, ThreeChangesATenthOfASecondApartCauseOneReloadAfterTheLast) {
  seeded();
  // The changes fall at 0, 0.1 and 0.2 s, and each one restarts the 0.4 s wait, so the reload is
  // due at 0.6 s. The loop ends at 0.3 s; the next steps reach 0.55 s, with no reload, and 0.61 s,
  // with one.
  for (int i = 0; i < 3; ++i) {
    flow.intercept(SplitSource::first, Json{{"type", "slipSheet"}});
    clock.advance(0.1);
  }
  EXPECT_EQ(panes.reloads, 0);
  clock.advance(0.25);
  EXPECT_EQ(panes.reloads, 0);
  clock.advance(0.06);
  EXPECT_EQ(panes.reloads, 1);
  clock.advance(2);
  EXPECT_EQ(panes.reloads, 1);
  // Closing drops a reload still waiting.
  flow.scheduleReload();
  flow.cancelReload();
  clock.advance(1);
  EXPECT_EQ(panes.reloads, 1);
}

TEST_F(SplitFlowTest, AnotherDocumentInTheWindowStartsTheSecondPaneAgain) {
  seeded();
  state.focusedSecond = true;
  state.structureStale = true;
  // With the file unchanged and the focus in the second pane, a page message of the first pane is
  // taken as usual. The same message after the change of `file` below is passed on, because the
  // flow has put the focus back on the first pane by then.
  EXPECT_TRUE(flow.intercept(SplitSource::first, Json{{"type", "page"}, {"index", 0}}));  // same file: the focus leads
  EXPECT_EQ(panes.ringMoves, 0);
  panes.file = "/plans/A-102.pdf";
  EXPECT_FALSE(flow.intercept(SplitSource::first, Json{{"type", "page"}, {"index", 0}}));
  EXPECT_FALSE(state.focusedSecond);
  EXPECT_FALSE(state.structureStale);
  // The focus ring is moved through ringOnFirst().
  EXPECT_EQ(panes.ringMoves, 1);
  clock.advance(SplitFlow::reloadDelay);
  EXPECT_EQ(panes.reloads, 1);
}

// --- Edits between the panes ---------------------------------------------------------------------------------

TEST_F(SplitFlowTest, EditsPassToTheOtherPaneAsArgumentsNeverAsScriptText) {
  seeded();
  // The contents hold a quote and a closing bracket that would end a string literal and run as
  // code if the edit were pasted into a script. The call body therefore has to stay constant, with
  // the edit only in `arguments`.
  const Json ops = {{{"op", "put"}, {"markup", {{"id", "a"}, {"contents", "'); alert(1); ('"}}}}};
  Json body = mirror(ops, 2, 7);
  body["meta"] = {{"label", "Edit"}};
  EXPECT_TRUE(flow.intercept(SplitSource::second, body));
  ASSERT_EQ(panes.sent.size(), 1u);
  EXPECT_FALSE(panes.sent[0].second);
  EXPECT_EQ(panes.sent[0].what, "window.quova.viewsync.receive(ops, meta)");
  EXPECT_EQ(panes.sent[0].arguments["ops"], ops);
  // The sender's own meta is nested inside the new one, next to the reason, pane number and
  // sequence, so its keys cannot collide with those.
  EXPECT_EQ(panes.sent[0].arguments["meta"],
            (Json{{"reason", "mirror"}, {"from", 2}, {"seq", 7}, {"meta", {{"label", "Edit"}}}}));
  EXPECT_TRUE(flow.intercept(SplitSource::first, Json{{"type", "mirror"}, {"ops", "not a list"}}));
  ASSERT_EQ(panes.sent.size(), 2u);
  EXPECT_TRUE(panes.sent[1].second);
  // Malformed input is brought to a plain form instead of being refused: `ops` that is no list
  // becomes an empty list, a missing `from` or `seq` becomes 0, and the inner `meta` is left out.
  EXPECT_EQ(panes.sent[1].arguments, (Json{{"ops", Json::array()}, {"meta", {{"reason", "mirror"}, {"from", 0}, {"seq", 0}}}}));
  EXPECT_EQ(state.mirrored, 1);
  // Another file in the second pane takes no edits, and gives none.
  state.otherFile = "/plans/B.pdf";
  flow.intercept(SplitSource::first, mirror(ops));
  flow.intercept(SplitSource::second, mirror(ops));
  EXPECT_EQ(panes.sent.size(), 2u);
}

TEST_F(SplitFlowTest, EditsMadeBeforeTheSeedingArriveInOrderAfterIt) {
  flow.beginLoad();
  // The id of each removed markup equals its sequence number, so the order of arrival can be read
  // from the ids below.
  for (int seq = 1; seq <= 3; ++seq) flow.intercept(SplitSource::first, mirror(Json::array({{{"op", "remove"}, {"id", std::to_string(seq)}}}), 1, seq));
  EXPECT_TRUE(panes.sent.empty());
  ASSERT_EQ(state.queued.size(), 3u);
  flow.finish(2);
  std::vector<std::string> got;
  // Finishing also sends plain scripts to the second pane. Their arguments are null, so
  // is_object() keeps only the edits handed over.
  for (const auto& s : panes.sent)
    if (s.second && s.arguments.is_object()) got.push_back(s.arguments["ops"][0]["id"].get<std::string>());
  EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(state.queued.empty());
  const auto second = panes.scripts(true);
  // The page is limited inside the engine, which knows its own count. Asked for page 2, a document
  // of two pages gives min(2, 1) = 1, and one with no pages gives max(0, -1) = 0.
  EXPECT_NE(std::find(second.begin(), second.end(), "window.quova.goTo(Math.max(0, Math.min(2, window.quova.state.pageCount - 1)))"),
            second.end());
  // A new load before the seeding drops what waited.
  flow.beginLoad();
  flow.intercept(SplitSource::first, mirror(Json::array()));
  flow.beginLoad();
  panes.sent.clear();
  flow.finish(0);
  for (const auto& s : panes.sent) EXPECT_NE(s.what, "window.quova.viewsync.receive(ops, meta)");
}

TEST_F(SplitFlowTest, AnEditInTheSecondPaneDuringARenumberingReloadIsDroppedWithItsLine) {
  seeded();
  flow.intercept(SplitSource::first, Json{{"type", "pages"}, {"order", {2, 0, 1}}, {"count", 3}});
  ASSERT_TRUE(state.reloadPending);
  panes.sent.clear();
  // The edit is neither sent nor queued. It was made against the old order of the sheets, so
  // passing it on later could change a different sheet.
  flow.intercept(SplitSource::second, mirror(Json::array({{{"op", "remove"}, {"id", "a"}}}), 2));
  EXPECT_TRUE(panes.sent.empty());
  EXPECT_EQ(panes.lines, std::vector<std::string>{"[split] pane 2 edit dropped: its sheets are being reloaded"});
  // The finished reload lifts the read-only state, and edits pass again.
  flow.beginLoad();
  flow.finish(0);
  EXPECT_FALSE(state.reloadPending);
  // Lifting the lock is the first script the second pane gets once the load has begun, ahead of
  // everything else that finish() sends there.
  EXPECT_EQ(panes.scripts(true).front(), "window.quova.setReadOnly(false)");
  panes.sent.clear();
  flow.intercept(SplitSource::second, mirror(Json::array(), 2));
  EXPECT_EQ(panes.sent.size(), 1u);
}

TEST_F(SplitFlowTest, FinishingRunsWhatWaitedForTheSeedingOnceInOrder) {
  std::vector<int> ran;
  // finish() has to mark the pane as seeded, run these in the order they were added and empty the
  // list. The second finish(4) below would run them again if the list were kept.
  state.whenSeeded.push_back([&] { ran.push_back(1); });
  state.whenSeeded.push_back([&] { ran.push_back(2); });
  state.focusedSecond = true;
  flow.finish(4);
  EXPECT_TRUE(state.seeded);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_TRUE(state.whenSeeded.empty());
  // The announcement comes last, after the second pane has received its other scripts. The first
  // pane only gets the sync settings, here both off.
  EXPECT_EQ(panes.scripts(true).back(), "window.quova.viewsync.announce()");
  EXPECT_EQ(panes.scripts(false), std::vector<std::string>{"window.quova.setViewSync({\"on\":false,\"sheets\":false})"});
  flow.finish(4);
  EXPECT_EQ(ran.size(), 2u);
}

// --- Views ----------------------------------------------------------------------------------------------------

TEST_F(SplitFlowTest, AViewChangeIsFollowedInTheOtherPaneWithTheOffsetOnlyWhileSyncIsOn) {
  seeded();
  // The offset is how far the second pane stands from the first. Following the first pane it is
  // applied as it is, (-4, 2), and following the second it is negated, (4, -2), so a view passed
  // there and back does not drift.
  state.offset = {-4, 2};
  const Json body = {{"type", "viewChanged"}, {"page", 1}, {"zoom", 2}, {"left", 10}, {"top", 20}};
  // The message is taken even with sync off, since the window has no part in it; only the
  // following is left out.
  EXPECT_TRUE(flow.intercept(SplitSource::first, body));
  EXPECT_TRUE(panes.sent.empty());  // sync off
  state.sync = true;
  flow.intercept(SplitSource::first, body);
  flow.intercept(SplitSource::second, body);
  ASSERT_EQ(panes.sent.size(), 2u);
  // Only the four view fields travel on; the message's `type` is not part of the view.
  const Json view = {{"page", 1}, {"zoom", 2}, {"left", 10}, {"top", 20}};
  EXPECT_TRUE(panes.sent[0].second);
  EXPECT_EQ(panes.sent[0].what, "window.quova.viewsync.follow(view, shift)");
  EXPECT_EQ(panes.sent[0].arguments, (Json{{"view", view}, {"shift", {{"dx", -4.0}, {"dy", 2.0}}}}));
  EXPECT_FALSE(panes.sent[1].second);
  EXPECT_EQ(panes.sent[1].arguments["shift"], (Json{{"dx", 4.0}, {"dy", -2.0}}));
  // Before the seeding nothing follows.
  state.seeded = false;
  flow.intercept(SplitSource::first, body);
  EXPECT_EQ(panes.sent.size(), 2u);
}

TEST_F(SplitFlowTest, AligningTakesTheLeadersViewAsDataAndIgnoresNone) {
  seeded();
  state.offset = {0, 4};
  // Only an answer that parses to a JSON object is followed. The others cover each way to fail: a
  // null value, no answer, text that is not JSON, and valid JSON of the wrong kind.
  const struct {
    std::optional<std::string> answer;
    bool follows;
  } cases[] = {
      {R"({"page":0,"zoom":1.5,"left":3,"top":4})", true},
      {"null", false},
      {std::nullopt, false},
      {"window.close()", false},
      {"[1,2]", false},
  };
  for (const auto& c : cases) {
    panes.answer = c.answer;
    panes.sent.clear();
    // True makes the second pane the leader: its view is evaluated and the first pane follows,
    // with the offset (0, 4) negated to (0, -4).
    flow.align(true);
    ASSERT_EQ(panes.sent.size(), c.follows ? 1u : 0u) << c.answer.value_or("none");
    if (!c.follows) continue;
    EXPECT_FALSE(panes.sent[0].second);
    EXPECT_EQ(panes.sent[0].arguments["view"]["zoom"], 1.5);
    EXPECT_EQ(panes.sent[0].arguments["shift"], (Json{{"dx", 0.0}, {"dy", -4.0}}));
  }
  EXPECT_TRUE(panes.evaluated.back().second);
  EXPECT_EQ(panes.evaluated.back().what, "JSON.stringify(window.quova.viewsync.current())");
}

TEST_F(SplitFlowTest, SameSheetSyncTurnsViewSyncOnAndBothEnginesHearIt) {
  seeded();
  flow.setSyncSheets(true);
  EXPECT_TRUE(state.sync);
  const std::string js = "window.quova.setViewSync({\"on\":true,\"sheets\":true})";
  EXPECT_EQ(panes.scripts(false), std::vector<std::string>{js});
  EXPECT_EQ(panes.scripts(true), std::vector<std::string>{js});
  EXPECT_EQ(panes.evaluated.size(), 1u);  // and the panes are aligned, the first leading
  EXPECT_FALSE(panes.evaluated[0].second);
  flow.setSyncSheets(false);
  // Sheet sync needs view sync, so turning it on brings both, but turning it off leaves pan and
  // zoom as they are. Only setSync(false) ends them, and the last script shows both off.
  EXPECT_TRUE(state.sync);  // pan and zoom stay in step
  flow.setSync(false);
  EXPECT_FALSE(state.sync);
  EXPECT_EQ(panes.scripts(true).back(), "window.quova.setViewSync({\"on\":false,\"sheets\":false})");
}

TEST_F(SplitFlowTest, NudgingMovesTheOffsetByScreenStepsAndTurnsSyncOn) {
  seeded();
  // A step is 4 divided by the zoom and moves against the direction: at zoom 2 each nudge to the
  // right takes 2 from x, so two give -4.
  flow.nudge(1, 0, 2);
  EXPECT_TRUE(state.sync);
  flow.nudge(1, 0, 2);
  EXPECT_EQ(state.offset, (SplitOffset{-4, 0}));
  // The step is limited at small zooms too. 4 / 0.005 would be 800, but y rises by 400 only.
  flow.nudge(0, -1, 0.005);
  EXPECT_EQ(state.offset, (SplitOffset{-4, 400}));
  flow.nudge(0, 1, 100);  // never less than half a point
  EXPECT_EQ(state.offset, (SplitOffset{-4, 399.5}));
  // A nudge with no direction clears the offset and leaves sync on. With the split closed, as
  // below, a nudge changes nothing.
  flow.nudge(0, 0, 2);
  EXPECT_EQ(state.offset, (SplitOffset{}));
  EXPECT_TRUE(state.sync);
  state.orientation.reset();
  flow.nudge(1, 0, 1);
  EXPECT_EQ(state.offset, (SplitOffset{}));
}

// --- Loads --------------------------------------------------------------------------------------------------

TEST_F(SplitFlowTest, ALoadOpensTheFileUnlessTheFirstPanesSheetsDifferFromIt) {
  // The order of precedence shows in the last row: another file wins although both other
  // conditions hold. Otherwise either a stale structure or recovered unsaved work calls for a
  // snapshot, because the file on disk lacks those changes.
  const struct {
    bool other, stale, recoveredAndDirty;
    SplitLoad load;
  } cases[] = {
      {false, false, false, SplitLoad::documentFile},
      {false, true, false, SplitLoad::snapshot},
      {false, false, true, SplitLoad::snapshot},
      {true, true, true, SplitLoad::otherFile},
  };
  for (const auto& c : cases) {
    state.otherFile = c.other ? std::optional<std::filesystem::path>("/plans/B.pdf") : std::nullopt;
    state.structureStale = c.stale;
    EXPECT_EQ(flow.loadSource(c.recoveredAndDirty), c.load);
  }
}

TEST_F(SplitFlowTest, TheSecondPaneKeepsItsSheetOnceSeededWithTheSameFile) {
  // Keeping the sheet depends on having been seeded and on `docURL` matching the window's file.
  // `otherFile` plays no part, so only the change to A-102 below ends it.
  EXPECT_FALSE(flow.startPage(5).keep);  // never seeded: the first pane's sheet
  EXPECT_EQ(flow.startPage(5).page, 5);
  seeded();
  EXPECT_TRUE(flow.startPage(5).keep);
  state.otherFile = "/plans/B.pdf";  // another file and back keep it too
  EXPECT_TRUE(flow.startPage(5).keep);
  panes.file = "/plans/A-102.pdf";
  EXPECT_FALSE(flow.startPage(5).keep);
}

TEST_F(SplitFlowTest, TheReadyScriptCarriesRoleAndSettingsAsData) {
  SplitPaneSettings s;
  // Both kinds of quotes are in the name on purpose. It is written as a JSON string in a
  // one-element list and read back with [0], so the quotes arrive escaped and cannot end the
  // script's string.
  s.author = "O'Neil \"Ann\"";
  s.snapCall = R"(window.quova.setSnap({"on":true,"linework":true,"text":false,"images":true,"markups":true,"guides":true,"spacing":true}))";
  s.defaultScale = Json::parse(R"({"name":"1:100"})");
  s.volumeDepth = 4;
  s.volumeDepthUnit = "ft";
  s.fillGap = 2.5;
  s.standard = Json{{"name", "Firm"}};
  EXPECT_EQ(SplitFlow::readyScript(false, s),
            "window.quova.viewsync.setRole({ pane: 2, role: 'secondary' }); window.quova.setReadOnly(false); "
            "window.quova.setAuthor([\"O'Neil \\\"Ann\\\"\"][0]); window.quova.setSnap({\"on\":true,\"linework\":true,\"text\":false,\"images\":true,\"markups\":true,\"guides\":true,\"spacing\":true}); "
            "window.quova.setInvertDrawing(false); window.quova.setDefaultScale({\"name\":\"1:100\"}); "
            "window.quova.setDefaultDepth(4.0, [\"ft\"][0]); window.quova.setFillGap(2.5); "
            "window.quova.standards?.set({\"name\":\"Firm\"});");
  s.defaultScale = Json("alert(1)");  // stored text that is no scale stays out
  // A depth of 0 and a missing standard leave their calls out altogether, whereas the presence
  // call appears only when collaborators are hidden. The first argument, true below, means another
  // file: role 'other' and read-only.
  s.volumeDepth = 0;
  s.standard.reset();
  s.showCollaborators = false;
  EXPECT_EQ(SplitFlow::readyScript(true, s),
            "window.quova.viewsync.setRole({ pane: 2, role: 'other' }); window.quova.setReadOnly(true); "
            "window.quova.setAuthor([\"O'Neil \\\"Ann\\\"\"][0]); window.quova.setSnap({\"on\":true,\"linework\":true,\"text\":false,\"images\":true,\"markups\":true,\"guides\":true,\"spacing\":true}); "
            "window.quova.setInvertDrawing(false); window.quova.setFillGap(2.5); window.quova.setPresenceVisible(false);");
}

TEST(SplitRenumbers, OnlyTheSameOrderOfAllSheetsIsNoRenumbering) {
  // Only a complete list 0, 1, 2 with a matching `count` passes as unchanged. Anything incomplete
  // or malformed, such as a missing count, a string or 1.5, counts as a renumbering, so doubt
  // leads to a locked pane and a reload. An empty order does too.
  const struct {
    const char* body;
    bool renumbers;
  } cases[] = {
      {R"({"order":[0,1,2],"count":3})", false},
      {R"({"order":[1,0,2],"count":3})", true},
      {R"({"order":[0,1],"count":3})", true},
      {R"({"order":[],"count":0})", true},
      {R"({"order":[0,1,2]})", true},
      {R"({"order":[0,"1",2],"count":3})", true},
      {R"({"order":[0,1.5,2],"count":3})", true},
      {R"({"count":3})", true},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitFlow::renumbers(Json::parse(c.body)), c.renumbers) << c.body;
}

}  // namespace
}  // namespace quova
