/*
 * Reads the steps of a scripted search run, describes each outcome as a JSON object and reduces
 * those objects to a process exit status. Text goes through read(), each object through step(),
 * and the pane's state through report(); line() prints a report and exitStatus() judges them all.
 * Everything is a pure function of its arguments.
 */
#include "core/search/SearchRunSpec.hpp"

#include <map>
#include <set>

namespace quova::SearchRunSpec {

std::optional<std::vector<Json>> read(std::string_view text) {
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // line tests.
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
  std::vector<Json> steps;
  for (const auto& s : parsed) {
    // One element that is not an object rejects the whole list; an empty array is accepted and
    // gives no steps.
    if (!s.is_object()) return std::nullopt;
    steps.push_back(s);
  }
  return steps;
}

Step step(const Json& object) {
  Step s;
  s.query = json::str(object, "query").value_or("");
  if (const Json* options = json::member(object, "options"); options && options->is_object()) s.options = *options;
  s.set = json::str(object, "scope") == "set";
  s.markups = json::str(object, "mode") == "markups";
  // Only an integer of 2 or more is taken: 3 repeats three times, while 0, -1 and 2.5 leave the
  // default of 1.
  if (const Json* repeat = json::member(object, "repeat"); repeat && repeat->is_number_integer() && repeat->get<long long>() >= 2)
    s.repeat = repeat->get<long long>();
  s.replace = json::str(object, "replace");
  if (const Json* visual = json::member(object, "visual"); visual && visual->is_object()) s.visual = *visual;
  s.placeCounts = json::boolean(object, "placeCounts").value_or(false);
  return s;
}

Json report(const PaneState& pane, const Json& extra) {
  long long text = 0, markup = 0, visual = 0;
  std::map<std::string, long long> files, sheets;
  std::set<std::string> fields;
  for (const auto& hit : pane.hits) {
    const auto kind = json::str(hit, "kind");
    if (kind == "text") ++text;
    if (kind == "markup") ++markup;
    if (kind == "visual") {
      ++visual;
      ++sheets[json::str(hit, "sheet").value_or("?")];
    }
    // Counted for every hit, with "?" standing for a missing name, but written out only for a set
    // step.
    ++files[json::str(hit, "file").value_or("?")];
    if (auto field = json::str(hit, "field")) fields.insert(*field);
  }
  Json out{{"query", pane.query},
           {"options", pane.options},
           {"scope", pane.set ? "set" : "file"},
           {"hits", pane.hits.size()},
           {"text", text},
           {"markup", markup},
           {"ms", pane.ms},
           {"ranScope", pane.ranSet ? "set" : "file"},
           {"wholeSetEnabled", pane.wholeSetEnabled},
           {"mode", pane.mode},
           {"modes", pane.modes},
           {"visualEnabled", pane.visualEnabled}};
  if (pane.error) out["error"] = *pane.error;
  if (pane.set) out["files"] = files;
  if (!fields.empty()) out["fields"] = std::vector<std::string>(fields.begin(), fields.end());
  if (visual > 0) {
    out["visual"] = visual;
    out["sheets"] = sheets;
    out["status"] = pane.status;
  }
  // Merged last, so that a step's own keys win over the ones built above.
  if (extra.is_object())
    for (const auto& [k, v] : extra.items()) out[k] = v;
  return out;
}

std::string line(const Json& report) { return "[search] " + report.dump(); }

namespace {
// An "error" that is null counts as no failure; any other value, even an empty string, counts as
// one.
bool searchRunFailed(const Json& object) {
  const Json* error = json::member(object, "error");
  return error && !error->is_null();
}
}  // namespace

int exitStatus(const std::vector<Json>& reports) {
  for (const auto& r : reports) {
    if (searchRunFailed(r)) return 1;
    // A step can succeed itself and still carry a failed part, so these nested objects are checked
    // too.
    for (const char* part : {"summary", "replaced"})
      if (const Json* p = json::member(r, part); p && searchRunFailed(*p)) return 1;
  }
  return 0;
}

}  // namespace quova::SearchRunSpec
