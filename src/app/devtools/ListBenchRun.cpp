/*
 * Waits for the full model through whenListed, then changes the sort twice, times the reloads and
 * the totals, and prints both records to standard error.
 */
#include "app/devtools/ListBenchRun.hpp"

#include <cstdio>

#include "app/devtools/ListViewsCheck.hpp"
#include "app/document/Doc.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/BenchLine.hpp"
#include "core/foundation/Settings.hpp"

namespace quova::ListBenchRun {

namespace {

void emit(const char* what, const Json& record) {
  const std::string line = BenchLine::line(what, record);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void run(Doc& doc) {
  ListViewsCheck::whenListed(doc.weak_from_this(), [](Doc& d) {
    AppServices* app = &d.app();
    auto& list = d.list();
    list.setSortForCheck("subject", true);
    list.setSortForCheck("order", Settings::listGroupHeaders());
    emit("list", list.benchReloads(d.mirror().markups()));
    // The application is ended inside the callback, because ending it after this call could lose
    // the totals line if the report comes later.
    list.benchTotals([app](Json report) {
      emit("totals", report);
      app->terminate(0);
    });
  }, "bench");
}

}  // namespace quova::ListBenchRun
