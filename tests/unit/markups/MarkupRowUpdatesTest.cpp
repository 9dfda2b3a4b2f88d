// The Markups List following the mirror's change sets: every incremental update must end where a
// rebuild from the same markups ends, the table's single-row operations must leave every untouched
// row showing what the rows say, and the counters tell which path ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/markups/MarkupRowModel.hpp"

namespace quova {
namespace {

using Path = MarkupRowModel::TableChange::Path;
using Lines = std::vector<std::string>;

const std::string kPlanPath = "/plans/A-101.pdf";
const std::vector<std::string> kLabels = {"A-101", "A-102", "A-103"};

// Blank contents still leave a trailing space in the model's snapshot, which is why expected rows
// read "M a " and not "M a".
Json mark(const std::string& id, const std::string& subject, int page = 0, const std::string& contents = "") {
  return {{"id", id}, {"type", "cloud"}, {"subject", subject}, {"page", page}, {"contents", contents}};
}

// The mirror after a change: the records and the change set that says where each one went.
struct Mirror {
  std::vector<Json> markups;
  ListChange change;

  // Replaces each record that has the same id and does nothing when the id is absent. The change
  // set is not touched here: an edit reaches it only when the test also names the id to finish.
  void edit(const Json& record) {
    for (std::size_t i = 0; i < markups.size(); ++i)
      if (markups[i]["id"] == record["id"]) markups[i] = record;
  }
  void insert(std::size_t at, const Json& record) { markups.insert(markups.begin() + static_cast<long>(at), record); }
  // The id goes into the change set at once because finish, which scans the final list, can no
  // longer find it there.
  void remove(const std::string& id) {
    std::erase_if(markups, [&](const Json& m) { return m["id"] == id; });
    change.removed.insert(id);
  }
  // Positions of the edited and inserted ids in the final list.
  ListChange finish(const std::vector<std::string>& edited, const std::vector<std::string>& inserted) {
    // Runs after all edits, inserts and removals, since a later insert or removal shifts the
    // indices. An id missing from the final list gets no entry, and if an id occurs twice the last
    // position wins.
    for (std::size_t i = 0; i < markups.size(); ++i) {
      const std::string id = markups[i]["id"];
      if (std::find(edited.begin(), edited.end(), id) != edited.end()) change.edited[id] = i;
      if (std::find(inserted.begin(), inserted.end(), id) != inserted.end()) change.inserted[id] = i;
    }
    return change;
  }
};

struct Rig {
  MarkupRowModel model;
  std::vector<Json> markups;

  explicit Rig(std::vector<Json> start, const std::string& sort = "order", bool groups = true) : markups(std::move(start)) {
    // Sort key and grouping are set before the markups are taken, so the first rows are already
    // built in the requested arrangement.
    model.setSortKey(sort);
    model.setShowGroups(groups);
    model.takeMarkups(markups, kLabels, {}, kPlanPath);
  }

  // Applies the change as the table would and checks the rows against a rebuild.
  MarkupRowModel::TableChange apply(const std::vector<Json>& next, const ListChange& change) {
    // Stands in for a table widget: it holds the rows as shown before the update and afterwards
    // changes only where the result says so.
    Lines table = model.snapshot();
    auto result = model.update(next, kLabels, {}, kPlanPath, change);
    // A rebuild refreshes the whole table, so the row comparison below matters only for the other
    // paths.
    if (result.path == Path::rebuilt) table = model.snapshot();
    // Each op's row counts in the table as the preceding ops left it, so they must be applied in
    // order.
    for (const auto& op : result.ops) {
      if (op.insert) table.insert(table.begin() + static_cast<long>(op.row), "NEW");
      else table.erase(table.begin() + static_cast<long>(op.row));
    }
    // Redraw rows are indices into the table after all the ops. "NEW" marks a row the table would
    // fetch again, which exempts it from the comparison.
    for (auto row : result.redraw)
      if (row < table.size()) table[row] = "NEW";
    const Lines now = model.snapshot();
    EXPECT_EQ(table.size(), now.size());
    // EXPECT_EQ on the sizes does not stop the test, so the shorter length bounds the loop and
    // keeps the indexing in range.
    for (std::size_t i = 0; i < std::min(table.size(), now.size()); ++i)
      if (table[i] != "NEW") {
        EXPECT_EQ(table[i], now[i]) << "row " << i << " was not redrawn";
      }
    EXPECT_EQ(model.positionProblems(), Lines{});

    // The reference model gets the same sort key, grouping, filter and collapsed groups, so that a
    // difference can come only from the incremental update. Collapsing follows takeMarkups, and
    // applyFilter then brings the rows up to date.
    MarkupRowModel rebuilt;
    rebuilt.setSortKey(model.sortKey());
    rebuilt.setShowGroups(model.showGroups());
    rebuilt.setFilterText(model.filterText());
    rebuilt.takeMarkups(next, kLabels, {}, kPlanPath);
    for (const auto& g : model.groups())
      if (model.isCollapsed(g.key)) rebuilt.setCollapsed(g.key, true);
    rebuilt.applyFilter();
    EXPECT_EQ(now, rebuilt.snapshot());
    // The next change set starts from this list. Tests that call model.update directly leave it as
    // it was.
    markups = next;
    return result;
  }
};

// The model's counters are static and shared by every instance, so a test notes their values first
// and looks only at the difference.
struct Counters {
  std::int64_t inPlace = MarkupRowModel::rowsInPlace;
  std::int64_t rebuilt = MarkupRowModel::rowsRebuilt;
  // The first number is the growth of rowsInPlace, the second that of rowsRebuilt.
  std::pair<std::int64_t, std::int64_t> moved() const {
    return {MarkupRowModel::rowsInPlace - inPlace, MarkupRowModel::rowsRebuilt - rebuilt};
  }
};

TEST(MarkupRowUpdates, AnEmptyChangeSetDoesNothingAtAll) {
  Rig rig(std::vector<Json>{mark("a", "Door"), mark("b", "Wall")});
  Counters c;
  auto r = rig.apply(rig.markups, ListChange{});
  EXPECT_EQ(r.path, Path::none);
  EXPECT_EQ(c.moved(), std::make_pair(std::int64_t{0}, std::int64_t{0}));
}

TEST(MarkupRowUpdates, RebuildsWithoutCountingForEverythingOtherLabelsAndAnotherDocument) {
  Rig rig(std::vector<Json>{mark("a", "Door"), mark("b", "Wall")});
  Counters c;
  EXPECT_EQ(rig.apply(rig.markups, ListChange::everything()).path, Path::rebuilt);
  ListChange edit;
  edit.edited["a"] = 0;
  EXPECT_EQ(rig.model.update(rig.markups, {"A-101", "A-102", "X"}, {}, kPlanPath, edit).path, Path::rebuilt);
  // The labels are those of the preceding call, so the document path is the only argument that
  // differs.
  EXPECT_EQ(rig.model.update(rig.markups, {"A-101", "A-102", "X"}, {}, std::string("/other.pdf"), edit).path,
            Path::rebuilt);
  EXPECT_EQ(c.moved(), std::make_pair(std::int64_t{0}, std::int64_t{0}));
}

TEST(MarkupRowUpdates, EditingTheContentsRedrawsOneRowInPlace) {
  Rig rig(std::vector<Json>{mark("a", "Door"), mark("b", "Wall"), mark("c", "Door")});
  Counters c;
  Mirror m{rig.markups};
  m.edit(mark("b", "Wall", 0, "checked"));
  auto r = rig.apply(m.markups, m.finish({"b"}, {}));
  EXPECT_EQ(r.path, Path::inPlace);
  // Sorting by "order" gives no header rows here, so b, second in the list, is row 1.
  EXPECT_EQ(r.redraw, (std::vector<std::size_t>{1}));
  EXPECT_TRUE(r.ops.empty());
  // Path::inPlace moves neither counter; rowsInPlace grows for Path::rows, as the next test shows.
  EXPECT_EQ(c.moved(), std::make_pair(std::int64_t{0}, std::int64_t{0}));
}

TEST(MarkupRowUpdates, EditingTheSubjectUnderSubjectMovesTheRowToItsNewGroup) {
  Rig rig(std::vector<Json>{mark("a", "Door"), mark("b", "Wall"), mark("c", "Door")}, "subject");
  Counters c;
  Mirror m{rig.markups};
  m.edit(mark("a", "Wall"));
  auto r = rig.apply(m.markups, m.finish({"a"}, {}));
  EXPECT_EQ(r.path, Path::rows);
  // Within Wall, a comes before b because it stands earlier in the markup list, although it joined
  // the group later.
  EXPECT_EQ(rig.model.snapshot(), (Lines{"H Door 1", "M c ", "H Wall 2", "M a ", "M b "}));
  EXPECT_EQ(c.moved(), std::make_pair(std::int64_t{1}, std::int64_t{0}));
}

TEST(MarkupRowUpdates, EditingThePageUnderSheetGoesThroughRowUpdates) {
  Rig rig(std::vector<Json>{mark("a", "Door", 0), mark("b", "Wall", 1), mark("c", "Door", 2)}, "page");
  Counters c;
  Mirror m{rig.markups};
  // Page 0 takes the label A-101. c was alone on A-103, so that header disappears along with the
  // move.
  m.edit(mark("c", "Door", 0));
  EXPECT_EQ(rig.apply(m.markups, m.finish({"c"}, {})).path, Path::rows);
  EXPECT_EQ(rig.model.snapshot(), (Lines{"H A-101 2", "M a ", "M c ", "H A-102 1", "M b "}));
  EXPECT_EQ(c.moved(), std::make_pair(std::int64_t{1}, std::int64_t{0}));
}

TEST(MarkupRowUpdates, ManyEditsAreNotDoneInPlaceAndTooManyRebuild) {
  std::vector<Json> start;
  for (int i = 0; i < 501; ++i) start.push_back(mark("m" + std::to_string(i), "Door"));
  Rig rig(start);
  Counters c;
  Mirror m{rig.markups};
  std::vector<std::string> ids;
  for (int i = 0; i < 501; ++i) {
    m.edit(mark("m" + std::to_string(i), "Door", 0, "x"));
    ids.push_back("m" + std::to_string(i));
  }
  EXPECT_EQ(rig.apply(m.markups, m.finish(ids, {})).path, Path::rebuilt);
  // Unlike a rebuild for other labels or another document, one forced by too many changes is
  // counted.
  EXPECT_EQ(c.moved(), std::make_pair(std::int64_t{0}, std::int64_t{1}));

  // 32 edited markups are 64 changes and removals: still row updates; 33 rebuild.
  Rig bySubject(start, "subject");
  for (int n : {32, 33}) {
    Counters d;
    Mirror e{bySubject.markups};
    std::vector<std::string> edited;
    for (int i = 0; i < n; ++i) {
      // The subject contains n, so the second round really changes m0 to m31 again, from "Wall 32"
      // to "Wall 33".
      e.edit(mark("m" + std::to_string(i), "Wall " + std::to_string(n)));
      edited.push_back("m" + std::to_string(i));
    }
    auto r = bySubject.apply(e.markups, e.finish(edited, {}));
    EXPECT_EQ(r.path, n == 32 ? Path::rows : Path::rebuilt);
    EXPECT_EQ(d.moved(), n == 32 ? std::make_pair(std::int64_t{1}, std::int64_t{0})
                                 : std::make_pair(std::int64_t{0}, std::int64_t{1}));
  }
}

// Subjects differing only in case share a group, and the header shows the spelling of its first
// member. Once a is gone, "door" becomes "Door".
TEST(MarkupRowUpdates, RemovingTheOnlyMemberDropsItsHeaderAndTheFirstRetitles) {
  Rig rig(std::vector<Json>{mark("a", "door"), mark("b", "Door"), mark("c", "Vent"), mark("d", "Wall")}, "subject");
  Mirror m{rig.markups};
  m.remove("c");
  auto r = rig.apply(m.markups, m.finish({}, {}));
  EXPECT_EQ(r.path, Path::rows);
  EXPECT_EQ(rig.model.snapshot(), (Lines{"H door 2", "M a ", "M b ", "H Wall 1", "M d "}));
  Mirror n{rig.markups};
  n.remove("a");
  rig.apply(n.markups, n.finish({}, {}));
  EXPECT_EQ(rig.model.snapshot(), (Lines{"H Door 1", "M b ", "H Wall 1", "M d "}));
}

TEST(MarkupRowUpdates, InsertingIntoACollapsedGroupRedrawsOnlyItsHeader) {
  Rig rig(std::vector<Json>{mark("a", "Door"), mark("b", "Wall")}, "subject");
  // Collapsing Door hides a, leaving its header at row 0 followed by the Wall header and b. The
  // insertion therefore changes only the count in row 0, from 1 to 2.
  rig.model.setCollapsed(rig.model.groups()[0].key, true);
  rig.model.applyFilter();
  Mirror m{rig.markups};
  m.insert(1, mark("n", "Door"));
  auto r = rig.apply(m.markups, m.finish({}, {"n"}));
  EXPECT_EQ(r.path, Path::rows);
  EXPECT_TRUE(r.ops.empty());
  EXPECT_EQ(r.redraw, (std::vector<std::size_t>{0}));
  EXPECT_EQ(rig.model.snapshot(), (Lines{"H Door 2", "H Wall 1", "M b "}));
}

TEST(MarkupRowUpdates, ANewGroupTakesItsPlaceAndUnlistedMarkupsMakeNoRow) {
  Rig rig(std::vector<Json>{mark("a", "Room 10"), mark("b", "Wall")}, "subject");
  Mirror m{rig.markups};
  m.insert(0, mark("n", "Room 9"));
  // Both inserts go to the front, so the final order is u, n, a, b, and finish records u at 0 and
  // n at 1.
  m.insert(0, {{"id", "u"}, {"type", "unknown"}, {"subject", " "}});
  auto r = rig.apply(m.markups, m.finish({}, {"n", "u"}));
  EXPECT_EQ(r.path, Path::rows);
  // Numbers inside subjects compare by value: Room 9 comes before Room 10, which plain text order
  // would reverse.
  EXPECT_EQ(rig.model.snapshot(), (Lines{"H Room 9 1", "M n ", "H Room 10 1", "M a ", "H Wall 1", "M b "}));
  EXPECT_EQ(rig.model.fileMarkups().size(), 3u);
}

TEST(MarkupRowUpdates, AnEditThatStopsMatchingTheFilterRemovesItsRow) {
  Rig rig(std::vector<Json>{mark("a", "Door", 0, "keep"), mark("b", "Wall", 0, "keep")});
  rig.model.setFilterText("keep");
  rig.model.applyFilter();
  Mirror m{rig.markups};
  m.edit(mark("a", "Door", 0, "gone"));
  EXPECT_EQ(rig.apply(m.markups, m.finish({"a"}, {})).path, Path::rows);
  EXPECT_EQ(rig.model.snapshot(), (Lines{"M b keep"}));
  // The filter hides rows only; a still counts among the file's markups.
  EXPECT_EQ(rig.model.fileMarkups().size(), 2u);
}

TEST(MarkupRowUpdates, GroupsNewColumnsRepeatedIdsAndStaleChangesRebuild) {
  // One set of counters spans all four updates in this test, and each must add one counted
  // rebuild.
  Counters c;
  Rig grouped(std::vector<Json>{{{"id", "g"}, {"group", "g"}, {"type", "cloud"}}, {{"id", "m"}, {"group", "g"}, {"type", "cloud"}},
               mark("a", "Door")});
  Mirror m{grouped.markups};
  m.edit({{"id", "m"}, {"group", "g"}, {"type", "cloud"}, {"contents", "x"}});
  EXPECT_EQ(grouped.apply(m.markups, m.finish({"m"}, {})).path, Path::rebuilt);

  Rig columns(std::vector<Json>{mark("a", "Door")});
  Json withColumn = mark("a", "Door");
  withColumn["columns"] = {{"col0", "5"}};
  Mirror n{columns.markups};
  n.edit(withColumn);
  EXPECT_EQ(columns.apply(n.markups, n.finish({"a"}, {})).path, Path::rebuilt);
  EXPECT_EQ(columns.model.customColumns(), (std::vector<std::string>{"col0"}));

  Rig repeated(std::vector<Json>{mark("a", "Door"), mark("a", "Wall")});
  EXPECT_FALSE(repeated.model.positionsKnown());
  Mirror r{repeated.markups};
  // Changed by index because edit matches by id and would replace both records.
  r.markups[1]["contents"] = "x";
  ListChange stale;
  stale.edited["a"] = 1;
  EXPECT_EQ(repeated.model.update(r.markups, kLabels, {}, kPlanPath, stale).path, Path::rebuilt);

  ListChange wrong;
  // The list holds one record, so position 7 lies outside it and the change set cannot describe
  // this list.
  wrong.edited["a"] = 7;
  EXPECT_EQ(columns.model.update(columns.markups, kLabels, {}, kPlanPath, wrong).path, Path::rebuilt);
  EXPECT_EQ(c.moved(), std::make_pair(std::int64_t{0}, std::int64_t{4}));
}

// Seeded random change sets under every arrangement: each ends where a rebuild ends.
TEST(MarkupRowUpdates, RandomChangeSetsAgreeWithARebuild) {
  const char* subjects[] = {"Door", "door", "Wall", "Room 9", "Room 10", "", "Vent"};
  // The fixed seed makes a failing step recur when the same build runs again.
  std::mt19937 rng(4117);
  // Gives 0 to n - 1. n must be positive, so callers check for an empty list or add one to its
  // size.
  auto pickInt = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Never reset between arrangements, so no id repeats; a repeated id would make positions unknown
  // and force rebuilds.
  int next = 0;
  auto fresh = [&] {
    const std::string id = "m" + std::to_string(next++);
    Json r = mark(id, subjects[pickInt(7)], pickInt(3), pickInt(2) ? "keep" : "other");
    if (pickInt(5) == 0) r["type"] = "measureLength";
    if (pickInt(4) == 0) r["modified"] = "2024-0" + std::to_string(1 + pickInt(3)) + "-01T00:00:00Z";
    return r;
  };
  struct Arrangement {
    std::string sort;
    bool groups;
    std::string filter;
    bool collapse;
  };
  const std::vector<Arrangement> arrangements = {
      {"order", true, "", false},  {"subject", true, "", false}, {"subject", true, "", true},
      {"page", true, "", false},   {"page", false, "", false},   {"modified", true, "", false},
      {"subject", true, "keep", false}, {"status", true, "", false},
  };
  for (const auto& a : arrangements) {
    std::vector<Json> start;
    for (int i = 0; i < 30; ++i) start.push_back(fresh());
    Rig rig(start, a.sort, a.groups);
    if (!a.filter.empty()) rig.model.setFilterText(a.filter);
    if (a.collapse && !rig.model.groups().empty()) rig.model.setCollapsed(rig.model.groups()[0].key, true);
    rig.model.applyFilter();
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(a.sort + " step " + std::to_string(step));
      // Starts from the list the last apply stored, so changes pile up over the 40 steps.
      Mirror m{rig.markups};
      std::vector<std::string> edited, inserted;
      // Removals come first and insertions last, so an edit never picks an id that was removed or
      // inserted in the same step.
      for (int k = pickInt(3); k > 0 && !m.markups.empty(); --k)
        m.remove(m.markups[static_cast<std::size_t>(pickInt(static_cast<int>(m.markups.size())))]["id"]);
      for (int k = pickInt(3); k > 0 && !m.markups.empty(); --k) {
        Json r = m.markups[static_cast<std::size_t>(pickInt(static_cast<int>(m.markups.size())))];
        const std::string id = r["id"];
        if (std::find(edited.begin(), edited.end(), id) != edited.end()) continue;
        Json changed = fresh();
        // Everything but the id may change, so one edit can alter group, sort position and filter
        // match together.
        changed["id"] = id;
        m.edit(changed);
        edited.push_back(id);
      }
      for (int k = pickInt(3); k > 0; --k) {
        Json r = fresh();
        inserted.push_back(r["id"]);
        // Adding one to the size allows appending at the end and inserting into an empty list.
        m.insert(static_cast<std::size_t>(pickInt(static_cast<int>(m.markups.size()) + 1)), r);
      }
      rig.apply(m.markups, m.finish(edited, inserted));
    }
  }
}

}  // namespace
}  // namespace quova
