/*
 * Checks how the mirror applies a delta to its list of markups and keeps the ids, sheet counts and
 * change report in step. Tests load a snapshot through MirrorRig, apply a hand-built delta, then
 * compare the mirror with expected values. An edit whose id already sits at its index is replaced
 * in place, while other changes take a general path of removing and inserting. The last test
 * compares random deltas with a plain reimplementation and the running sheet counts with a full
 * recount.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/document/MarkupFilter.hpp"
#include "ModelFakes.hpp"

namespace quova::test {
namespace {

// Adjusting counts step by step can leave a sheet with an entry of 0, so these are dropped before
// comparing with a fresh recount.
SheetCounts nonZero(SheetCounts counts) {
  std::erase_if(counts, [](const auto& e) { return e.second == 0; });
  return counts;
}

// A null argument leaves its key out altogether, which differs from sending an empty list. The
// count is the number of records expected after the delta.
Json delta(Json removed, Json changed, std::int64_t count) {
  Json d = {{"full", false}, {"rev", 2}, {"count", count}};
  if (!removed.is_null()) d["removed"] = std::move(removed);
  if (!changed.is_null()) d["changed"] = std::move(changed);
  return d;
}

// The count is the check that the mirror and the engine agree: with 4 records a count of 5 is
// refused, and so is a delta with no count.
TEST(ModelDelta, AnEmptyDeltaNeedsTheRightCount) {
  MirrorRig rig;
  rig.load(snapshot(1, 4));
  auto same = rig.mirror->applyModelDelta(delta(nullptr, nullptr, 4));
  ASSERT_TRUE(same);
  EXPECT_TRUE(same->isEmpty());
  EXPECT_FALSE(rig.mirror->applyModelDelta(delta(nullptr, nullptr, 5)));
  EXPECT_FALSE(rig.mirror->applyModelDelta(Json{{"full", false}}));
}

// Positions in the edited map are those in the full list. The index is only transport data and is
// stripped before the record is stored.
TEST(ModelDelta, EditsAtTheirPositionsAreReplacedInPlace) {
  MirrorRig rig;
  rig.load(snapshot(1, 6));
  auto idsBefore = rig.cachedIds();
  auto countsBefore = rig.mirror->sheetCounts();

  auto change = rig.mirror->applyModelDelta(delta(
      nullptr, {markup("m1", 1, {{"index", 1}, {"subject", "A"}}), markup("m4", 1, {{"index", 4}, {"subject", "B"}})}, 6));
  ASSERT_TRUE(change);
  EXPECT_EQ(change->edited, (std::unordered_map<std::string, std::size_t>{{"m1", 1}, {"m4", 4}}));
  EXPECT_TRUE(change->inserted.empty());
  EXPECT_TRUE(change->removed.empty());
  EXPECT_EQ(rig.mirror->markups()[4]["subject"], "B");
  EXPECT_FALSE(rig.mirror->markups()[4].contains("index"));
  EXPECT_EQ(rig.cachedIds(), idsBefore);
  EXPECT_EQ(rig.mirror->sheetCounts(), countsBefore);

  // Moving a markup to another sheet changes the counts of two sheets.
  ASSERT_TRUE(rig.mirror->applyModelDelta(delta(nullptr, {markup("m0", 2, {{"index", 0}})}, 6)));
  // Six markups over three sheets start as 2 on each; m0 leaves sheet 0 for sheet 2, giving 1, 2
  // and 3.
  EXPECT_EQ(rig.mirror->sheetCounts(), (SheetCounts{{0, 1}, {1, 2}, {2, 3}}));
}

// In-place edits are written before the count is compared, so a refused delta can leave its new
// records behind. The general path differs: there a refusal changes nothing.
TEST(ModelDelta, AnInPlaceEditWithAWrongCountKeepsTheReplacementButDoesNotApply) {
  MirrorRig rig;
  rig.load(snapshot(1, 3));
  EXPECT_FALSE(rig.mirror->applyModelDelta(delta(nullptr, {markup("m2", 0, {{"index", 2}, {"subject", "X"}})}, 4)));
  EXPECT_EQ(rig.mirror->markups()[2]["subject"], "X");
}

// Position 3 holds m3, so m5 cannot be replaced where it stands. It is taken out of the end and
// put in at 3, and is therefore reported as inserted, not edited.
TEST(ModelDelta, AnIdThatIsNotAtItsIndexTakesTheGeneralPath) {
  MirrorRig rig;
  rig.load(snapshot(1, 6));
  auto change = rig.mirror->applyModelDelta(delta(nullptr, {markup("m5", 0, {{"index", 3}})}, 6));
  ASSERT_TRUE(change);
  EXPECT_TRUE(change->edited.empty());
  EXPECT_EQ(change->inserted, (std::unordered_map<std::string, std::size_t>{{"m5", 3}}));
  EXPECT_EQ(rig.ids(), (std::vector<std::string>{"m0", "m1", "m2", "m5", "m3", "m4"}));
  EXPECT_EQ(rig.cachedIds(), rig.ids());
}

// Indexes apply to the list as it grows. In the first case b has no index and sorts as 0, so it is
// appended first at 5; c then goes in at 2 and a at 5, in front of m4. The inserted map keeps the
// position at the moment of insertion, so b is reported at 5 although it ends at 7.
TEST(ModelDelta, ChangedRecordsAreInsertedInIndexOrderAndClamped) {
  struct Case {
    const char* name;
    Json changed;
    std::vector<std::string> order;
    std::unordered_map<std::string, std::size_t> inserted;
  } cases[] = {
      {"5, none, 2",
       {markup("a", 0, {{"index", 5}}), markup("b"), markup("c", 0, {{"index", 2}})},
       {"m0", "m1", "c", "m2", "m3", "a", "m4", "b"},
       {{"b", 5}, {"c", 2}, {"a", 5}}},
      {"below zero and past the end",
       {markup("far", 0, {{"index", 1000}}), markup("neg", 0, {{"index", -4}})},
       {"neg", "m0", "m1", "m2", "m3", "m4", "far"},
       {{"neg", 0}, {"far", 6}}},
      {"the same index twice", {markup("x", 0, {{"index", 1}}), markup("y", 0, {{"index", 1}})},
       {"m0", "y", "x", "m1", "m2", "m3", "m4"}, {{"x", 1}, {"y", 1}}},
      {"ascending", {markup("p", 0, {{"index", 0}}), markup("q", 0, {{"index", 2}}), markup("r", 0, {{"index", 7}})},
       {"p", "m0", "q", "m1", "m2", "m3", "m4", "r"}, {{"p", 0}, {"q", 2}, {"r", 7}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    MirrorRig rig;
    rig.load(snapshot(1, 5));
    // The expected order holds the old and the new records, so its size is the count that makes
    // the delta fit.
    auto change = rig.mirror->applyModelDelta(delta(nullptr, c.changed, static_cast<std::int64_t>(c.order.size())));
    ASSERT_TRUE(change);
    EXPECT_EQ(rig.ids(), c.order);
    EXPECT_EQ(rig.cachedIds(), c.order);
    EXPECT_EQ(change->inserted, c.inserted);
    for (const auto& m : rig.mirror->markups()) EXPECT_FALSE(m.contains("index"));
  }
}

TEST(ModelDelta, AGeneralDeltaWithAWrongCountLeavesTheMirrorAsItWas) {
  MirrorRig rig;
  rig.load(snapshot(1, 5));
  auto before = rig.mirror->markups();
  auto counts = rig.mirror->sheetCounts();
  // Taking out m1 and adding n leaves 5 records, so a count of 6 is refused.
  EXPECT_FALSE(rig.mirror->applyModelDelta(delta({"m1"}, {markup("n", 0, {{"index", 0}})}, 6)));
  EXPECT_EQ(rig.mirror->markups(), before);
  EXPECT_EQ(rig.cachedIds(), rig.ids());
  EXPECT_EQ(rig.mirror->sheetCounts(), counts);
}

// With its head present the group counts once on sheet 1. Without it, a and b each stand alone and
// sheet 1 rises to 2, although a record was removed; subtracting the removed record would give the
// wrong number.
TEST(ModelDelta, RemovingAGroupHeadRecountsWithGroupsCollapsed) {
  MirrorRig rig;
  rig.load(Json{{"rev", 1},
                {"pages", pagesOf(2)},
                {"markups", {markup("g", 1, {{"group", "g"}}), markup("a", 1, {{"group", "g"}}),
                             markup("b", 1, {{"group", "g"}}), markup("c", 0)}}});
  EXPECT_EQ(rig.mirror->sheetCounts(), (SheetCounts{{0, 1}, {1, 1}}));
  auto change = rig.mirror->applyModelDelta(delta({"g"}, nullptr, 3));
  ASSERT_TRUE(change);
  EXPECT_EQ(change->removed, (std::unordered_set<std::string>{"g"}));
  EXPECT_EQ(rig.mirror->sheetCounts(), (SheetCounts{{0, 1}, {1, 2}}));
}

// m0 and m3 are the two markups of sheet 0, so that sheet falls to 0 but keeps its entry, as at()
// needs. On sheet 2 only v adds to the count, since u is unknown with no subject and so is not
// listed.
TEST(ModelDelta, StructuralDeltasAdjustTheCountsOfListedRecords) {
  MirrorRig rig;
  rig.load(snapshot(1, 6));
  auto change = rig.mirror->applyModelDelta(
      delta({"m0", "m3"}, {markup("u", 2, {{"index", 0}, {"type", "unknown"}}), markup("v", 2, {{"index", 1}})}, 6));
  ASSERT_TRUE(change);
  EXPECT_EQ(rig.mirror->sheetCounts().at(0), 0);
  EXPECT_EQ(rig.mirror->sheetCounts().at(2), 3);
  auto incremental = nonZero(rig.mirror->sheetCounts());
  rig.mirror->countSheets();
  EXPECT_EQ(incremental, nonZero(rig.mirror->sheetCounts()));
}

// The delta steps done the plain way on copies, to check the mirror's single-pass version.
std::vector<Json> applyPlainly(std::vector<Json> records, const std::vector<std::string>& removed,
                               std::vector<Json> changed) {
  // Changed ids are dropped along with the removed ones, because a changed record is inserted anew
  // below and its old copy must not stay.
  std::unordered_set<std::string> drop(removed.begin(), removed.end());
  for (auto& e : changed) drop.insert(e["id"].get<std::string>());
  std::erase_if(records, [&](const Json& r) { return drop.contains(r["id"].get<std::string>()); });
  // The sort must be stable: records with the same index are inserted in the order given, so the
  // later one ends up in front. A missing index sorts as 0.
  std::stable_sort(changed.begin(), changed.end(),
                   [](const Json& a, const Json& b) { return a.value("index", 0) < b.value("index", 0); });
  for (auto& e : changed) {
    // A record without an index goes to the end as the list stands at that moment, even though it
    // was sorted to the front.
    std::int64_t p = e.contains("index") ? e["index"].get<std::int64_t>() : static_cast<std::int64_t>(records.size());
    p = std::clamp<std::int64_t>(p, 0, static_cast<std::int64_t>(records.size()));
    e.erase("index");
    records.insert(records.begin() + p, e);
  }
  return records;
}

// The fixed seed makes a failing round repeatable. n may be 0, so the empty mirror is covered too.
TEST(ModelDelta, RandomDeltasMatchThePlainSteps) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    MirrorRig rig;
    int n = static_cast<int>(rng() % 40);
    rig.load(snapshot(1, n, 4));
    std::vector<std::string> removed;
    Json changed = Json::array();
    for (int i = 0; i < n; ++i)
      if (rng() % 5 == 0) removed.push_back("m" + std::to_string(i));
    int k = static_cast<int>(rng() % 12);
    for (int i = 0; i < k; ++i) {
      // About a third of the changes reuse an id from the snapshot, and such an id may also be
      // among the removed ones. The test for n > 0 guards the modulo.
      std::string id = rng() % 3 == 0 && n > 0 ? "m" + std::to_string(rng() % n) : "n" + std::to_string(i);
      Json e = markup(id, rng() % 4, {{"subject", "r" + std::to_string(round)}});
      // Indexes run from -2 to n + 5, so both ends of the clamping are reached, and about one
      // record in six has none.
      if (rng() % 6 != 0) e["index"] = static_cast<int>(rng() % (n + 8)) - 2;
      changed.push_back(e);
    }
    // This must come before the delta is applied, since it starts from the mirror's current
    // records and its size supplies the count.
    auto expected = applyPlainly(rig.mirror->markups(), removed, changed);
    auto change = rig.mirror->applyModelDelta(delta(removed, changed, static_cast<std::int64_t>(expected.size())));
    ASSERT_TRUE(change);
    EXPECT_EQ(rig.mirror->markups(), expected);
    EXPECT_EQ(rig.cachedIds(), rig.ids());
    auto incremental = nonZero(rig.mirror->sheetCounts());
    // countSheets replaces the counts in the mirror, so the running counts are copied first.
    rig.mirror->countSheets();
    EXPECT_EQ(incremental, nonZero(rig.mirror->sheetCounts()));
  }
}

}  // namespace
}  // namespace quova::test
