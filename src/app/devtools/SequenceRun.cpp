/*
 * Wraps a script file into the body of an asynchronous page function, runs it in the engine page
 * and turns its answer into a line on standard error and an exit status. Control passes from `run`
 * to the page callback, and from there either to `terminate` or to `showInspector`, which polls
 * until the model mirror holds the markup the script named. The callbacks outlive `run`, so they
 * hold the document weakly and copy the tag and flags they need.
 */
#include "app/devtools/SequenceRun.hpp"

#include <glibmm/main.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/document/Doc.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/shell/AppServices.hpp"

namespace quova::SequenceRun {

namespace {

// An empty file gives an empty string; nullopt stands only for a file that could not be opened or
// read, so callers can tell the two apart.
std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

// UTF-8 with invalid bytes replaced by U+FFFD and every U+FEFF removed.
std::string cleanText(const std::string& bytes) {
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string text(valid);
  g_free(valid);
  const std::string bom = "\xEF\xBB\xBF";
  // The search resumes at the place of the erasure, not behind it, because the following text has
  // moved there; two marks in a row are therefore both removed.
  for (auto at = text.find(bom); at != std::string::npos; at = text.find(bom, at)) text.erase(at, bom.size());
  return text;
}

// Shows the markup in the Properties form once the model holds it, then writes what the form shows.
void showInspector(std::weak_ptr<Doc> weak, std::string tag, std::string id, int tries) {
  auto doc = weak.lock();
  if (!doc) return;
  // With the 30 tries given by `run`, 100 ms apart, this waits about three seconds. After the last
  // try the form is printed anyway, and the status below becomes 1 if the markup is still missing.
  if (!doc->mirror().markup(id) && tries > 0) {
    doc->scheduleRefresh();
    Glib::signal_timeout().connect_once([weak, tag, id, tries] { showInspector(weak, tag, id, tries - 1); }, 100);
    return;
  }
  // The selection is set to this one id before the form is updated, so that the printed values
  // belong to this markup.
  doc->mirror().selectionChanged(Json{{"ids", Json::array({id})}});
  doc->updateInspector();
  std::fprintf(stderr, "[%s] inspector %s\n", tag.c_str(), Doc::json(doc->inspector().devTextValues()).c_str());
  std::fflush(stderr);
  doc->app().terminate(doc->mirror().markup(id) ? 0 : 1);
}

}  // namespace

bool run(Doc& doc) {
  AppServices& app = doc.app();
  const LaunchArgs& args = app.args();
  // "--sequence" wins when both switches are given. The tag doubles as the switch name looked up
  // below and as the prefix of the printed lines.
  const std::string tag = args.has("--sequence") ? "sequence" : args.has("--count") ? "count" : "";
  if (tag.empty()) return false;
  auto path = args.after("--" + tag);
  if (!path) return false;
  auto script = readFile(*path);
  if (!script) {
    // An unreadable script still counts as a run that was taken: the answer is true, with status 1
    // requested.
    std::fprintf(stderr, "[%s] can't read %s\n", tag.c_str(), path->c_str());
    app.terminate(1);
    return true;
  }
  const bool save = args.has("--out");
  std::string btx;
  if (auto btxPath = args.after("--btx"))
    if (auto bytes = readFile(*btxPath)) btx = cleanText(*bytes);
  // The leading line break keeps a script that ends in a line comment from swallowing the appended
  // code. The script must declare `out` where these last lines can see it.
  const std::string body = *script + "\nif (save && out.ok) await R.save();\nreturn out;";
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  AppServices* services = &app;
  doc.pageAsync(body, Json{{"save", save}, {"btx", btx}},
                [weak, services, save, tag](std::optional<Json> value, std::optional<std::string> error) {
                  const Json result = value && value->is_object() ? *value : Json::object();
                  std::string line = "[" + tag + "] " + Doc::json(result);
                  if (error) line += " error " + *error;
                  std::fprintf(stderr, "%s\n", line.c_str());
                  std::fflush(stderr);
                  // A result without "ok" counts as failed, as does an answer that is no object,
                  // since that was replaced by an empty one.
                  const bool ok = !error && json::boolean(result, "ok") == true;
                  // A run that saves ends when the engine reports the save done ("saved").
                  if (ok && save) return;
                  if (auto id = json::str(result, "textId"); id && weak.lock())
                    return showInspector(weak, tag, *id, 30);
                  services->terminate(ok ? 0 : 1);
                });
  return true;
}

}  // namespace quova::SequenceRun
