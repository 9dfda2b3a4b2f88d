/*
 * Reads a script file, polls every 100 ms until the document's mirror has a model revision, runs
 * the script in the engine page and turns the answer into one output line and an exit status. The
 * file is read before the waiting begins, so changing it later has no effect on the run.
 */
#include "app/devtools/HistoryRun.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "platform/loop/WatchdogTimer.hpp"

namespace quova::HistoryRun {

namespace {

void start(Doc& doc, const std::string& script);

// The script runs once the file's markups are in the engine's model as well as its first sheet shown.
void whenRead(std::weak_ptr<Doc> weak, std::string script) {
  auto doc = weak.lock();
  if (!doc) return;
  if (doc->mirror().modelRev().has_value()) return start(*doc, script);
  Glib::signal_timeout().connect_once([weak, script] { whenRead(weak, script); }, 100);
}

void start(Doc& doc, const std::string& script) {
  AppServices* app = &doc.app();
  const bool save = app->args().has("--out");
  // The added lines start on a new line, so a script that ends in a // comment doesn't swallow
  // them. They read out, which the script must have declared, and a result of {} is saved while
  // {ok: false} is not.
  const std::string body = script + "\nif (save && out.ok !== false) out.saved = await R.save();\nreturn out;";
  doc.pageAsync(body, Json{{"save", save}}, [app](std::optional<Json> value, std::optional<std::string> error) {
    const Json result = value ? *value : Json::object();
    std::string line = "[history] " + Doc::json(result);
    if (error) line += " error " + *error;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // Follows the script's own test: a missing "ok", or an answer that isn't an object, still
    // gives status 0 when the call had no error.
    const bool ok = !error && !(result.is_object() && json::boolean(result, "ok") == false);
    Glib::signal_timeout().connect_once([app, ok] { app->terminate(ok ? 0 : 1); }, 300);
  });
}

}  // namespace

bool run(Doc& doc) {
  AppServices& app = doc.app();
  auto path = app.args().after("--history");
  if (!path) return false;
  std::ifstream in(*path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    std::fprintf(stderr, "[history] can't read %s\n", path->c_str());
    app.terminate(1);
    return true;
  }
  armWatchdog(Watchdog::Kind::History);
  whenRead(doc.weak_from_this(), text.str());
  return true;
}

}  // namespace quova::HistoryRun
