/*
 * Checks the life of the model mirror around the deltas themselves: when it asks the engine for a
 * model, which script it sends, and what it does with the answer. Refreshes are delayed by timers,
 * answers arrive later through the fake engine, and pushed changes are shown at the end of the
 * turn. The tests step through these moments by hand and watch the revision, the records, the
 * completions and the panes. Several cover answers that come too late, after a newer revision, a
 * new file or the end of the mirror.
 */
#include <gtest/gtest.h>

#include "ModelFakes.hpp"

namespace quova::test {
namespace {

// Each message restarts a wait of about 0.06 s. The last comes at +0.04, so nothing is sent at
// +0.099 and one request has gone out at +0.101.
TEST(ModelMirror, MeasureMessagesCoalesceIntoOneDeltaRequestAfterTheLast) {
  MirrorRig rig;
  rig.load(snapshot(4, 3));
  auto before = rig.engine.evaluated.size();

  rig.mirror->modelTouched();
  rig.scheduler.advance(0.02);
  rig.mirror->modelTouched();
  rig.scheduler.advance(0.02);
  rig.mirror->modelTouched();  // the last, at +0.04
  rig.scheduler.advance(0.059);
  EXPECT_EQ(rig.engine.evaluated.size(), before);
  rig.scheduler.advance(0.002);
  ASSERT_EQ(rig.engine.evaluated.size(), before + 1);
  EXPECT_EQ(rig.engine.evaluated.back(), "window.quova.getModelDelta(4)");
  rig.scheduler.advance(1.0);
  EXPECT_EQ(rig.engine.evaluated.size(), before + 1);
}

// A known revision asks for the changes since then, whatever the switch says. Without one, or for
// a full read, the switch chooses between getModelDelta(-1) and getModel.
TEST(ModelMirror, TheReadScriptDependsOnTheSwitchAndTheKnownRevision) {
  struct Case {
    bool deltas;
    std::optional<std::int64_t> rev;
    bool full;
    std::string script;
  } cases[] = {
      {true, std::nullopt, false, "window.quova.getModelDelta(-1)"},
      {false, std::nullopt, false, "window.quova.getModel({reported: true})"},
      {true, 7, false, "window.quova.getModelDelta(7)"},
      {false, 7, false, "window.quova.getModelDelta(7)"},
      {true, 7, true, "window.quova.getModelDelta(-1)"},
      {false, 7, true, "window.quova.getModel({reported: true})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script + (c.full ? " full" : ""));
    MirrorRig rig;
    // The switch is set after the mirror was built, so the mirror has to look at it when it makes
    // the script.
    rig.deltas.enabled = c.deltas;
    if (c.rev) rig.load(snapshot(*c.rev, 1));
    rig.mirror->refreshModel(c.full);
    EXPECT_EQ(rig.engine.evaluated.back(), c.script);
  }
}

// With no model yet the wait is about 0.15 s, not the 0.06 s used after one has arrived.
TEST(ModelMirror, BeforeTheFirstModelTheRefreshWaitsLonger) {
  MirrorRig rig;
  rig.mirror->scheduleRefresh();
  rig.scheduler.advance(0.149);
  EXPECT_TRUE(rig.engine.evaluated.empty());
  rig.scheduler.advance(0.002);
  EXPECT_EQ(rig.engine.evaluated, (std::vector<std::string>{"window.quova.getModelDelta(-1)"}));
}

// Both answers are the same snapshot with revision 5, older than the 6 held. How the read was
// asked decides: an ordinary one drops it, a full one takes it and the revision goes back. The
// completion runs either way.
TEST(ModelMirror, AStaleResultIsDroppedUnlessTheReadWasFull) {
  MirrorRig rig;
  rig.load(snapshot(6, 3));
  int thens = 0;
  rig.mirror->refreshModel(false, [&] { ++thens; });
  rig.engine.answer(snapshot(5, 1));
  EXPECT_EQ(thens, 1);
  EXPECT_EQ(rig.mirror->markups().size(), 3u);
  EXPECT_EQ(rig.mirror->modelRev(), 6);

  rig.mirror->refreshModel(true, [&] { ++thens; });
  rig.engine.answer(snapshot(5, 1));
  EXPECT_EQ(thens, 2);
  EXPECT_EQ(rig.mirror->markups().size(), 1u);
  EXPECT_EQ(rig.mirror->modelRev(), 5);
}

TEST(ModelMirror, UnusableResultsLeaveTheMirrorAndStillRunTheCompletion) {
  // The answers are no string at all, text that is not JSON, an array, a JSON string, and an
  // object holding a byte that is not valid UTF-8.
  for (std::optional<std::string> answer :
       {std::optional<std::string>(), std::optional<std::string>("not json"), std::optional<std::string>("[{}]"),
        std::optional<std::string>("\"{}\""), std::optional<std::string>("{\"rev\":9,\"markups\":[\"\xff\"]}")}) {
    SCOPED_TRACE(answer.value_or("(no string)"));
    MirrorRig rig;
    rig.load(snapshot(2, 4));
    auto shown = rig.panes.count("list");
    bool ran = false;
    rig.mirror->refreshModel(false, [&] { ran = true; });
    rig.engine.answer(answer);
    EXPECT_TRUE(ran);
    EXPECT_EQ(rig.mirror->markups().size(), 4u);
    EXPECT_EQ(rig.mirror->modelRev(), 2);
    EXPECT_EQ(rig.panes.count("list"), shown);
  }
}

TEST(ModelMirror, AFullSnapshotReplacesEverythingAndMissingKeysEmptyIt) {
  MirrorRig rig;
  Json model = snapshot(3, 2);
  model["columns"] = Json::array({{{"key", "cost"}, {"name", "Cost"}, {"type", "number"}}});
  // An id that is not a string is cached as an empty one, so the cached ids keep the same
  // positions as the records.
  model["markups"][1]["id"] = 12;
  rig.load(model);
  EXPECT_EQ(rig.mirror->columnDefs().size(), 1u);
  EXPECT_EQ(rig.panes.inspectorColumnDefs.size(), 1u);
  EXPECT_EQ(rig.cachedIds(), (std::vector<std::string>{"m0", ""}));
  EXPECT_TRUE(rig.panes.changes.back().all);

  rig.mirror->refreshModel(true);
  // This answer has no columns, markups or revision. Each is cleared instead of keeping its old
  // value, and the panes are told of the empty columns.
  rig.engine.answer(Json{{"pages", pagesOf(1)}});
  EXPECT_TRUE(rig.mirror->columnDefs().empty());
  EXPECT_TRUE(rig.panes.inspectorColumnDefs.empty());
  EXPECT_TRUE(rig.mirror->markups().empty());
  EXPECT_EQ(rig.mirror->pages().size(), 1u);
  EXPECT_EQ(rig.mirror->modelRev(), std::nullopt);
}

// While loading, the total is the one sent, here 40, or else the number of markups received so
// far, here 5. A model without the loading key ends the state.
TEST(ModelMirror, LoadingStateFollowsTheResults) {
  MirrorRig rig;
  Json part = snapshot(1, 5);
  part["loading"] = true;
  rig.load(part);
  EXPECT_TRUE(rig.mirror->modelLoading());
  EXPECT_EQ(rig.mirror->modelLoadTotal(), 5);

  part["total"] = 40;
  rig.load(part);
  EXPECT_EQ(rig.mirror->modelLoadTotal(), 40);

  rig.load(snapshot(2, 5));
  EXPECT_FALSE(rig.mirror->modelLoading());
}

// A batch opens the next file and waits for the mirror to say that its model is in: nothing left over
// from the previous file may say so first.
TEST(ModelMirror, NothingOfThePreviousFileTellsThatTheNextOneIsReady) {
  // The delta travels as JSON text inside the message, not as a nested object.
  auto push = [](const Json& model) { return Json{{"type", "markups"}, {"dirty", false}, {"delta", model.dump()}}; };
  struct Case {
    std::string name;
    std::function<void(MirrorRig&)> before;  // under way when the next file is opened
    std::function<void(MirrorRig&)> after;   // what then arrives of it
  } cases[] = {
      {"a refresh that was due", [](MirrorRig& r) { r.mirror->modelTouched(); },
       [](MirrorRig& r) {
         r.scheduler.advance(1.0);
         // What an engine that has only begun to open the next file would answer.
         while (!r.engine.pending.empty())
           r.engine.answer(Json{{"full", true}, {"rev", 9}, {"pages", Json::array()}, {"markups", Json::array()}});
       }},
      {"a read under way", [](MirrorRig& r) { r.mirror->refreshModel(false); },
       [](MirrorRig& r) { r.engine.answer(Json{{"full", false}, {"rev", 6}, {"changed", Json::array()}, {"count", 2}}); }},
      {"pushed changes not yet shown",
       [&push](MirrorRig& r) {
         // The pushed model is taken at once but shown only when the turn ends. The reset falls
         // between the two, so the posted showing must come to nothing.
         Json model = snapshot(6, 2);
         model["loading"] = false;
         ASSERT_TRUE(r.mirror->applyPushedDelta(push(model)));
       },
       [](MirrorRig& r) { r.scheduler.turn(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MirrorRig rig;
    rig.load(snapshot(5, 2));
    c.before(rig);
    rig.mirror->resetForNewFile();
    // The first load and the step before the reset may have left events, so only those that come
    // after the reset are counted.
    rig.panes.events.clear();
    c.after(rig);
    EXPECT_EQ(rig.panes.count("batch"), 0);
    EXPECT_TRUE(rig.mirror->pages().empty());

    // The next file's model, pushed once it is read, is the one that counts.
    Json next = snapshot(1, 3, 4);
    next["loading"] = false;
    EXPECT_TRUE(rig.mirror->applyPushedDelta(push(next)));
    // The batch hears of the model when the turn ends, not during the push.
    rig.scheduler.turn();
    EXPECT_EQ(rig.panes.count("batch"), 1);
    EXPECT_EQ(rig.mirror->pages().size(), 4u);
  }
}

// On sheet 0 the blank unknown record is skipped and the named one counts. On sheet 2 the head and
// its three members make 1, and the pane's row shows the same number.
TEST(ModelMirror, SheetCountsSkipUnlistedRecordsAndCountAGroupOnce) {
  MirrorRig rig;
  Json model = {{"rev", 1},
                {"pages", pagesOf(3)},
                {"markups",
                 {markup("blank", 0, {{"type", "unknown"}, {"subject", "  "}}),
                  markup("named", 0, {{"type", "unknown"}, {"subject", "Door"}}),
                  markup("g", 2, {{"group", "g"}}), markup("g1", 2, {{"group", "g"}}),
                  markup("g2", 2, {{"group", "g"}}), markup("g3", 2, {{"group", "g"}}), markup("plain", 1)}}};
  rig.load(model);
  EXPECT_EQ(rig.mirror->sheetCounts(), (SheetCounts{{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(rig.panes.rows[2].count, 1);
}

// With no load under way the work runs at once. During one it is queued, then run in order when
// the last part arrives, and only once: the later delta does not run it again.
TEST(ModelMirror, WorkWaitsForTheLastPartOfAChunkedLoad) {
  MirrorRig rig;
  std::vector<int> ran;
  rig.mirror->whenModelLoaded([&] { ran.push_back(0); });
  EXPECT_EQ(ran, (std::vector<int>{0}));

  Json part = snapshot(1, 2);
  part["loading"] = true;
  rig.load(part);
  rig.mirror->whenModelLoaded([&] { ran.push_back(1); });
  rig.mirror->whenModelLoaded([&] { ran.push_back(2); });
  EXPECT_EQ(ran, (std::vector<int>{0}));

  rig.load(snapshot(2, 4));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  rig.mirror->refreshModel(false);
  rig.engine.answer(Json{{"rev", 3}, {"full", false}, {"count", 4}});
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

// The engine still holds the callback of the read, and a refresh is due as well. Once the mirror
// is gone, the answer may run the caller's completion but must not reach the panes.
TEST(ModelMirror, AReadFinishingAfterTheMirrorIsGoneOnlyRunsItsCompletion) {
  MirrorRig rig;
  rig.load(snapshot(1, 2));
  bool ran = false;
  rig.mirror->refreshModel(false, [&] { ran = true; });
  rig.mirror->modelTouched();
  auto shown = rig.panes.events.size();
  rig.mirror.reset();
  rig.engine.answer(snapshot(2, 9));
  rig.scheduler.advance(1.0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(rig.panes.events.size(), shown);
}

// Removing m0 from 4 records leaves 3, not 99, so the delta is refused. The mirror forgets its
// revision and asks for everything straight away; the completion waits for that second answer and
// runs once.
TEST(ModelMirror, ADeltaThatDoesNotFitLeadsToOneFullRead) {
  MirrorRig rig;
  rig.load(snapshot(3, 4));
  int thens = 0;
  rig.mirror->refreshModel(false, [&] { ++thens; });
  rig.engine.answer(Json{{"rev", 4}, {"full", false}, {"removed", {"m0"}}, {"count", 99}});
  EXPECT_EQ(thens, 0);
  EXPECT_EQ(rig.mirror->modelRev(), std::nullopt);
  EXPECT_EQ(rig.engine.evaluated.back(), "window.quova.getModelDelta(-1)");
  EXPECT_EQ(rig.mirror->markups().size(), 4u);  // untouched until the full read arrives
  rig.engine.answer(snapshot(4, 3));
  EXPECT_EQ(thens, 1);
  EXPECT_EQ(rig.mirror->markups().size(), 3u);
  EXPECT_EQ(rig.mirror->modelRev(), 4);
}

// The delta carries pages but no changed records: the pages are replaced, and the list is told of
// an empty change instead of a full redraw.
TEST(ModelMirror, ARequestedDeltaTakesItsPagesAndIsShownAsADelta) {
  MirrorRig rig;
  rig.load(snapshot(3, 4, 2));
  rig.mirror->refreshModel(false);
  rig.engine.answer(Json{{"rev", 4}, {"full", false}, {"pages", pagesOf(5)}, {"count", 4}});
  EXPECT_EQ(rig.mirror->pages().size(), 5u);
  EXPECT_EQ(rig.mirror->modelRev(), 4);
  EXPECT_TRUE(rig.panes.changes.back().isEmpty());
}

TEST(ModelMirror, LookUpsByIdFollowStructuralChanges) {
  MirrorRig rig;
  rig.load(snapshot(1, 5));
  // Looking up before the delta means that any table made for the old order has to be renewed by
  // it.
  EXPECT_EQ(rig.mirror->markupIndex("m3"), 3u);
  ASSERT_TRUE(rig.mirror->takeModel(
      Json{{"rev", 2}, {"full", false}, {"removed", {"m0"}}, {"changed", {markup("new", 0, {{"index", 0}})}}, {"count", 5}}));
  EXPECT_EQ(rig.mirror->markupIndex("new"), 0u);
  // m3 moves down one when m0 goes and up one when the new record enters at 0, so it is at 3
  // again.
  EXPECT_EQ(rig.mirror->markupIndex("m3"), 3u);
  EXPECT_EQ(rig.mirror->markupIndex("m0"), std::nullopt);
  ASSERT_NE(rig.mirror->markup("m4"), nullptr);
  EXPECT_EQ((*rig.mirror->markup("m4"))["id"], "m4");
}

// Writes each report as sheets, markups and the first sheet's label, with "-" when there is no
// first sheet and "?" when its label cannot be read.
struct RecordingRecents : RecentsFollower {
  std::vector<std::string> events;
  void newFile() override { events.push_back("newFile"); }
  void modelCounts(std::size_t sheets, std::int64_t markups, const Json* first) override {
    events.push_back(std::to_string(sheets) + " " + std::to_string(markups) + " " +
                     (first ? json::str(*first, "label").value_or("?") : "-"));
  }
};

// The part marked as loading reports nothing; the whole model then gives "3 5 A-100". A model
// without sheets still reports, as "0 0 -".
TEST(MirrorRecents, TheReporterHearsTheCountsOnceTheLoadIsWholeAndEachNewFile) {
  MirrorRig rig;
  RecordingRecents recents;
  rig.mirror->setRecents(&recents);
  Json part = snapshot(1, 4);
  part["loading"] = true;
  rig.load(part);
  EXPECT_TRUE(recents.events.empty());
  rig.load(snapshot(2, 5));
  rig.mirror->resetForNewFile();
  rig.load(snapshot(1, 0, 0));
  EXPECT_EQ(recents.events, (std::vector<std::string>{"3 5 A-100", "newFile", "0 0 -"}));
}


}  // namespace
}  // namespace quova::test
