/*
 * Holds the legend choice tables as function-local statics and uses them to check and describe
 * legend options. lastOptions turns whatever the settings hold into a complete object, while
 * setLastOptions writes any object it is given, so the checking happens on reading. summary works
 * from the markup alone, with its own fallbacks, and does not consult the remembered options.
 */
#include "core/inspector/Legend.hpp"

namespace quova::Legend {

namespace {
constexpr std::string_view kKey = "legendOptions";

bool inTable(const std::vector<Entry>& table, const std::string& key) {
  for (const auto& e : table)
    if (e.key == key) return true;
  return false;
}
}  // namespace

const std::vector<Entry>& groups() {
  static const std::vector<Entry> table{
      {"Subject", "subject"}, {"Status", "status"}, {"Author", "author"}, {"Layer", "layer"}, {"Space", "space"}};
  return table;
}

const std::vector<Entry>& scopes() {
  static const std::vector<Entry> table{{"This Sheet", "sheet"}, {"All Sheets", "document"}};
  return table;
}

const std::vector<Entry>& columns() {
  static const std::vector<Entry> table{{"Swatch", "swatch"}, {"Count", "count"},   {"Length", "length"},
                                        {"Area", "area"},     {"Volume", "volume"}, {"Comments", "comments"}};
  return table;
}

const std::vector<std::string>& defaultColumns() {
  static const std::vector<std::string> keys{"swatch", "subject", "count", "length", "area", "volume"};
  return keys;
}

Json lastOptions(const SettingsStore& store) {
  Json stored = store.dictionary(kKey).value_or(Json::object());
  Json out = Json::object();
  out["title"] = json::str(stored, "title").value_or("Legend");
  auto group = json::str(stored, "groupBy");
  // A stored key must still be in the table: an unknown one such as "phase" gives "subject"
  // instead of reaching the form.
  out["groupBy"] = group && inTable(groups(), *group) ? *group : "subject";
  auto scope = json::str(stored, "scope");
  out["scope"] = scope && inTable(scopes(), *scope) ? *scope : "sheet";
  // These keys are not compared with columns(), which lacks "subject" although it is a default
  // column.
  out["columns"] = json::strings(stored, "columns").value_or(defaultColumns());
  return out;
}

void setLastOptions(SettingsStore& store, const Json& options, bool devMode) {
  if (devMode || !options.is_object()) return;
  store.set(kKey, options);
}

std::string summary(const Json& markup) {
  const Json* legend = json::object(markup, "legend");
  // Named so that the reference below can bind to it for the whole function; a markup without a
  // legend then reads "This sheet · by Subject".
  const Json empty = Json::object();
  const Json& l = legend ? *legend : empty;
  // Only an explicit false adds the suffix; a missing "live" counts as live.
  const std::string suffix = json::boolean(l, "live") == false ? " \u00B7 not live" : "";
  if (json::str(l, "kind") == "revisions") return "Revision schedule \u00B7 all sheets" + suffix;
  const std::string scope = json::str(l, "scope") == "document" ? "All sheets" : "This sheet";
  const std::string key = json::str(l, "groupBy").value_or("subject");
  // Stays in place when the key matches no group.
  std::string group = "Subject";
  for (const auto& g : groups())
    if (g.key == key) group = g.title;
  return scope + " \u00B7 by " + group + suffix;
}

}  // namespace quova::Legend
