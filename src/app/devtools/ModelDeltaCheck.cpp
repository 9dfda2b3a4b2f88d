#include "app/devtools/ModelDeltaCheck.hpp"

#include <cstdio>
#include <memory>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/ModelDeltaSteps.hpp"
#include "core/markups/MarkupRowModel.hpp"
#include "platform/loop/WatchdogTimer.hpp"

namespace quova::ModelDeltaCheck {

namespace {

constexpr unsigned kSettleMs = 300;
constexpr unsigned kPollMs = 30;

struct Run {
  AppServices* app = nullptr;
  std::weak_ptr<Doc> doc;
  Json steps = Json::array();
  std::vector<std::string> problems;
};

void later(unsigned ms, std::function<void()> fn) { Glib::signal_timeout().connect_once(std::move(fn), ms); }

void finish(const std::shared_ptr<Run>& run) {
  const auto inPlace = MarkupRowModel::rowsInPlace;
  Json mismatches = Json::array();
  for (std::size_t i = 0; i < run->problems.size() && i < 8; ++i) mismatches.push_back(run->problems[i]);
  const bool ok = run->problems.empty() && inPlace > 0;
  Json report = {{"steps", run->steps},
                 {"listRowsInPlace", inPlace},
                 {"listRebuilt", MarkupRowModel::rowsRebuilt},
                 {"listMismatches", mismatches},
                 {"ok", ok}};
  std::fprintf(stderr, "[modeldelta] %s\n", report.dump().c_str());
  run->app->terminate(ok ? 0 : 1);
}

void step(const std::shared_ptr<Run>& run, std::size_t index);

// The list is checked once the pushed changes of the step have reached it.
void caughtUp(const std::shared_ptr<Run>& run, std::size_t index, const std::string& name, int attempt) {
  auto doc = run->doc.lock();
  if (!doc) return;
  if (doc->mirror().pendingPanels() && attempt < 100) {
    later(kPollMs, [run, index, name, attempt] { caughtUp(run, index, name, attempt + 1); });
    return;
  }
  auto found = doc->list().rowsAgainstRebuild(doc->mirror().markups());
  Json record = {{"step", name},
                 {"rev", doc->mirror().modelRev().value_or(-1)},
                 {"markups", doc->mirror().markups().size()},
                 {"rowsInPlace", MarkupRowModel::rowsInPlace}};
  if (!found.empty()) record["list"] = found;
  for (const auto& p : found) run->problems.push_back(name + ": " + p);
  run->steps.push_back(std::move(record));
  step(run, index + 1);
}

void step(const std::shared_ptr<Run>& run, std::size_t index) {
  auto doc = run->doc.lock();
  if (!doc) return;
  if (index >= ModelDeltaSteps::count()) return finish(run);
  auto s = ModelDeltaSteps::step(index, doc->mirror().markups(), doc->mirror().pages().size());
  if (s.sort) doc->list().setSortForCheck(s.sort->first, s.sort->second);
  else if (s.filter) doc->list().setFilterForCheck(*s.filter);
  else if (!s.script.empty()) doc->call(s.script);
  later(kSettleMs, [run, index, name = s.name] { caughtUp(run, index, name, 0); });
}

void start(const std::shared_ptr<Run>& run, int attempt) {
  auto doc = run->doc.lock();
  if (!doc) return;
  const auto& mirror = doc->mirror();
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
  armWatchdog(Watchdog::Kind::ModelDelta);
  auto state = std::make_shared<Run>();
  state->app = &doc.app();
  state->doc = doc.weak_from_this();
  start(state, 0);
  return true;
}

}  // namespace quova::ModelDeltaCheck
