/*
 * Runs a chain of callbacks on the GLib main loop: `start` polls for a model, `step` and
 * `recordStep` alternate until the steps are used up, `finish` turns the counters into a report,
 * and `chunkedReload` with `reloadSettled` repeats the comparison on a reopened file before `end`
 * prints and quits. One shared `Run` travels through the closures and lives as long as one of them
 * is pending. Each callback locks the weak document again and ends the chain without a report if
 * it is gone. The counters in `ModelDeltas` are shared and keep counting, so a step's pushes and
 * the reload's parts are differences from a value noted beforehand.
 */
#include "app/devtools/ModelDeltaCheck.hpp"

#include <glibmm/main.h>

#include <cstdio>
#include <memory>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/ModelDeltaReport.hpp"
#include "core/devtools/ModelDeltaSteps.hpp"
#include "core/document/ModelDeltas.hpp"
#include "core/markups/MarkupRowModel.hpp"
#include "core/navigation/SheetThumbnail.hpp"
#include "platform/loop/WatchdogTimer.hpp"

namespace quova::ModelDeltaCheck {

namespace {

// Pause between a step's action and the first check; without it both revisions could still agree
// from before the action, and the step would be recorded too early.
constexpr unsigned kMdcSettleMs = 250;
constexpr unsigned kMdcPollMs = 30;
// Caps the lists in the report only; the verdicts use the full counts.
constexpr std::size_t kMdcProblemsShown = 8;

// State of one run, owned by the pending callbacks. `app` and `deltas` are plain pointers and must
// outlive it.
struct Run {
  AppServices* app = nullptr;
  ModelDeltas* deltas = nullptr;
  std::weak_ptr<Doc> doc;
  Json steps = Json::array();
  std::vector<std::string> problems;
  Json report;
  bool stepsOk = false;
  // The reload in parts.
  std::int64_t partsAtStart = 0;
  // Counts the pushes that found the model still loading after at least one new part had arrived.
  std::int64_t panelsWhileLoading = 0;
  bool editedWhileLoading = false;
  // Kept apart from `problems`, which `finish` has already judged when the reload starts.
  std::vector<std::string> reloadProblems;
};

void later(unsigned ms, std::function<void()> fn) { Glib::signal_timeout().connect_once(std::move(fn), ms); }

// With 11 texts the first 8 are kept in order; with none the result is an empty array, not null.
Json firstOf(const std::vector<std::string>& texts) {
  Json list = Json::array();
  for (std::size_t i = 0; i < texts.size() && i < kMdcProblemsShown; ++i) list.push_back(texts[i]);
  return list;
}

std::string capabilitiesText(const std::optional<std::string>& answer) { return answer.value_or(""); }

// The engine's revision against the mirror's, once no pushed change waits for the panes.
void whenCaughtUp(const std::shared_ptr<Run>& run, int attempt, int attempts, std::function<void(bool)> then) {
  auto doc = run->doc.lock();
  if (!doc) return;
  doc->evaluateText("String(window.quova.modelRev())", [run, attempt, attempts, then](std::optional<std::string> rev) {
    auto d = run->doc.lock();
    if (!d) return;
    const auto& mirror = d->mirror();
    auto engineRev = rev ? decimalInteger(*rev) : std::nullopt;
    // The leading test of `engineRev` matters: without it a missing answer and a mirror without a
    // revision would compare as equal.
    const bool caught = engineRev && mirror.modelRev() == engineRev && !mirror.pendingPanels() && !mirror.modelLoading();
    // `attempt` counts from 0, so a limit of 100 allows 100 pauses of 30 ms, about 3 s plus the
    // engine's answers. A limit of 0 asks once and reports at once.
    if (caught || attempt >= attempts) return then(caught);
    later(kMdcPollMs, [run, attempt, attempts, then] { whenCaughtUp(run, attempt + 1, attempts, then); });
  });
}

using Compared = std::function<void(ModelDeltaReport::Comparison)>;

// The mirror is read when the engine's answer arrives, not when the question is sent, so callers
// wait for the mirror to catch up first.
void compare(const std::shared_ptr<Run>& run, Compared then) {
  auto doc = run->doc.lock();
  if (!doc) return;
  doc->evaluateText("window.quova.getModel()", [run, then](std::optional<std::string> model) {
    auto d = run->doc.lock();
    if (!d) return;
    then(ModelDeltaReport::compare(d->mirror().markups(), model));
  });
}

// Both halves must pass: a skipped reload arrives here with `chunkedOk` true, and the exit status
// then rests on the steps alone.
void end(const std::shared_ptr<Run>& run, Json chunked, bool chunkedOk) {
  run->report["chunkedLoad"] = std::move(chunked);
  const bool ok = run->stepsOk && chunkedOk;
  run->report["ok"] = ok;
  const std::string line = "[modeldelta] " + Doc::json(run->report) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  run->app->terminate(ok ? 0 : 1);
}

void reloadSettled(const std::shared_ptr<Run>& run, bool settled) {
  auto doc = run->doc.lock();
  if (!doc) return;
  // Cleared first, so that pushes arriving while the two questions below are pending can't change
  // the figures.
  run->deltas->onPanels = nullptr;
  const auto last = doc->list().rowsAgainstRebuild(doc->mirror().markups());
  compare(run, [run, settled, last](ModelDeltaReport::Comparison c) {
    auto d = run->doc.lock();
    if (!d) return;
    d->evaluateText("window.quova.shellCapabilities()", [run, settled, last, c](std::optional<std::string> page) {
      auto d2 = run->doc.lock();
      if (!d2) return;
      // Joins the findings made during the loading with those of the final state, so a mismatch
      // that a later part repaired still counts.
      std::vector<std::string> problems = run->reloadProblems;
      problems.insert(problems.end(), last.begin(), last.end());
      ModelDeltaReport::ReloadFigures f{.parts = run->deltas->parts - run->partsAtStart,
                                        .same = c.same,
                                        .settled = settled,
                                        .panelsWhileLoading = run->panelsWhileLoading,
                                        .editedWhileLoading = run->editedWhileLoading,
                                        .editsIn = ModelDeltaReport::editsIn(d2->mirror().markups()),
                                        .problems = problems.size()};
      Json chunked = c.keys;
      const bool ok = ModelDeltaReport::reloadPassed(f);
      chunked["ok"] = ok;
      chunked["parts"] = f.parts;
      chunked["panelsWhileLoading"] = f.panelsWhileLoading;
      chunked["editedWhileLoading"] = f.editedWhileLoading;
      chunked["editsIn"] = f.editsIn;
      // Shows at most 8 entries, while `f.problems` above holds the number of all of them.
      chunked["listMismatches"] = firstOf(problems);
      chunked["page"] = capabilitiesText(page);
      end(run, std::move(chunked), ok);
    });
  });
}

// The edit sent while the model still arrives in parts.
constexpr const char* kMdcLoadEdit =
    "(() => { const all = JSON.parse(window.quova.getModel()).markups.filter(x => x.type !== 'unknown' && !x.group); "
    "const a = all[0], z = all[all.length - 1]; if (!a) return; const m = structuredClone(a); "
    "delete m.geometryText; m.geometry = a.geometry || JSON.parse(a.geometryText || '{}'); "
    "m.contents = 'edited while loading'; window.quova.applyEdits([{ op: 'put', markup: m }, "
    "{ op: 'put', markup: { ...structuredClone(m), id: 'DELTA-LOAD-ADD', contents: 'added while loading' } }, "
    "...(z && z.id !== a.id ? [{ op: 'delete', id: z.id }] : [])]); })()";

void chunkedReload(const std::shared_ptr<Run>& run) {
  auto doc = run->doc.lock();
  if (!doc) return;
  // With nothing to reopen, or with chunking off, this half counts as passed.
  if (!run->deltas->chunked || !doc->url()) return end(run, Json{{"skipped", true}}, true);
  run->deltas->chunkSize = 1;
  doc->mirror().announceShellCapabilities(SheetThumbnail::budgetMB());
  // Parts may have been counted before this point. With 12 here and 15 later, the reload has
  // brought 3.
  run->partsAtStart = run->deltas->parts;
  run->deltas->onPanels = [run] {
    auto d = run->doc.lock();
    // Pushes before the first new part don't belong to the reload and are left out.
    if (!d || run->deltas->parts <= run->partsAtStart) return;
    const bool loading = d->mirror().modelLoading();
    if (loading) run->panelsWhileLoading += 1;
    const auto arrived = run->deltas->parts - run->partsAtStart;
    for (const auto& p : d->list().rowsAgainstRebuild(d->mirror().markups()))
      run->reloadProblems.push_back("part " + std::to_string(arrived) + ": " + p);
    // Sent once per run. The flag is set before the call, so a push that the edit itself causes
    // can't send it again.
    if (loading && !run->editedWhileLoading) {
      run->editedWhileLoading = true;
      d->call(kMdcLoadEdit);
    }
  };
  const auto file = *doc->url();
  doc->open(file);
  // Settled once a part has arrived and the mirror has caught up with the engine.
  auto wait = std::make_shared<std::function<void(int)>>();
  *wait = [run, wait](int attempt) {
    // Asks a single time, as this loop does its own repeating: it has a second condition that
    // `whenCaughtUp` doesn't know.
    whenCaughtUp(run, 0, 0, [run, wait, attempt](bool caught) {
      // Right after the open the old model can still look caught up, so the part count must have
      // moved as well.
      const bool settled = caught && run->deltas->parts > run->partsAtStart;
      // Turns 0 to 149 with 30 ms between them make about 4.5 s plus the answers; after that the
      // report is made with `settled` false.
      if (settled || attempt >= 149) {
        *wait = nullptr;  // the last turn breaks the cycle
        return reloadSettled(run, settled);
      }
      later(kMdcPollMs, [wait, attempt] {
        if (*wait) (*wait)(attempt + 1);
      });
    });
  };
  (*wait)(0);
}

void finish(const std::shared_ptr<Run>& run, ModelDeltaReport::Comparison c) {
  auto doc = run->doc.lock();
  if (!doc) return;
  doc->evaluateText("window.quova.shellCapabilities()", [run, c](std::optional<std::string> page) {
    auto d = run->doc.lock();
    if (!d) return;
    const auto& markups = d->mirror().markups();
    // Stays an empty object when the pen mark is missing, which makes `penContents` an empty
    // string.
    Json pen = Json::object();
    for (const auto& m : markups)
      if (json::str(m, "id") == "DELTA-PEN") pen = m;
    ModelDeltaReport::StepFigures f{.same = c.same,
                                    .applied = run->deltas->applied,
                                    .refused = run->deltas->refused,
                                    .penPoints = ModelDeltaReport::penPoints(markups),
                                    .penAsText = ModelDeltaReport::penAsText(markups),
                                    .listProblems = run->problems.size(),
                                    .rowsInPlace = MarkupRowModel::rowsInPlace};
    // Replaces the whole report, so it has to come before the keys added below.
    run->report = c.keys;
    run->report["listMismatches"] = firstOf(run->problems);
    run->report["listRowsInPlace"] = MarkupRowModel::rowsInPlace;
    run->report["listRebuilt"] = MarkupRowModel::rowsRebuilt;
    run->report["pushedApplied"] = f.applied;
    run->report["refused"] = f.refused;
    run->report["penAsText"] = f.penAsText;
    run->report["penPoints"] = f.penPoints;
    run->report["penContents"] = json::str(pen, "contents").value_or("");
    run->report["steps"] = run->steps;
    run->report["page"] = capabilitiesText(page);
    // Stored before the reload starts, because `end` reads it and a skipped reload calls `end` at
    // once.
    run->stepsOk = ModelDeltaReport::stepsPassed(f);
    chunkedReload(run);
  });
}

// Declared ahead because `recordStep` and `step` call each other.
void step(const std::shared_ptr<Run>& run, std::size_t index);

// The list is checked once the step's pushed changes have reached it.
void recordStep(const std::shared_ptr<Run>& run, std::size_t index, const std::string& name, std::int64_t appliedBefore) {
  auto doc = run->doc.lock();
  if (!doc) return;
  auto found = doc->list().rowsAgainstRebuild(doc->mirror().markups());
  // `pushed` is this step's share: with 7 applied before the action and 9 now it is 2.
  // `rowsInPlace` is the running total.
  Json record = {{"step", name},
                 {"pushed", run->deltas->applied - appliedBefore},
                 {"rev", doc->mirror().modelRev().value_or(-1)},
                 {"rowsInPlace", MarkupRowModel::rowsInPlace}};
  // The key appears only for a step whose rows disagree with the rebuild.
  if (!found.empty()) record["list"] = found;
  for (const auto& p : found) run->problems.push_back(name + ": " + p);
  run->steps.push_back(std::move(record));
  step(run, index + 1);
}

void step(const std::shared_ptr<Run>& run, std::size_t index) {
  auto doc = run->doc.lock();
  if (!doc) return;
  if (index >= ModelDeltaSteps::count())
    return compare(run, [run](ModelDeltaReport::Comparison c) { finish(run, std::move(c)); });
  // Made from the mirror as the earlier steps left it, so steps can't be prepared in advance or
  // run side by side.
  auto s = ModelDeltaSteps::step(index, doc->mirror().markups(), doc->mirror().pages().size());
  // Noted before the action, so that a change pushed while the action still runs is counted too.
  const std::int64_t appliedBefore = run->deltas->applied;
  // Stands outside the chain below, so one step can lower the revision and then act on it.
  if (s.lowerRevision) doc->mirror().lowerRevisionForCheck();
  if (s.sort) doc->list().setSortForCheck(s.sort->first, s.sort->second);
  else if (s.filter) doc->list().setFilterForCheck(*s.filter);
  else if (s.shellEdit)
    doc->commands().edit({s.shellEdit->first}, [contents = s.shellEdit->second](Json& m) { m["contents"] = contents; });
  else if (!s.script.empty()) doc->call(s.script);
  later(kMdcSettleMs, [run, index, name = s.name, appliedBefore] {
    // The outcome is ignored: a step that doesn't catch up within the limit is recorded as it
    // stands and the run goes on.
    whenCaughtUp(run, 0, 100, [run, index, name, appliedBefore](bool) { recordStep(run, index, name, appliedBefore); });
  });
}

void start(const std::shared_ptr<Run>& run, int attempt) {
  auto doc = run->doc.lock();
  if (!doc) return;
  const auto& mirror = doc->mirror();
  // A revision alone isn't enough: the steps need sheets, and a model still arriving in parts
  // would change under them.
  if (!mirror.pages().empty() && mirror.modelRev() && !mirror.modelLoading()) return step(run, 0);
  if (attempt >= 200) {
    std::fprintf(stderr, "[modeldelta] no model\n");
    run->app->terminate(1);
    return;
  }
  later(50, [run, attempt] { start(run, attempt + 1); });
}

}  // namespace

bool run(Doc& doc) {
  if (!doc.app().args().has("--modeldelta")) return false;
  // Armed before the first wait, so a chain that stops because the document has gone still comes
  // to an end.
  armWatchdog(Watchdog::Kind::ModelDelta);
  auto state = std::make_shared<Run>();
  state->app = &doc.app();
  state->deltas = &ModelDeltas::shared(doc.app().args());
  state->doc = doc.weak_from_this();
  start(state, 0);
  return true;
}

}  // namespace quova::ModelDeltaCheck
