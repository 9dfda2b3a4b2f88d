/*
 * Compares this issue's files with a previous issue's as one queued engine job, then draws the
 * clouds of the open document as a second step. run() gathers both file lists, packs the arguments
 * and gives the job a completion that boils the engine's closing info down to a result and an
 * error text. These go to the caller's `done`, or to the alert and the Markups list when there is
 * none. devLaunch() drives the same run from the command line, prints the outcome on stderr and
 * ends the app with a status. The document is held weakly between steps, so a step that needs it
 * does nothing once it has gone.
 */
#include "app/compare/CompareSetsRun.hpp"

#include <glibmm/main.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/document/Doc.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/shell/AppServices.hpp"
#include "core/compare/CompareDocs.hpp"
#include "core/compare/CompareSets.hpp"
#include "core/devtools/Watchdog.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Subscription.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/shell/LaunchArgs.hpp"
#include "platform/loop/WatchdogTimer.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"

namespace fs = std::filesystem;

namespace quova::CompareSetsRun {

namespace {

// The name `previous` in this script is bound by the extra arguments that run() passes along with
// the job.
constexpr std::string_view kCompareSetsRunBody = "return await window.quova.batch.compareSets(files, previous, args)";
// Gives -1 when the page has no getModel, which keeps "no model to ask" apart from "no clouds".
constexpr std::string_view kCompareSetsRunCount =
    "return window.quova.getModel ? JSON.parse(window.quova.getModel()).markups.filter(m => m.type === 'cloud' && "
    "m.layer === 'Compare').length : -1";
// Milliseconds between two looks at a loading document, from loaded to the start of the run, and
// from the last line to the exit.
constexpr unsigned kCompareSetsRunLoadedMs = 250;
constexpr unsigned kCompareSetsRunSettleMs = 500;
constexpr unsigned kCompareSetsRunQuitMs = 500;

long long compareSetsRunInt(const std::optional<Json>& value) {
  if (!value) return -1;
  if (value->is_number_integer()) return value->get<long long>();
  if (value->is_number()) return static_cast<long long>(value->get<double>());
  return -1;
}

// The result's alert, and the clouds in the Markups list when there were changes.
void compareSetsRunShow(Doc& doc, const Json& result, const std::optional<std::string>& error, const fs::path& previous,
                        const std::optional<fs::path>& report) {
  const auto text = CompareSets::resultText(result, error, previous, report);
  doc.set().jobs().report(text.title, text.detail);
  // The alert above comes for any result; the panels change only when there are clouds to show and
  // the app was not started for the developer run.
  if (!CompareSets::showsClouds(result, error) || doc.app().args().compareSetsFlag()) return;
  if (!Settings::listVisible()) doc.layout().togglePanel(layout::Pane::list);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  // Holds the document weakly, since setScope() is handed this function and decides when to call
  // it. Without a set it is called right here.
  auto filter = [weak] {
    if (auto d = weak.lock()) d->list().filterField().set_text(std::string(CompareDocs::layer));
  };
  if (doc.set().folder())
    doc.list().setScope(MarkupRowModel::Scope::set, filter);
  else
    filter();
}

// The cancels of the developer run, each firing once in the process.
struct CompareSetsRunCancels {
  // Empty when no cancel was asked for or when it has already fired.
  std::optional<long long> compare;
  std::optional<long long> clouds;
  // Kept in the static with the counts, so that the listener outlives devLaunch(), which returns
  // long before the run ends.
  Subscription listening;
};
CompareSetsRunCancels& compareSetsRunCancels() {
  static CompareSetsRunCancels cancels;
  return cancels;
}

void compareSetsRunLine(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

// The app goes on running for half a second after this call, and the document is looked up again
// when the time is over.
void compareSetsRunQuit(std::weak_ptr<Doc> weak, int status) {
  Glib::signal_timeout().connect_once(
      [weak, status] {
        if (auto d = weak.lock()) d->app().terminate(status);
      },
      kCompareSetsRunQuitMs);
}

// Looks every 250 ms until the document has pages and a file, then waits 500 ms more. If the pages
// arrive after 600 ms, the looks at 0, 250 and 500 fail, the one at 750 succeeds and `go` runs at
// about 1250.
void compareSetsRunWhenLoaded(std::weak_ptr<Doc> weak, std::function<void(Doc&)> go) {
  auto doc = weak.lock();
  if (!doc) return;
  if (doc->pageCount() <= 0 || !doc->url()) {
    Glib::signal_timeout().connect_once([weak, go] { compareSetsRunWhenLoaded(weak, go); }, kCompareSetsRunLoadedMs);
    return;
  }
  Glib::signal_timeout().connect_once(
      [weak, go] {
        if (auto d = weak.lock()) go(*d);
      },
      kCompareSetsRunSettleMs);
}

}  // namespace

void run(Doc& doc, const fs::path& previous, const Json& options, const std::optional<fs::path>& report, Done done) {
  WindowSet& set = doc.set();
  // Stays empty when the window has neither a set nor a file; the test below then ends the run.
  std::vector<fs::path> mine;
  if (set.folder())
    mine = set.files();
  else if (doc.url())
    mine = {*doc.url()};
  // The previous list can come out empty here even though the chosen path holds files, which is
  // why the test below looks at both lists after this step.
  const auto theirs = CompareSets::withoutThisIssue(CompareSets::previousFiles(previous), mine);
  if (mine.empty() || theirs.empty()) {
    const auto text = CompareSets::nothingToCompare(previous);
    set.jobs().report(text.title, text.detail);
    // `done` is called on this early way out too, so that a caller waiting to quit, like the
    // developer run, is not left hanging.
    if (done) done(std::nullopt, std::string("nothing to compare"));
    return;
  }
  std::optional<std::string> reportURL;
  if (report) {
    // The report is written by the engine's export; a file already there stays until a new one replaces it.
    reportURL = DocumentSchemeHandler::url(doc.schemes().registerOutput(*report));
    // The completion clears this target only while it still names this report, so one set by
    // another export in the meantime is kept.
    doc.schemes().exportTarget = *report;
  }
  const std::string openKey = doc.url() ? SetOps::key(*doc.url()) : std::string();
  const std::string current = set.folder() ? set.folder()->filename().string()
                              : doc.url()  ? doc.url()->filename().string()
                                           : std::string();
  Json args = CompareSets::args(options, openKey, current, previous.filename().string(), reportURL);
  SetJobs& jobs = set.jobs();
  Json files = jobs.fileArgs(mine);
  Json previousFiles = jobs.fileArgs(theirs);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  // Copied before `args` is moved into the job; the completion needs the style to draw the open
  // document's clouds.
  const Json style = args["style"];
  jobs.run("Comparing the sets", "Comparing", std::move(files), std::move(args), Json{{"previous", std::move(previousFiles)}},
           std::string(kCompareSetsRunBody),
           [weak, previous, report, style, done](std::vector<Json>, Json info) {
             auto doc = weak.lock();
             // With the document gone nothing is reported, and `done` is not called either.
             if (!doc) return;
             // A run that ended before writing its report lets go of the target: a later export goes
             // where it asks, not into this report's file.
             if (report && doc->schemes().exportTarget == *report) doc->schemes().exportTarget.reset();
             std::optional<std::string> error;
             if (const Json* e = json::member(info, "error"); e && e->is_string()) error = e->get<std::string>();
             // With these two removed, what is left tells whether the engine answered. {"ms": 40}
             // becomes empty and counts as no result, while {"ms": 40, "cancelled": true} still
             // counts as an answer.
             info.erase("ms");
             info.erase("error");
             const bool answered = !info.empty();
             if (!error && !answered) error = "The comparison gave no result.";
             // Both ways out below end here. `answered` and `error` are settled at this point, so
             // the drawing of the clouds cannot change them.
             auto finish = [weak, previous, report, done, answered, error](Json result) {
               auto d = weak.lock();
               if (!d) return;
               if (done)
                 done(answered ? std::optional<Json>(result) : std::nullopt, error);
               else
                 compareSetsRunShow(*d, result, error, previous, report);
             };
             const Json* open = json::array(info, "open");
             const bool cancelled = json::boolean(info, "cancelled").value_or(false);
             // Without regions for the open document, or after a cancel, nothing is drawn.
             // "openClouds" is still set, so that readers of the result find it either way.
             if (!open || open->empty() || cancelled) {
               info["openClouds"] = 0;
               return finish(std::move(info));
             }
             doc->pageAsync(std::string(CompareSets::cloudBody), Json{{"regions", *open}, {"style", style}},
                            [finish, info](std::optional<Json> value, std::optional<std::string>) mutable {
                              // A script that failed or gave no count yields -1, which is raised
                              // to 0 and reads as no clouds drawn.
                              info["openClouds"] = std::max(0LL, compareSetsRunInt(value));
                              finish(std::move(info));
                            });
           });
}

bool devLaunch(Doc& doc) {
  const LaunchArgs& args = doc.app().args();
  if (!args.compareSetsFlag()) return false;
  auto path = args.after("--comparesets");
  if (!path) return false;
  // Armed before the wait for the document, since that wait has no limit of its own.
  armWatchdog(Watchdog::Kind::CompareSets);
  auto& cancels = compareSetsRunCancels();
  cancels.compare = CompareSets::countArgument(args.after("--cancel-after"));
  cancels.clouds = CompareSets::countArgument(args.after("--cancel-clouds-after"));
  // Registered before the run is scheduled, so that its first progress messages are heard.
  cancels.listening = doc.messages().add({"batchProgress"}, [weak = doc.weak_from_this()](const Json& message, const std::string&) {
    auto d = weak.lock();
    if (!d) return;
    auto& c = compareSetsRunCancels();
    // The clouds are tested first, and the return keeps one message from firing both cancels.
    // Either count is reset before its call, so later messages cannot repeat it.
    if (c.clouds && CompareSets::cancelFires(*c.clouds, message, "clouds")) {
      c.clouds.reset();
      compareSetsRunLine("[comparesets] cancelling the clouds");
      d->call("window.quova.batch.cancel()");
      return;
    }
    if (c.compare && CompareSets::cancelFires(*c.compare, message, "compare")) {
      c.compare.reset();
      compareSetsRunLine("[comparesets] cancelling");
      d->call("window.quova.batch.cancel()");
    }
  });
  const fs::path previous = fs::absolute(*path);
  std::optional<fs::path> report;
  if (auto out = args.after("--report")) report = fs::absolute(*out);
  double dpi = 100;
  if (auto text = args.after("--dpi")) {
    try {
      // stod() reads a leading number, so "150dpi" gives 150; text that does not begin with a
      // number throws and leaves 100.
      dpi = std::stod(*text);
    } catch (...) {
      dpi = 100;
    }
    // Written as a negation to catch NaN as well, for which dpi <= 0 would be false. "0", "-50"
    // and "nan" all give 100.
    if (!(dpi > 0)) dpi = 100;
  }
  const bool undo = args.has("--undo");
  // Fixed values, so what the dialog last stored has no influence on a developer run.
  const Json options{{"newer", "open"}, {"sensitivity", "medium"}, {"minSide", 3},      {"dpi", dpi},
                     {"offset", 6},     {"stroke", "#E5007D"},     {"cloud", true}};
  compareSetsRunWhenLoaded(doc.weak_from_this(), [previous, report, options, undo](Doc& ready) {
    // Taken after loading and settling. The "ms" printed later therefore covers the job, its time
    // in the queue and the drawing of the open document's clouds.
    const auto start = std::chrono::steady_clock::now();
    std::weak_ptr<Doc> weak = ready.weak_from_this();
    run(ready, previous, options, report,
        [weak, start, undo](const std::optional<Json>& result, const std::optional<std::string>& error) {
          auto doc = weak.lock();
          if (!doc) return;
          Json r = result && result->is_object() ? *result : Json::object();
          r["ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
          // The regions are dropped to keep the printed line short; the "openClouds" count stays.
          r.erase("open");
          r["openFile"] = doc->url() ? doc->url()->filename().string() : std::string();
          auto print = [](const Json& line, const std::optional<std::string>& err) {
            compareSetsRunLine("[comparesets] " + Doc::json(line) + (err ? " error " + *err : ""));
          };
          // A cancelled run is an expected end and exits with 0; an error exits with 1. Neither
          // goes on to count or save.
          if (error || json::boolean(r, "cancelled").value_or(false)) {
            print(r, error);
            return compareSetsRunQuit(weak, error ? 1 : 0);
          }
          doc->pageAsync(std::string(kCompareSetsRunCount), Json::object(),
                         [weak, r, undo, print](std::optional<Json> value, std::optional<std::string>) mutable {
                           auto doc = weak.lock();
                           if (!doc) return;
                           const long long before = compareSetsRunInt(value);
                           if (undo) {
                             // Undo and count share one script, so the count sees the model after
                             // the undo. If one undo takes away all of 3 clouds, the line shows 3
                             // before and 0 after.
                             doc->pageAsync("window.quova.undo(); " + std::string(kCompareSetsRunCount), Json::object(),
                                            [weak, r, before, print](std::optional<Json> after, std::optional<std::string>) mutable {
                                              r["undo"] = Json{{"before", before}, {"after", compareSetsRunInt(after)}};
                                              print(r, std::nullopt);
                                              compareSetsRunQuit(weak, 0);
                                            });
                             return;
                           }
                           const Json* openClouds = json::member(r, "openClouds");
                           // run() leaves the open document's clouds unsaved, so they are saved
                           // here, and the quit waits for the answer. With --undo the return above
                           // comes first and this save is not reached.
                           if (openClouds && openClouds->is_number_integer() && openClouds->get<long long>() > 0) {
                             r["openSaved"] = before;
                             print(r, std::nullopt);
                             doc->pageAsync("return await window.quova.save()", Json::object(),
                                            [weak](std::optional<Json>, std::optional<std::string>) { compareSetsRunQuit(weak, 0); });
                             return;
                           }
                           print(r, std::nullopt);
                           compareSetsRunQuit(weak, 0);
                         });
        });
  });
  // True means that the run is scheduled; its outcome comes later, as the printed line and the
  // exit status.
  return true;
}

}  // namespace quova::CompareSetsRun
