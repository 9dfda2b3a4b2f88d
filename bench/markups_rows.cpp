// The Markups List's row model over a large drawing set: 20,000 markups on 60 sheets. Grouping by
// subject, a filter keystroke "door", clearing it, grouping by sheet and sorting by date, each timed
// from the state the step before leaves.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/markups/MarkupRowModel.hpp"

namespace quova {
namespace {

// Fills one static Rig with 20,000 generated markups and times its row model as it moves from one
// arrangement to another. All benchmarks share that Rig, so the model still holds the sort key and
// filter of whichever benchmark ran before. Each one therefore sets its own starting arrangement
// first. Those that time a change of arrangement do so inside the loop with the clock paused, so
// only the step to the target counts.
constexpr int kMarkups = 20000;
constexpr int kSheets = 60;

const char* const kSubjects[] = {"Door",        "Door Hardware", "Window",   "Wall Type",  "Room 9",  "Room 10",
                                 "R\u00E9sum\u00E9", "Ceiling",  "Floor Finish", "Cloud",  "Length Measurement",
                                 "Area",        "Count",         "Note",     "Revision Cloud", "Callout"};
const char* const kAuthors[] = {"R. Engineer", "Ana Ortiz", "kim lee", "\u00C9mile Zola", "Sam Price"};

// Every field derives from n, so each run sees the same data. The cycles have different lengths: n
// = 16 is "Door" again, like n = 0, but lies on sheet index 16.
Json record(int n) {
  char modified[32];
  // Days stop at 28 so that every month accepts them. The four cycles meet again after 840
  // records: m0 and m840 share 2024-01-01T00:00:00Z, so the date sort meets many ties.
  std::snprintf(modified, sizeof modified, "2024-%02d-%02dT%02d:%02d:00Z", 1 + n % 12, 1 + n % 28, n % 24, n % 60);
  const bool measure = n % 3 == 0;
  Json r = {{"id", "m" + std::to_string(n)},
            {"type", measure ? "measureLength" : "cloud"},
            {"page", n % kSheets},
            {"subject", kSubjects[n % std::size(kSubjects)]},
            {"author", kAuthors[n % std::size(kAuthors)]},
            {"status", n % 4 == 0 ? "None" : "Open"},
            {"contents", "Check the dimension against the structural set, issue " + std::to_string(n)},
            {"label", ""},
            {"layer", "Markups"},
            {"space", "Room " + std::to_string(n % 120)},
            {"modified", modified},
            {"style", {{"stroke", "#d0021b"}, {"fill", nullptr}}},
            {"columns", {{"col0", n}}},
            {"columnText", {{"col0", "$" + std::to_string(n) + ".00"}}}};
  if (measure) r["measureText"] = std::to_string(n) + "' 3\"";
  // Makes 400 pairs: m50 names itself as its group and m51 names m50 too. The other 48 of each
  // fifty carry no group key.
  if (n % 50 == 0) r["group"] = r["id"];
  if (n % 50 == 1) r["group"] = "m" + std::to_string(n - 1);
  return r;
}

struct Rig {
  std::vector<Json> markups;
  std::vector<std::string> labels;
  std::vector<Json> columns = {{{"key", "col0"}, {"name", "Cost"}, {"type", "number"}}};
  MarkupRowModel model;

  Rig() {
    for (int n = 0; n < kMarkups; ++n) markups.push_back(record(n));
    for (int i = 0; i < kSheets; ++i) labels.push_back("A-" + std::to_string(101 + i));
    model.takeMarkups(markups, labels, columns, std::string("/plans/set.pdf"));
  }
  // Sets both inputs before the single applyFilter(). It calls neither takeMarkups() nor
  // compose(), so a caller that needs fresh rows must ask for them itself.
  void arrange(const std::string& sortKey, const std::string& filter) {
    model.setSortKey(sortKey);
    model.setFilterText(filter);
    model.applyFilter();
  }
};

// Built on the first call, which every benchmark makes before its loop, so generating the records
// is never timed.
Rig& rig() {
  static Rig r;
  return r;
}

// The document hands in its 20,000 markups: listed, folded, composed, in model order.
void BM_TakeMarkups(benchmark::State& state) {
  Rig& r = rig();
  r.arrange("order", "");
  for (auto _ : state) r.model.takeMarkups(r.markups, r.labels, r.columns, std::string("/plans/set.pdf"));
  state.counters["rows"] = static_cast<double>(r.model.rows().size());
}
BENCHMARK(BM_TakeMarkups)->Unit(benchmark::kMillisecond);

// "By Subject" after "As Drawn".
void BM_GroupBySubject(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    state.PauseTiming();
    // Without this step back, every iteration after the first would time going from subject to
    // subject.
    r.arrange("order", "");
    state.ResumeTiming();
    r.arrange("subject", "");
  }
  state.counters["groups"] = static_cast<double>(r.model.groups().size());
}
BENCHMARK(BM_GroupBySubject)->Unit(benchmark::kMillisecond);

// The first keystroke after the rows were composed lowers every row's searched text once.
void BM_FilterDoorFirstKeystroke(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    state.PauseTiming();
    r.model.setFilterText("");
    // Composing anew makes the timed call the first filter after a compose in every iteration, not
    // just in the first one.
    r.model.compose();
    r.arrange("subject", "");
    state.ResumeTiming();
    r.arrange("subject", "door");
  }
  state.counters["rows"] = static_cast<double>(r.model.rows().size());
}
BENCHMARK(BM_FilterDoorFirstKeystroke)->Unit(benchmark::kMillisecond);

// A keystroke while typing: "doo" becomes "door", grouped by subject.
void BM_FilterDoorKeystroke(benchmark::State& state) {
  Rig& r = rig();
  r.arrange("subject", "doo");
  for (auto _ : state) {
    state.PauseTiming();
    // No compose() here, so the rows are the same ones from keystroke to keystroke. "doo" and
    // "door" occur in the same 2,500 subjects (n % 16 is 0 or 1).
    r.arrange("subject", "doo");
    state.ResumeTiming();
    r.arrange("subject", "door");
  }
  state.counters["rows"] = static_cast<double>(r.model.rows().size());
}
BENCHMARK(BM_FilterDoorKeystroke)->Unit(benchmark::kMillisecond);

// Clearing the filter "door".
void BM_ClearFilter(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    state.PauseTiming();
    r.arrange("subject", "door");
    state.ResumeTiming();
    r.arrange("subject", "");
  }
  state.counters["rows"] = static_cast<double>(r.model.rows().size());
}
BENCHMARK(BM_ClearFilter)->Unit(benchmark::kMillisecond);

// "By Sheet" after "By Subject".
void BM_GroupBySheet(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    state.PauseTiming();
    r.arrange("subject", "");
    state.ResumeTiming();
    // n % 60 leaves no sheet empty: the first 20 hold 334 markups each, the other 40 hold 333.
    r.arrange("page", "");
  }
  state.counters["groups"] = static_cast<double>(r.model.groups().size());
}
BENCHMARK(BM_GroupBySheet)->Unit(benchmark::kMillisecond);

// "By Date" after "By Sheet".
void BM_SortByDate(benchmark::State& state) {
  Rig& r = rig();
  for (auto _ : state) {
    state.PauseTiming();
    r.arrange("page", "");
    state.ResumeTiming();
    r.arrange("modified", "");
  }
  state.counters["rows"] = static_cast<double>(r.model.rows().size());
}
BENCHMARK(BM_SortByDate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quova
