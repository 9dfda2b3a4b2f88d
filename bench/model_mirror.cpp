// Applying model changes to the mirror of a large drawing set: 20,000 markups on 60 sheets.
#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "core/document/ModelMirror.hpp"
#include "core/markups/MarkupRowModel.hpp"

namespace quova {
namespace {

// Times a ModelMirror of 20,000 markups as it takes pushed deltas and whole reloads, with the
// engine, timers and panes reduced to small in-memory classes. A rig loads revision 5 from the
// engine's prepared answer; push() then hands over a delta and drains the loop, so posted work is
// measured with it. Each benchmark builds its own rig, and the deltas are serialised before timing
// starts. The revisions must chain from one iteration to the next: edits go from 5 to 5, and an
// insert is undone before it is repeated. The last benchmarks put a MarkupRowModel behind the
// panes.
constexpr int kMarkups = 20000;
constexpr int kSheets = 60;

// An engine whose evaluation answers at once with a prepared text.
class ReadyEngine : public EngineChannel {
 public:
  std::string answer;
  void call(const std::string&) override {}
  // Calls back before returning, so whatever the caller does with the answer runs inside its own
  // evaluateText() call.
  void evaluateText(const std::string&, TextDone done) override { done(answer); }
};

class Timer : public ModelTimer {
 public:
  // Drops the callback and only notes that one is pending: delayed work never runs here, and
  // pending() stays true until cancel().
  void schedule(double, std::function<void()>) override { active_ = true; }
  void cancel() override { active_ = false; }
  bool pending() const override { return active_; }

 private:
  bool active_ = false;
};

// Time stands still; posted work runs when the turn ends.
class Loop : public ModelScheduler {
 public:
  double now() const override { return 0; }
  std::unique_ptr<ModelTimer> timer() override { return std::make_unique<Timer>(); }
  void post(std::function<void()> fn) override { posted_.push_back(std::move(fn)); }
  // Runs work in the order posted, including work posted by the functions it runs, and returns
  // only when the queue is empty. Each function leaves the queue before it is called, so it can
  // post more.
  void turn() {
    while (!posted_.empty()) {
      auto fn = std::move(posted_.front());
      posted_.pop_front();
      fn();
    }
  }

 private:
  std::deque<std::function<void()>> posted_;
};

// Panes that only look at what they are given.
class QuietPanes : public ModelPanes {
 public:
  std::size_t seen = 0;
  void showSheetRows(const std::vector<SheetRow>& rows, const std::vector<double>&) override { seen += rows.size(); }
  void markCurrentSheet() override {}
  void showMarkups(const std::vector<Json>& m, const std::vector<std::string>&, const std::vector<Json>&,
                   const ListChange& c) override {
    seen += m.size() + c.edited.size() + c.inserted.size();
  }
  void showLoading(std::optional<std::pair<std::int64_t, std::int64_t>>) override {}
  void selectInList(const std::vector<std::string>&) override {}
  void updateInspector() override {}
  void updateStatus() override {}
  void inspectorColumns(const std::vector<Json>&) override {}
};

Json record(const std::string& id, int page, int n) {
  Json r = {{"id", id},
          {"type", n % 3 == 0 ? "measureLength" : "cloud"},
          {"page", page},
          {"subject", n % 3 == 0 ? "Length Measurement" : "Cloud"},
          {"author", "R. Engineer"},
          {"status", "Open"},
          {"contents", "Check the dimension against the structural set, issue " + std::to_string(n)},
          {"label", ""},
          {"layer", "Markups"},
          {"created", "2024-05-02T10:14:00Z"},
          {"modified", "2024-05-03T08:01:00Z"},
          {"style", {{"stroke", "#d0021b"}, {"width", 1.5}, {"opacity", 1}, {"fill", nullptr}}},
          {"measure", {{"value", n * 0.25}, {"unit", "ft"}}},
          {"measureText", std::to_string(n) + "' 3\""},
          {"geometryText", "{\"points\":[[10.5,20.25],[110.5,20.25],[110.5,80],[10.5,80]]}"},
          {"columns", {{"cost", n}}}};
  return r;
}

std::string idOf(int n) { return "m" + std::to_string(n); }

Json fullModel(std::int64_t rev) {
  Json pages = Json::array();
  for (int i = 0; i < kSheets; ++i)
    pages.push_back({{"label", "A-" + std::to_string(100 + i)}, {"title", "Plan"}, {"width", 3024}, {"height", 2160}});
  Json markups = Json::array();
  for (int n = 0; n < kMarkups; ++n) {
    Json r = record(idOf(n), n % kSheets, n);
    if (n % 50 == 0) r["group"] = idOf(n);  // a few group heads
    markups.push_back(std::move(r));
  }
  return {{"rev", rev}, {"pages", pages}, {"markups", markups}, {"columns", Json::array()}};
}

struct Rig {
  ReadyEngine engine;
  Loop loop;
  QuietPanes panes;
  ModelDeltas deltas;
  // Declared last because it is constructed from the four members above, which must exist before
  // it and outlive it.
  ModelMirror mirror{engine, loop, panes, deltas};

  Rig() {
    engine.answer = fullModel(5).dump();
    mirror.refreshModel(true);
  }
  void push(const std::string& deltaText) {
    benchmark::DoNotOptimize(mirror.applyPushedDelta(Json{{"type", "markups"}, {"delta", deltaText}}));
    // Inside push() so that work the delta posts counts towards the same iteration instead of
    // piling up.
    loop.turn();
  }
};

// A pushed delta that edits `count` markups in place, spread over the list; it names the mirror's
// own revision as base and result, so it applies again on every iteration.
std::string editDelta(int count) {
  Json changed = Json::array();
  for (int i = 0; i < count; ++i) {
    // 197 shares no factor with 20,000, so no markup repeats for counts up to 20,000. A count of
    // 100 touches m0, m197, m394 and so on to m19503.
    int n = (i * 197) % kMarkups;
    Json r = record(idOf(n), n % kSheets, n);
    r["subject"] = "Edited";
    // Equal to the markup's place in the full model, so the edit keeps its position.
    r["index"] = n;
    changed.push_back(r);
  }
  return Json{{"full", false}, {"base", 5}, {"rev", 5}, {"changed", changed}, {"count", kMarkups}}.dump();
}

void BM_OneEdit(benchmark::State& state) {
  Rig rig;
  std::string delta = editDelta(1);
  for (auto _ : state) rig.push(delta);
}
BENCHMARK(BM_OneEdit)->Unit(benchmark::kMicrosecond);

void BM_HundredEdits(benchmark::State& state) {
  Rig rig;
  std::string delta = editDelta(100);
  for (auto _ : state) rig.push(delta);
}
BENCHMARK(BM_HundredEdits)->Unit(benchmark::kMicrosecond);

void BM_Insert1000(benchmark::State& state) {
  Rig rig;
  Json changed = Json::array();
  Json removed = Json::array();
  for (int i = 0; i < 1000; ++i) {
    std::string id = "new" + std::to_string(i);
    Json r = record(id, i % kSheets, i);
    // Spreads the new markups over the list at 0, 20, 40 and on to 19,980 instead of adding them
    // as one block.
    r["index"] = i * 20;
    changed.push_back(r);
    removed.push_back(id);
  }
  std::string insert =
      Json{{"full", false}, {"base", 5}, {"rev", 6}, {"changed", changed}, {"count", kMarkups + 1000}}.dump();
  // Exact reverse of the insert: it removes the same ids and leads from revision 6 back to 5, the
  // base the next insert names.
  std::string undo =
      Json{{"full", false}, {"base", 6}, {"rev", 5}, {"removed", removed}, {"count", kMarkups}}.dump();
  for (auto _ : state) {
    rig.push(insert);
    state.PauseTiming();
    rig.push(undo);
    state.ResumeTiming();
  }
  // The last push is an undo, so this reads 20,000 when every delta was applied.
  state.counters["markups"] = static_cast<double>(rig.mirror.markups().size());
}
BENCHMARK(BM_Insert1000)->Unit(benchmark::kMillisecond);

void BM_FullReload(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.mirror.refreshModel(true);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rig.engine.answer.size()));
}
BENCHMARK(BM_FullReload)->Unit(benchmark::kMillisecond);

// The Markups List behind the mirror: the panes hand each change to its rows, as the window does.
class ListPanes : public QuietPanes {
 public:
  MarkupRowModel list;
  bool rebuildAlways = false;
  MarkupRowModel::TableChange last;
  void showMarkups(const std::vector<Json>& m, const std::vector<std::string>& labels, const std::vector<Json>& columns,
                   const ListChange& c) override {
    // Keeps only the latest result, which the counters read after the loop. With rebuildAlways the
    // mirror's precise change is replaced by "everything", so the same edit takes the costly
    // route.
    last = list.update(m, labels, columns, std::string("/plans/set.pdf"), rebuildAlways ? ListChange::everything() : c);
  }
};

struct ListRig {
  ReadyEngine engine;
  Loop loop;
  ListPanes panes;
  ModelDeltas deltas;
  ModelMirror mirror{engine, loop, panes, deltas};

  explicit ListRig(const std::string& sortKey) {
    // Set before the first load, so the list is already grouped by this key when the markups
    // arrive.
    panes.list.setSortKey(sortKey);
    engine.answer = fullModel(5).dump();
    mirror.refreshModel(true);
  }
  void push(const std::string& deltaText) {
    benchmark::DoNotOptimize(mirror.applyPushedDelta(Json{{"type", "markups"}, {"delta", deltaText}}));
    loop.turn();
  }
};

// One markup (not in a group) edited: its contents, or its subject, which moves it to another group.
std::string oneEdit(bool subject, int round) {
  // m1000 is a group head and m1001 is not. A multiple of 50 would send a head without its group,
  // since record() writes none.
  const int n = 1001;
  Json r = record(idOf(n), n % kSheets, n);
  // Round 0 gives "Window", round 1 "Door". The full model holds only "Length Measurement" and
  // "Cloud", so the markup is alone in its new group each time.
  if (subject) r["subject"] = round % 2 ? "Door" : "Window";
  else r["contents"] = "Checked, round " + std::to_string(round);
  r["index"] = n;
  return Json{{"full", false}, {"base", 5}, {"rev", 5}, {"changed", Json::array({r})}, {"count", kMarkups}}.dump();
}

// The list grouped by subject follows one edit through the mirror: patched in place, moved to its new
// group by single-row updates, or (for comparison) rebuilt as a list without these paths would.
void listFollowsOneEdit(benchmark::State& state, bool subject, bool rebuild) {
  ListRig rig("subject");
  rig.panes.rebuildAlways = rebuild;
  // Two deltas in turn, so every push changes the markup; repeating one would bring content the
  // mirror already holds.
  const std::string deltas[2] = {oneEdit(subject, 0), oneEdit(subject, 1)};
  int round = 0;
  for (auto _ : state) rig.push(deltas[round++ % 2]);
  // Describes the last push only, not a sum or mean over the iterations. The two path counters are
  // 1 or 0.
  const auto& last = rig.panes.last;
  state.counters["rowsTouched"] = static_cast<double>(last.ops.size() + last.redraw.size());
  state.counters["inPlace"] = last.path == MarkupRowModel::TableChange::Path::inPlace;
  state.counters["rowUpdates"] = last.path == MarkupRowModel::TableChange::Path::rows;
}

void BM_ListOneEditInPlace(benchmark::State& state) { listFollowsOneEdit(state, false, false); }
BENCHMARK(BM_ListOneEditInPlace)->Unit(benchmark::kMicrosecond);
void BM_ListOneEditMovesGroup(benchmark::State& state) { listFollowsOneEdit(state, true, false); }
BENCHMARK(BM_ListOneEditMovesGroup)->Unit(benchmark::kMicrosecond);
// Sends the same subject edits as the benchmark above, so the two times differ only by how the
// list follows them.
void BM_ListOneEditRebuilt(benchmark::State& state) { listFollowsOneEdit(state, true, true); }
BENCHMARK(BM_ListOneEditRebuilt)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quova
