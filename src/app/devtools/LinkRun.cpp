/*
 * Passes the link specs from the command line to an engine script that adds them one by one, saves
 * if at least one went in, and answers with the full list. The callback prints that answer and
 * either leaves the ending to the "saved" report or ends the run itself.
 */
#include "app/devtools/LinkRun.hpp"

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"

namespace quova::LinkRun {

namespace {
// The spec reaches the page as a named argument, never as script text.
constexpr const char* script = R"JS(
const specs = JSON.parse(spec);
if (!Array.isArray(specs)) throw new Error('The links are a JSON array of link specs.');
let added = 0;
const refused = [];
for (const s of specs) {
  try { if (window.quova.links.add(s)) added++; } catch (e) { refused.push(String(e && e.message || e)); }
}
const list = JSON.parse(await window.quova.links.list()).map((l) => ({
  page: l.page, kind: l.action?.kind ?? null, to: l.action?.page ?? null, fit: l.action?.view?.fit ?? null,
  rect: l.action?.view?.rect ?? null, url: l.action?.url ?? null, file: l.action?.file ?? null,
  border: l.border, colour: l.colour ?? null, auto: !!l.auto, target: l.target,
}));
if (added) await window.quova.save();
const out = { added, links: list };
if (refused.length) out.refused = refused;
return out;
)JS";
}  // namespace

bool run(Doc& doc) {
  AppServices& app = doc.app();
  auto spec = app.args().after("--links");
  if (!spec) return false;
  AppServices* services = &app;
  doc.pageAsync(script, Json{{"spec", *spec}}, [services](std::optional<Json> value, std::optional<std::string> error) {
    const Json result = value && value->is_object() ? *value : Json::object();
    std::string line = "[links] " + Doc::json(result);
    if (error) line += " error " + *error;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // With two specs of which one is refused, added is 1 and the run is left to "saved"; with both
    // refused it is 0 and the status is 1. A spec that is not a JSON array throws in the script,
    // which also leads to status 1.
    const auto added = json::integer(result, "added").value_or(0);
    // With a link added the engine has saved the copy, and "saved" ends the run.
    if (added > 0 && !error) return;
    services->terminate(1);
  });
  return true;
}

}  // namespace quova::LinkRun
