/*
 * Converts between options records and the sheet's controls, and prepares the template list for
 * the pop-up. load() and record() address groups, scopes and columns by position in the Legend
 * tables, so the check boxes must keep the order of Legend::columns(). templateTitles() and
 * picked() must agree on whether "Custom" takes the first place.
 */
#include "core/commands/LegendInsert.hpp"

#include <algorithm>

#include "core/foundation/UnicodeText.hpp"
#include "core/inspector/Legend.hpp"
#include "core/standards/Standards.hpp"

namespace quova::LegendInsert {

namespace {

// A missing or unknown key gives 0, the first entry.
template <class Table>
std::size_t indexOf(const Table& table, const std::optional<std::string>& key) {
  for (std::size_t i = 0; key && i < table.size(); ++i)
    if (table[i].key == *key) return i;
  return 0;
}

}  // namespace

Controls load(const Json& options) {
  Controls c;
  c.title = json::str(options, "title").value_or("Legend");
  c.group = indexOf(Legend::groups(), json::str(options, "groupBy").value_or("subject"));
  c.scope = json::str(options, "scope").value_or("sheet") == "document" ? 1 : 0;
  const auto keys = json::strings(options, "columns").value_or(Legend::defaultColumns());
  for (const auto& column : Legend::columns())
    c.columns.push_back(std::find(keys.begin(), keys.end(), column.key) != keys.end());
  return c;
}

Json record(const Controls& controls) {
  // Put in up front, so "subject" is sent even with no box checked.
  std::vector<std::string> checked{"subject"};
  for (std::size_t i = 0; i < Legend::columns().size() && i < controls.columns.size(); ++i)
    if (controls.columns[i]) checked.push_back(Legend::columns()[i].key);
  Json columns = Json::array();
  // If the defaults were subject, a, b and the checked keys subject, c, b, the result would be
  // subject, b, c.
  for (const auto& key : Legend::defaultColumns())
    if (std::find(checked.begin(), checked.end(), key) != checked.end()) columns.push_back(key);
  const auto& defaults = Legend::defaultColumns();
  for (const auto& key : checked)
    if (std::find(defaults.begin(), defaults.end(), key) == defaults.end()) columns.push_back(key);
  // Trimming only decides the fallback; a title with other text is sent with its blanks.
  const bool blank = unicode::trimmed(controls.title, true).empty();
  const auto& groups = Legend::groups();
  const auto& scopes = Legend::scopes();
  return Json{{"title", blank ? std::string("Legend") : controls.title},
              {"groupBy", groups[controls.group < groups.size() ? controls.group : 0].key},
              {"scope", scopes[controls.scope < scopes.size() ? controls.scope : 0].key},
              {"columns", columns}};
}

Templates templates(const std::optional<Json>& standard, bool legendsLocked) {
  Templates t;
  const Json* legends = standard ? Standards::item(StandardItem::legends, *standard) : nullptr;
  if (const Json* list = legends ? json::array(*legends, "templates") : nullptr)
    for (const auto& entry : *list)
      if (entry.is_object()) t.list.push_back(entry);
  // Tested after entries that are not objects were skipped, so a lock without a usable template
  // leaves "Custom" available.
  t.locked = legendsLocked && !t.list.empty();
  return t;
}

std::vector<std::string> templateTitles(const Templates& t) {
  std::vector<std::string> titles;
  if (!t.locked) titles.push_back("Custom");
  for (const auto& entry : t.list) titles.push_back(json::str(entry, "name").value_or("Template"));
  return titles;
}

// Index 2 gives list[1] when unlocked and list[2] when locked. The pointer refers into t.list, so
// it holds only while t lives and its list is unchanged.
const Json* picked(const Templates& t, std::size_t index) {
  if (!t.locked) {
    if (index == 0) return nullptr;
    --index;
  }
  return index < t.list.size() ? &t.list[index] : nullptr;
}

}  // namespace quova::LegendInsert
