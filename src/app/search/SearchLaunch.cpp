/*
 * Runs a list of search steps from the command line one after another, prints a report line for
 * each to stderr and then ends the app with a status made from the reports. devLaunch() starts the
 * run; next() takes a step, and its answer goes through replace() or visual() where the step asks
 * for them, then to write() and back to next(). The run has no owner: each pending callback holds
 * a shared pointer to it. The document is held weakly, and a step that finds it gone ends the
 * chain.
 */
#include "app/search/SearchLaunch.hpp"

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>

#include <glib.h>
#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/search/DocSearch.hpp"
#include "app/search/SearchOptionsBar.hpp"
#include "app/search/SetSearch.hpp"
#include "app/shell/AppServices.hpp"
#include "core/search/SearchRunSpec.hpp"
#include "core/shell/LaunchArgs.hpp"
#include "platform/loop/WatchdogTimer.hpp"

namespace quova::SearchLaunch {

namespace {

using SearchLaunchClock = std::chrono::steady_clock;
using SearchMode = SearchController::Mode;
using SearchScope = SearchController::Scope;

constexpr const char* kSearchLaunchCounts = "return window.quova.model.all().filter(m => m.type === 'measureCount').length";
constexpr const char* kSearchLaunchSave = "return await window.quova.save()";

// The delay is cut to whole milliseconds: 0.25 s is 250.
void searchLaunchAfter(double seconds, std::function<void()> step) {
  Glib::signal_timeout().connect_once(std::move(step), static_cast<unsigned>(seconds * 1000));
}

const char* searchLaunchModeName(SearchMode mode) {
  switch (mode) {
    case SearchMode::markups: return "markups";
    case SearchMode::visual: return "visual";
    default: return "text";
  }
}

class SearchLaunchRun : public std::enable_shared_from_this<SearchLaunchRun> {
 public:
  // The app is kept as a plain pointer beside the weak document, because the last callback ends
  // the app without locking the document; the app must outlive the run.
  SearchLaunchRun(Doc& doc, std::vector<Json> steps)
      : weak_(doc.weak_from_this()), app_(&doc.app()), steps_(steps.begin(), steps.end()) {}

  // The page records first, looked for every 0.25 s (the watchdog ends a document that never loads).
  void start() {
    auto doc = weak_.lock();
    if (!doc) return;
    auto self = shared_from_this();
    if (doc->pages().empty()) return searchLaunchAfter(0.25, [self] { self->start(); });
    searchLaunchAfter(0.3, [self] { self->next(); });
  }

 private:
  void next() {
    auto doc = weak_.lock();
    if (!doc) return;
    auto self = shared_from_this();
    if (steps_.empty()) {
      // The status is fixed once no step is left. The app ends only after the set search's writes
      // are done and 0.3 s more have passed.
      const int status = SearchRunSpec::exitStatus(reports_);
      SetSearch::afterWrites([self, status] { searchLaunchAfter(0.3, [self, status] { self->app_->terminate(status); }); });
      return;
    }
    Json object = steps_.front();
    steps_.pop_front();
    step_ = SearchRunSpec::step(object);
    // A step to be repeated goes back to the front with one fewer, so its runs come before the
    // next step. With 3 it is put back with 2, then with 1, and then no more: three runs.
    if (step_.repeat >= 2) {
      object["repeat"] = step_.repeat - 1;
      steps_.push_front(object);
    }
    // The clock starts before the options and the mode are set, so the time reported includes
    // them.
    started_ = SearchLaunchClock::now();
    auto& pane = doc->search().controller();
    pane.useOptions(SearchOptions::fromJson(step_.options));
    if (step_.visual) return visual(*doc);
    pane.modeChanged(step_.markups ? SearchMode::markups : SearchMode::text);
    const auto scope = step_.set ? SearchScope::set : SearchScope::file;
    // Called when the search has answered. A replacing step leaves its report to replace(); the
    // others report here, with the summary added for a set.
    auto reported = [self](const Json& result) {
      auto doc = self->weak_.lock();
      if (!doc) return;
      if (self->step_.replace) return self->replace(*doc);
      self->write(*doc, self->step_.set ? Json{{"summary", result}} : Json::object());
      self->next();
    };
    // A set search reports through the set search's own callback, registered before the run so
    // that it can't be missed. The run then gets an empty callback, so the step is reported and
    // followed by the next one only once.
    if (step_.set) doc->search().setSearch().setNextDone(reported);
    pane.run(step_.query, scope, step_.set ? SearchController::Done{} : SearchController::Done(reported));
  }

  void replace(Doc& doc) {
    auto self = shared_from_this();
    auto& pane = doc.search().controller();
    // Counted before anything is replaced, so the report gives what the search found, whatever
    // replacing does to the hits.
    const long long found = static_cast<long long>(pane.hits().size());
    pane.replaceNow(step_.query, *step_.replace, [self, found](const Json& replaced) {
      auto doc = self->weak_.lock();
      if (!doc) return;
      self->write(*doc, Json{{"replaced", replaced}, {"found", found}});
      // The next step waits for the save's answer, whatever it is, and 0.5 s more, so it doesn't
      // start while the save is running.
      doc->pageAsync(kSearchLaunchSave, Json::object(), [self](std::optional<Json>, std::optional<std::string>) {
        searchLaunchAfter(0.5, [self] { self->next(); });
      });
    });
  }

  void visual(Doc& doc) {
    auto self = shared_from_this();
    auto& pane = doc.search().controller();
    const Json& spec = *step_.visual;
    pane.visualChanged(VisualOptions::fromJson(spec));
    pane.modeChanged(SearchMode::visual);
    // Entries that aren't numbers are skipped, and a missing rectangle is passed on as an empty
    // list.
    std::vector<double> rect;
    if (const Json* r = json::member(spec, "rect"); r && r->is_array())
      for (const auto& v : *r)
        if (v.is_number()) rect.push_back(v.get<double>());
    std::optional<long long> page;
    // Only an integer names a page; a value such as 2.5 is passed on as no page.
    if (const Json* p = json::member(spec, "page"); p && p->is_number_integer()) page = p->get<long long>();
    pane.pickSymbol(rect, page, [self](const Json&) {
      auto doc = self->weak_.lock();
      if (!doc) return;
      if (!self->step_.placeCounts) {
        self->write(*doc);
        return self->next();
      }
      doc->search().controller().placeCounts([self](long long placed) {
        auto doc = self->weak_.lock();
        if (!doc) return;
        // The count markups are counted in the document after placing, so the report shows both
        // how many were said to be placed and how many there are. An answer that isn't a number is
        // reported as null.
        doc->pageAsync(kSearchLaunchCounts, Json::object(), [self, placed](std::optional<Json> value, std::optional<std::string>) {
          auto doc = self->weak_.lock();
          if (!doc) return;
          self->write(*doc, Json{{"placed", placed}, {"countMarkups", value && value->is_number() ? *value : Json(nullptr)}});
          self->next();
        });
      });
    });
  }

  void write(Doc& doc, const Json& extra = Json::object()) {
    auto& pane = doc.search().controller();
    auto& bar = doc.search().bar();
    SearchRunSpec::PaneState state;
    state.query = step_.query;
    state.options = pane.options().json();
    state.set = step_.set;
    state.ranSet = step_.set && !step_.visual;
    state.hits = pane.hits();
    // Measured when the report is written, so for a step that replaces or places counts it
    // includes that work too.
    state.ms = std::chrono::duration_cast<std::chrono::milliseconds>(SearchLaunchClock::now() - started_).count();
    state.error = pane.error();
    state.wholeSetEnabled = bar.scopeButton(SearchScope::set).get_sensitive();
    state.mode = searchLaunchModeName(pane.mode());
    for (auto mode : {SearchMode::text, SearchMode::markups, SearchMode::visual})
      state.modes.push_back(bar.modeButton(mode).get_label());
    state.visualEnabled = bar.modeButton(SearchMode::visual).get_sensitive();
    state.status = pane.statusText();
    Json report = SearchRunSpec::report(state, extra);
    std::fprintf(stderr, "%s\n", SearchRunSpec::line(report).c_str());
    // Flushed for each line, so a reader sees a step's report at once and keeps it if the app is
    // ended early.
    std::fflush(stderr);
    reports_.push_back(std::move(report));
  }

  std::weak_ptr<Doc> weak_;
  AppServices* app_;
  std::deque<Json> steps_;
  SearchRunSpec::Step step_;
  SearchLaunchClock::time_point started_;
  std::vector<Json> reports_;
};

}  // namespace

// Returns true only when a run was started. It gives way to a screenshot launch that has its own
// search, and a missing or unreadable --search text starts nothing.
bool devLaunch(Doc& doc) {
  const auto& args = doc.app().args();
  if (args.has("--screenshot") && g_getenv("QUOVA_SCREENSHOT_SEARCH")) return false;
  auto text = args.after("--search");
  auto steps = text ? SearchRunSpec::read(*text) : std::nullopt;
  if (!steps) return false;
  // Armed before the run starts, since start() goes on looking for pages with no limit of its own.
  armWatchdog(Watchdog::Kind::Search);
  doc.window().present();
  // The run must be made as a shared pointer for shared_from_this() to work; the first timer's
  // callback keeps it alive after this temporary pointer has gone.
  std::make_shared<SearchLaunchRun>(doc, std::move(*steps))->start();
  return true;
}

}  // namespace quova::SearchLaunch
