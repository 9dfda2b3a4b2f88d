/*
 * Times the opening of a document, its model refreshes and a scripted series of edits, and writes
 * each measurement as a line on standard error. One process-wide state links the hooks:
 * loadStarted() stamps the start, pushBlock() notes the deltas, and refreshed() stores the latest
 * refresh record and wakes the edit step waiting for it. The full bench goes from firstPage()
 * through the engine's own bench to pageDone(), whose steps run strictly one at a time because
 * they share that single waiting slot.
 */
#include "app/devtools/PerfBenchRun.hpp"

#include <glibmm/main.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/document/Doc.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/BenchLine.hpp"
#include "core/devtools/PerfBench.hpp"
#include "core/document/ModelMirror.hpp"
#include "core/document/ModelPanes.hpp"
#include "core/foundation/Settings.hpp"

namespace quova::PerfBenchRun {

namespace {

// openStart begins as the moment of first use and is replaced by each loadStarted(). onRefresh
// holds at most one waiting step and is empty between timed edits.
struct PbrState {
  double openStart = BenchLine::now();
  Json lastRefresh = Json::object();
  std::function<void()> onRefresh;
  PerfBench::FirstModel first;
};

PbrState& pbrState() {
  static PbrState state;
  return state;
}

void pbrEmit(std::string_view what, const Json& record) {
  const std::string line = BenchLine::line(what, record);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

Json pbrMemory() { return PerfBench::memory("/proc", static_cast<int>(::getpid())); }

using PbrDone = std::function<void()>;

// Sends the edits and writes the step's line once the panes have followed them.
void pbrTimed(Doc& doc, std::string_view line, const std::string& script, PbrDone done) {
  const double t0 = BenchLine::now();
  // The observer is in place before the script is sent, so even a refresh that came during the
  // call would be caught. The first refresh reported from then on ends the step.
  pbrState().onRefresh = [line = std::string(line), t0, done] {
    pbrState().onRefresh = nullptr;
    Json record = pbrState().lastRefresh;
    record["editToListMs"] = BenchLine::ms(t0);
    pbrEmit(line, record);
    done();
  };
  doc.call(script);
}

// Each case calls `done` once, at once or from a later callback; a case that skipped it would
// stall the run, since nothing else starts the next step.
void pbrStep(Doc& doc, const PerfBench::Step& step, const std::optional<Json>& templ, PbrDone done) {
  using PerfBench::StepKind;
  switch (step.kind) {
    case StepKind::RefreshFull:
      doc.mirror().refreshModel(true, [done] {
        pbrEmit("refreshFull", pbrState().lastRefresh);
        done();
      });
      return;
    case StepKind::Edit: {
      auto edited = PerfBench::editedMarkup(doc.mirror().markups());
      // With no markup to edit, the step passes without writing a line.
      if (!edited) return done();
      return pbrTimed(doc, step.line(), PerfBench::putScript(*edited), done);
    }
    case StepKind::Add:
    case StepKind::AddGrouped: {
      // Dereferencing relies on scenario() planning adds only when pageDone() told it that a
      // template exists. The copy gets the step's own id, so it does not replace the original, and
      // the remove steps ask stepId() for theirs too.
      Json copy = *templ;
      copy["id"] = PerfBench::stepId(step);
      return pbrTimed(doc, step.line(), PerfBench::putScript(copy), done);
    }
    case StepKind::Remove:
    case StepKind::RemoveGrouped:
      return pbrTimed(doc, step.line(), PerfBench::deleteScript(PerfBench::stepId(step)), done);
    case StepKind::BySubject:
      doc.list().setSortForCheck("subject", true);
      return done();
    case StepKind::InOrder:
      doc.list().setSortForCheck("order", Settings::listGroupHeaders());
      return done();
    case StepKind::List:
      pbrEmit("list", doc.list().benchReloads(doc.mirror().markups()));
      return done();
    case StepKind::Totals:
      doc.list().benchTotals([done](Json report) {
        pbrEmit("totals", report);
        done();
      });
      return;
    case StepKind::Memory:
      pbrEmit("memory", pbrMemory());
      return done();
  }
}

// Kept alive by the closure of the step in progress, and released when the chain stops. The
// template is a copy, so later edits to the document leave it as it was.
struct PbrRun {
  std::weak_ptr<Doc> doc;
  AppServices* app = nullptr;
  std::vector<PerfBench::Step> steps;
  std::optional<Json> templ;
};

// Step `i`, whose completion hands the next one to the main loop.
void pbrRunFrom(const std::shared_ptr<PbrRun>& run, std::size_t i) {
  if (i >= run->steps.size()) return run->app->terminate(0);
  auto doc = run->doc.lock();
  if (!doc) return;
  pbrStep(*doc, run->steps[i], run->templ, [run, i] {
    // Going through the main loop lets the finished step unwind first: a `done` called from
    // refreshed() returns there before the next step sets a new observer, and steps that finish at
    // once do not nest ever deeper.
    Glib::signal_idle().connect_once([run, i] { pbrRunFrom(run, i + 1); });
  });
}

void pbrWaitForModel(std::weak_ptr<Doc> weak, int attempt) {
  auto doc = weak.lock();
  if (!doc) return;
  const auto& mirror = doc->mirror();
  // Attempts 0 to 400 each wait 50 ms, about 20 s in all; after that the bench goes on with the
  // model as it stands.
  if ((mirror.pages().empty() || mirror.modelLoading()) && attempt <= 400) {
    Glib::signal_timeout().connect_once([weak, attempt] { pbrWaitForModel(weak, attempt + 1); }, 50);
    return;
  }
  pbrEmit("memoryAfterOpen", pbrMemory());
  doc->call(PerfBench::fullBenchScript(PerfBench::switches(doc->app().args())));
}

}  // namespace

bool on(const Doc& doc) { return PerfBench::switches(doc.app().args()).enabled; }

void loadStarted() { pbrState().openStart = BenchLine::now(); }

namespace {

// Once the model is complete: how long after it the Markups List drew its rows, on the first frame
// painted from then on ("listFill"). A list not on screen draws none: its line says so at once.
void pbrWatchListFill(Doc& doc, double modelAt) {
  GtkWidget* table = GTK_WIDGET(doc.list().table().gobj());
  // An unmapped list gets no clock, and waiting for its paint could leave the line unwritten.
  GdkFrameClock* clock = gtk_widget_get_mapped(table) ? gtk_widget_get_frame_clock(table) : nullptr;
  GtkSelectionModel* shownRows = gtk_list_view_get_model(GTK_LIST_VIEW(table));
  const guint rows = shownRows ? g_list_model_get_n_items(G_LIST_MODEL(shownRows)) : 0U;
  if (!clock) {
    pbrEmit("listFill", Json{{"afterModelMs", nullptr}, {"shown", false}, {"rows", rows}});
    return;
  }
  // Lives on the heap because the paint comes after this function has returned; the signal's
  // destroy notify deletes it.
  struct Watch {
    gulong handler = 0;
    double modelAt = 0;
    guint rows = 0;
  };
  auto* watch = new Watch{0, modelAt, rows};
  watch->handler = g_signal_connect_data(
      clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* c, gpointer data) {
        auto* w = static_cast<Watch*>(data);
        pbrEmit("listFill", Json{{"afterModelMs", BenchLine::ms(w->modelAt)}, {"shown", true}, {"rows", w->rows}});
        // Makes the handler one-shot and lets go of the Watch, so it comes after the last use of
        // `w`.
        g_signal_handler_disconnect(c, w->handler);
      }),
      watch, [](gpointer data, GClosure*) { delete static_cast<Watch*>(data); }, GConnectFlags(0));
  // An idle window paints no frames; the request makes sure that one follows.
  gtk_widget_queue_draw(table);
}

}  // namespace

void refreshed(Doc& doc, const ModelRefreshReport& r) {
  auto& state = pbrState();
  std::vector<double> stamps = r.stamps;
  // The record takes six stamps in fixed order. A report with the single stamp 5 and shownStart 9
  // gives 5, 9, 9, then the list, inspector and status times; stamps beyond the third are dropped.
  stamps.resize(3, r.shownStart);
  stamps.push_back(r.listAt);
  stamps.push_back(r.inspectorAt);
  stamps.push_back(r.statusAt);
  if (auto record = PerfBench::refreshRecord(r.kind, r.bytes, stamps, BenchLine::now())) state.lastRefresh = *record;
  if (state.onRefresh) {
    // Called through a copy, because the observer clears onRefresh and would otherwise destroy
    // itself while running. lastRefresh is updated above, since the observer reads it.
    auto observer = state.onRefresh;
    observer();
  }
  const auto& mirror = doc.mirror();
  auto shown = state.first.shown({.now = BenchLine::now(),
                                  .blockStart = r.shownStart,
                                  .openStart = state.openStart,
                                  .markups = mirror.markups().size(),
                                  .loading = mirror.modelLoading(),
                                  .hasPages = !mirror.pages().empty(),
                                  .lastRefreshBytes = json::integer(state.lastRefresh, "bytes")});
  if (shown) {
    pbrEmit("firstModel", *shown);
    pbrWatchListFill(doc, BenchLine::now());
  }
}

void pushBlock(std::size_t bytes, bool part, double start, double end) {
  pbrState().first.noteBlock(start, end, bytes, part);
}

void firstPage(Doc& doc) {
  pbrEmit("open", Json{{"wallMs", BenchLine::ms(pbrState().openStart)}});
  pbrWaitForModel(doc.weak_from_this(), 0);
}

void pageDone(Doc& doc) {
  auto run = std::make_shared<PbrRun>();
  run->doc = doc.weak_from_this();
  run->app = &doc.app();
  // Chosen once, before any step changes the markups.
  run->templ = PerfBench::templateMarkup(doc.mirror().markups());
  run->steps = PerfBench::scenario(run->templ.has_value());
  pbrRunFrom(run, 0);
}

}  // namespace quova::PerfBenchRun
