/*
 * Runs the exports as a chain of callbacks on one shared state: each export starts from the answer
 * to the one before, so two never overlap. An export that fails is printed and marked in that
 * state, and the chain still goes on to the next. The mark decides the exit status at the end.
 */
#include "app/devtools/XlsxRun.hpp"

#include <glibmm/main.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/devtools/ListViewsCheck.hpp"
#include "app/document/Doc.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/Watchdog.hpp"

namespace quova::XlsxRun {

namespace {

// Kept alive by the callbacks that capture it; the document is locked anew at each step, as it may
// have closed between two exports.
struct Run {
  std::weak_ptr<Doc> doc;
  AppServices* app = nullptr;
  std::string xlsx;
  std::optional<std::string> csv, summary, takeoffCsv;
  bool sheets = false;
  bool failed = false;

  void end() {
    // The status is worked out now, so a failure must be marked before this call. The timer copies
    // what it needs, since the run may be gone when it fires.
    Glib::signal_timeout().connect_once([app = app, status = failed ? 1 : 0] { app->terminate(status); }, 300);
  }
};

void takeoff(const std::shared_ptr<Run>& run) {
  auto doc = run->doc.lock();
  if (!doc || !run->takeoffCsv) return run->end();
  // Without a summary key the take-off falls back to "space", while the workbook is handed the
  // unset option.
  doc->list().writeTakeoff(*run->takeoffCsv, run->summary.value_or("space"), [run](std::optional<std::string> error) {
    if (error) {
      std::fprintf(stderr, "[list] takeoff error %s\n", error->c_str());
      run->failed = true;
    }
    run->end();
  });
}

void workbook(const std::shared_ptr<Run>& run) {
  auto doc = run->doc.lock();
  if (!doc) return run->end();
  doc->list().writeXlsx(run->xlsx, run->sheets, run->summary, [run](std::optional<std::string> error) {
    if (error) {
      std::fprintf(stderr, "[list] xlsx error %s\n", error->c_str());
      run->failed = true;
    }
    takeoff(run);
  });
}

}  // namespace

bool run(Doc& doc) {
  AppServices& app = doc.app();
  const auto& args = app.args();
  auto path = args.after("--xlsx");
  // A flag without a path still counts as a run: it returns true and ends with status 1.
  if (!args.has("--xlsx")) return false;
  auto r = std::make_shared<Run>();
  r->doc = doc.weak_from_this();
  r->app = &app;
  if (!path) {
    std::fprintf(stderr, "[list] xlsx error --xlsx needs the workbook's path\n");
    r->failed = true;
    r->end();
    return true;
  }
  // The list's exports answer on the main loop; a run that never gets its answers ends here.
  Watchdog::armBackground("[list] hard timeout", 90);
  r->xlsx = *path;
  r->csv = args.after("--xlsx-csv");
  r->summary = args.after("--xlsx-summary");
  r->takeoffCsv = args.after("--xlsx-takeoff-csv");
  r->sheets = args.has("--xlsx-sheets");
  const auto sort = args.after("--xlsx-sort");
  ListViewsCheck::whenListed(
      doc.weak_from_this(),
      [r, sort](Doc& d) {
        auto& list = d.list();
        if (sort) {
          // The list's present grouping is passed back along with the new sort key.
          list.setSortForCheck(*sort, list.model().showGroups());
          list.rebuildActions();
        }
        if (!r->csv) return workbook(r);
        list.writeCSV(*r->csv, [r](std::optional<std::string> error) {
          if (error) {
            std::fprintf(stderr, "[list] csv error %s\n", error->c_str());
            r->failed = true;
          }
          workbook(r);
        });
      },
      "list");
  return true;
}

}  // namespace quova::XlsxRun
