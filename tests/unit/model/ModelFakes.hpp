/*
 * Nothing here runs by itself: the mirror sends scripts to the fake engine and leaves work with
 * the fake scheduler, and a test decides when to answer, end the turn or let time pass. What the
 * mirror then tells its panes is recorded for the test to compare. MirrorRig joins the parts, and
 * the small builders make the Json models it loads.
 */
#pragma once
// Test doubles for the model mirror: a fake clock with timers and posted work, and panes that record the
// order in which they are told. The engine is the shared FakeEngine.
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/document/EngineChannel.hpp"
#include "core/document/ModelDeltas.hpp"
#include "core/document/ModelMirror.hpp"
#include "core/document/ModelPanes.hpp"
#include "core/document/ModelScheduler.hpp"
#include "tests/support/FakeEngine.hpp"

namespace quova::test {

// Timers enter themselves in timers_ and hold a reference back, so the scheduler must outlive
// them.
class FakeScheduler : public ModelScheduler {
 public:
  class Timer : public ModelTimer {
   public:
    explicit Timer(FakeScheduler& s) : s_(s) { s_.timers_.push_back(this); }
    // Leaving the list here keeps advance from reaching a timer that has been destroyed.
    ~Timer() override { std::erase(s_.timers_, this); }
    // Scheduling again replaces both the due time and the work, so an earlier deadline is
    // forgotten.
    void schedule(double seconds, std::function<void()> fn) override {
      due = s_.clock + seconds;
      work = std::move(fn);
      active = true;
    }
    void cancel() override { active = false; }
    bool pending() const override { return active; }
    double due = 0;
    bool active = false;
    std::function<void()> work;

   private:
    FakeScheduler& s_;
  };

  double clock = 100.0;
  std::deque<std::function<void()>> posted;

  double now() const override { return clock; }
  std::unique_ptr<ModelTimer> timer() override { return std::make_unique<Timer>(*this); }
  void post(std::function<void()> fn) override { posted.push_back(std::move(fn)); }

  // Ends the current turn of the main loop: runs the work posted so far (and what that posts).
  void turn() {
    while (!posted.empty()) {
      // The work is taken off the queue before it runs, because it may post more work to the same
      // queue.
      auto fn = std::move(posted.front());
      posted.pop_front();
      fn();
    }
  }
  // Lets time pass, running timers as they fall due.
  void advance(double seconds) {
    double target = clock + seconds;
    // Work already posted belongs to the current turn, so it runs before the clock moves and may
    // still set timers that fall due below.
    turn();
    for (;;) {
      Timer* next = nullptr;
      // Picks the earliest due timer; on a tie the one created first wins. The tiny tolerance
      // absorbs rounding when delays are added to the clock.
      for (auto* t : timers_)
        if (t->active && t->due <= target + 1e-9 && (!next || t->due < next->due)) next = t;
      if (!next) break;
      clock = std::max(clock, next->due);
      // The timer is marked idle and its work copied before the call, so the work can schedule the
      // same timer again without overwriting the function that is running. A new deadline within
      // the target also runs in this loop.
      next->active = false;
      auto fn = next->work;
      fn();
      turn();
    }
    clock = target;
  }

 private:
  std::vector<Timer*> timers_;
};

class RecordingPanes : public ModelPanes {
 public:
  // Holds the calls in the order they came. Most other fields keep just the latest arguments,
  // while changes grows with each list shown.
  std::vector<std::string> events;
  std::vector<SheetRow> rows;
  std::vector<double> aspects;
  std::vector<ListChange> changes;
  std::vector<std::string> labels;
  std::optional<std::pair<std::int64_t, std::int64_t>> loading;
  std::vector<Json> inspectorColumnDefs;
  std::size_t markupsShown = 0;
  std::size_t firstSheets = 0;

  void showSheetRows(const std::vector<SheetRow>& r, const std::vector<double>& a) override {
    events.push_back("sheetRows");
    rows = r;
    aspects = a;
  }
  void markCurrentSheet() override { events.push_back("current"); }
  void showMarkups(const std::vector<Json>& markups, const std::vector<std::string>& pageLabels,
                   const std::vector<Json>&, const ListChange& changed) override {
    events.push_back("list");
    markupsShown = markups.size();
    labels = pageLabels;
    changes.push_back(changed);
  }
  void showLoading(std::optional<std::pair<std::int64_t, std::int64_t>> progress) override {
    events.push_back("loading");
    loading = progress;
  }
  void selectInList(const std::vector<std::string>&) override { events.push_back("select"); }
  void updateInspector() override { events.push_back("inspector"); }
  void updateStatus() override { events.push_back("status"); }
  // Leaves no event, so tests look at the stored columns instead.
  void inspectorColumns(const std::vector<Json>& columns) override { inspectorColumnDefs = columns; }
  void firstSheetsKnown(std::size_t count) override {
    events.push_back("firstSheets");
    firstSheets += 1;
  }
  void batchDocumentReady() override { events.push_back("batch"); }

  std::size_t count(const std::string& event) const { return std::ranges::count(events, event); }
};

// A markup record.
inline Json markup(const std::string& id, std::int64_t page = 0, Json extra = Json::object()) {
  Json m = {{"id", id}, {"type", "cloud"}, {"page", page}};
  // Extra keys overwrite the defaults, so a test can pass another type.
  for (auto& [k, v] : extra.items()) m[k] = v;
  return m;
}

inline Json pagesOf(int n) {
  Json pages = Json::array();
  for (int i = 0; i < n; ++i) pages.push_back({{"label", "A-" + std::to_string(100 + i)}, {"width", 100}, {"height", 50}});
  return pages;
}

// A full snapshot with `n` markups "m0" … spread over `pageCount` sheets.
inline Json snapshot(std::int64_t rev, int n, int pageCount = 3) {
  Json markups = Json::array();
  // Markups go round the sheets: with 3 sheets m0 and m3 are both on sheet 0. A pageCount of 0
  // works only with n = 0, when the modulo is never reached.
  for (int i = 0; i < n; ++i) markups.push_back(markup("m" + std::to_string(i), i % pageCount));
  return {{"rev", rev}, {"full", true}, {"pages", pagesOf(pageCount)}, {"markups", markups}};
}

// A mirror wired to the fakes.
struct MirrorRig {
  // The mirror is declared last because it is built from the members above it and must be
  // destroyed before them.
  FakeEngine engine;
  FakeScheduler scheduler;
  RecordingPanes panes;
  ModelDeltas deltas;
  std::unique_ptr<ModelMirror> mirror = std::make_unique<ModelMirror>(engine, scheduler, panes, deltas);

  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& m : mirror->markups()) out.push_back(m.value("id", ""));
    return out;
  }
  // A mirror without cached ids gives an empty list here, so comparing with ids() also shows a
  // missing cache.
  std::vector<std::string> cachedIds() const { return mirror->markupIds().value_or(std::vector<std::string>{}); }
  // Reads the full snapshot through the engine, as on the first "page".
  void load(const Json& model) {
    // A full read is accepted whatever its revision, so a test may load a second model with the
    // same or a lower one.
    mirror->refreshModel(true);
    engine.answer(model);
  }
};

}  // namespace quova::test
