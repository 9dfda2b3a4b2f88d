/*
 * Checks how a mirror takes deltas the engine pushes unasked: applied in order when they continue
 * the held revision, refused or left to a read otherwise. Each message wraps its delta as text,
 * and the rig's counters tell applied, refused and streamed parts apart. The model changes as soon
 * as a push is applied, while the panes hear of it on the next scheduler turn, so tests call
 * turn() between the push and the pane checks.
 */
#include <gtest/gtest.h>

#include "ModelFakes.hpp"

namespace quova::test {
namespace {

// dump() makes the delta a string inside the message. A nested object in its place does not count
// as a delta, as the table below shows.
Json pushed(const Json& delta, bool dirty = true) { return {{"type", "markups"}, {"dirty", dirty}, {"delta", delta.dump()}}; }

// The base is the revision the push builds on, rev the one it leads to, and count the total
// expected after removals and changes. Null lists are left out of the object.
Json push(std::int64_t base, std::int64_t rev, Json removed, Json changed, std::int64_t count) {
  Json d = {{"full", false}, {"base", base}, {"rev", rev}, {"count", count}};
  if (!removed.is_null()) d["removed"] = std::move(removed);
  if (!changed.is_null()) d["changed"] = std::move(changed);
  return d;
}

TEST(PushedDelta, APushForAnotherRevisionIsRefusedAndADeltaSinceOursIsRequested) {
  MirrorRig rig;
  rig.load(snapshot(7, 3));
  // Base 6 does not continue revision 7, so m0 stays. The held model is still good, so the read
  // asks for changes since 7 and not for everything.
  rig.mirror->markupsChanged(pushed(push(6, 8, {"m0"}, nullptr, 2)));
  EXPECT_EQ(rig.deltas.refused, 1);
  EXPECT_EQ(rig.deltas.applied, 0);
  EXPECT_EQ(rig.mirror->markups().size(), 3u);
  rig.scheduler.advance(0.061);
  EXPECT_EQ(rig.engine.evaluated.back(), "window.quova.getModelDelta(7)");
}

TEST(PushedDelta, WhatIsNotADeltaIsLeftToARefresh) {
  struct Case {
    const char* name;
    Json body;
    bool enabled;
    // A refusal is counted when delta text was there but could not be used. With no text, or with
    // deltas off, the method returns false and the counter stays at 0.
    std::int64_t refused;
  } cases[] = {
      {"no delta", {{"type", "markups"}}, true, 0},
      {"delta not a string", {{"type", "markups"}, {"delta", Json::object()}}, true, 0},
      {"text that does not parse", {{"type", "markups"}, {"delta", "{oops"}}, true, 1},
      {"text that is no object", {{"type", "markups"}, {"delta", "[1]"}}, true, 1},
      {"deltas switched off", pushed(push(7, 8, nullptr, nullptr, 3)), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MirrorRig rig;
    rig.deltas.enabled = c.enabled;
    rig.load(snapshot(7, 3));
    EXPECT_FALSE(rig.mirror->applyPushedDelta(c.body));
    EXPECT_EQ(rig.deltas.refused, c.refused);
    EXPECT_EQ(rig.mirror->modelRev(), 7);
  }
}

TEST(PushedDelta, PushesOfOneTurnGiveOneUpdateOfThePanes) {
  MirrorRig rig;
  rig.load(snapshot(7, 3));
  auto updates = rig.panes.count("list");
  // Each base is the revision the push before it reached: 7 to 8, 8 to 9, 9 to 10. This works
  // because pushes are applied at once, ahead of the panes.
  EXPECT_TRUE(rig.mirror->applyPushedDelta(pushed(push(7, 8, nullptr, {markup("x", 0, {{"index", 3}})}, 4))));
  EXPECT_TRUE(rig.mirror->applyPushedDelta(pushed(push(8, 9, {"x"}, nullptr, 3))));
  EXPECT_TRUE(rig.mirror->applyPushedDelta(pushed(push(9, 10, nullptr, {markup("m1", 2, {{"index", 1}})}, 3))));
  EXPECT_EQ(rig.panes.count("list"), updates);
  ASSERT_TRUE(rig.mirror->pendingPanels());

  rig.scheduler.turn();
  EXPECT_EQ(rig.panes.count("list"), updates + 1);
  EXPECT_FALSE(rig.mirror->pendingPanels());
  // The three pushes are merged: x came and went within the turn, so it is no insertion but still
  // appears as removed, and m1 is edited at position 1.
  const ListChange& change = rig.panes.changes.back();
  EXPECT_TRUE(change.inserted.empty());
  EXPECT_EQ(change.removed, (std::unordered_set<std::string>{"x"}));
  EXPECT_EQ(change.edited, (std::unordered_map<std::string, std::size_t>{{"m1", 1}}));
  EXPECT_EQ(rig.deltas.applied, 3);
  EXPECT_EQ(rig.mirror->modelRev(), 10);
}

TEST(PushedDelta, APushThatDoesNotFitForgetsTheRevision) {
  MirrorRig rig;
  rig.load(snapshot(7, 3));
  // Three markups less m0 make two, not the announced five. The mirror can no longer vouch for its
  // revision, so the next read passes -1.
  rig.mirror->markupsChanged(pushed(push(7, 8, {"m0"}, nullptr, 5)));
  EXPECT_EQ(rig.mirror->modelRev(), std::nullopt);
  EXPECT_EQ(rig.deltas.applied, 0);
  rig.scheduler.advance(0.151);
  EXPECT_EQ(rig.engine.evaluated.back(), "window.quova.getModelDelta(-1)");
}

TEST(PushedDelta, AChunkedLoadStreamsInPartsAndEndsOnTheLast) {
  MirrorRig rig;
  // Both calls leave a read waiting, which the last assertion of this test needs in order to mean
  // anything.
  rig.mirror->pageShown();
  rig.mirror->scheduleRefresh();
  std::vector<std::string> done;
  // No load is running yet, so the callback runs inside the call.
  rig.mirror->whenModelLoaded([&] { done.push_back("before"); });
  EXPECT_EQ(done.size(), 1u);

  // A part that arrives before the first model is dropped without asking for anything.
  EXPECT_TRUE(rig.mirror->applyPushedDelta(pushed(Json{{"full", false}, {"base", 3}, {"rev", 4}, {"loading", true}})));
  EXPECT_EQ(rig.deltas.refused, 1);

  // The stream opens with a full model at revision 1 holding 200 of 1000 markups, which gives the
  // panes their progress pair.
  Json first = snapshot(1, 200, 2);
  first["loading"] = true;
  first["total"] = 1000;
  EXPECT_TRUE(rig.mirror->applyPushedDelta(pushed(first)));
  rig.scheduler.turn();
  EXPECT_TRUE(rig.mirror->modelLoading());
  EXPECT_EQ(rig.panes.loading, (std::pair<std::int64_t, std::int64_t>{200, 1000}));
  rig.mirror->whenModelLoaded([&] { done.push_back("a"); });
  rig.mirror->whenModelLoaded([&] { done.push_back("b"); });

  // Part 1 goes from revision 1 to 2 with indexes 200 to 399 and a count of 400. Part 4 reaches
  // revision 5 and 1000 markups, and its loading flag is false.
  for (int part = 1; part < 5; ++part) {
    Json changed = Json::array();
    for (int i = 0; i < 200; ++i)
      changed.push_back(markup("p" + std::to_string(part) + "_" + std::to_string(i), 1, {{"index", part * 200 + i}}));
    Json d = push(part, part + 1, nullptr, changed, (part + 1) * 200);
    d["loading"] = part < 4;
    EXPECT_TRUE(rig.mirror->applyPushedDelta(pushed(d)));
    rig.scheduler.turn();
    // The waiting callbacks must stay silent through parts 1 to 3 and then run in the order they
    // were added.
    if (part < 4) {
      EXPECT_EQ(done.size(), 1u);
    }
  }
  EXPECT_FALSE(rig.mirror->modelLoading());
  EXPECT_EQ(rig.panes.loading, std::nullopt);
  EXPECT_EQ(done, (std::vector<std::string>{"before", "a", "b"}));
  EXPECT_EQ(rig.mirror->markups().size(), 1000u);
  EXPECT_EQ(rig.deltas.applied, 5);
  // The opening snapshot counts as a part too: one plus four.
  EXPECT_EQ(rig.deltas.parts, 5);
  EXPECT_EQ(rig.deltas.refused, 1);

  // The streamed mirror needed no read of its own: the pending refresh and the page check were
  // overtaken by the first part.
  rig.scheduler.advance(3.0);
  EXPECT_TRUE(rig.engine.evaluated.empty());
}

TEST(PushedDelta, PanesAreNotToldAfterTheMirrorIsGone) {
  MirrorRig rig;
  rig.load(snapshot(7, 3));
  auto events = rig.panes.events.size();
  EXPECT_TRUE(rig.mirror->applyPushedDelta(pushed(push(7, 8, {"m0"}, nullptr, 2))));
  // The pane update is already queued for the turn when the mirror goes, so the queued work has to
  // notice that its owner no longer exists.
  rig.mirror.reset();
  rig.scheduler.turn();
  EXPECT_EQ(rig.panes.events.size(), events);
}

}  // namespace
}  // namespace quova::test
