/*
 * Turns the state of a MarkupRowModel into JSON and text that a test or a developer run can
 * compare. The report functions read the model and change nothing in it; they reach a listed row
 * by taking an index from rows() or a group's members and looking it up in all().
 * rebuildDifference and loadingFooterLine need no model and work on the texts handed to them.
 */
#include "core/markups/ListChecks.hpp"

#include <algorithm>
#include <map>

namespace quova::ListChecks {

std::optional<std::string> rebuildDifference(const std::vector<std::string>& kept,
                                             const std::vector<std::string>& rebuilt) {
  // Equal descriptions leave here, so below this line the two differ in a line or in length.
  if (kept == rebuilt) return std::nullopt;
  const auto [k, r] = std::mismatch(kept.begin(), kept.end(), rebuilt.begin(), rebuilt.end());
  const std::size_t at = static_cast<std::size_t>(k - kept.begin());
  // The four-iterator mismatch stops at the end of the shorter list, where one iterator must not
  // be dereferenced. For kept {a, b} and rebuilt {a, b, c} it stops at 2, and the last lines "b"
  // and "c" are shown instead.
  const bool inBoth = k != kept.end() && r != rebuilt.end();
  auto lastOf = [](const std::vector<std::string>& lines) { return lines.empty() ? std::string() : lines.back(); };
  const std::string was = inBoth ? *k : lastOf(kept);
  const std::string now = inBoth ? *r : lastOf(rebuilt);
  return "rows: " + std::to_string(kept.size()) + " against " + std::to_string(rebuilt.size()) +
         " rebuilt; first difference at " + std::to_string(at) + ": " + was + " | " + now;
}

Json rowsReport(const MarkupRowModel& model, bool all) {
  Json out = Json::array();
  auto add = [&](const Json& row) {
    out.push_back({{"id", json::str(row, "id").value_or("")},
                   {"status", json::str(row, "status").value_or("")},
                   {"author", json::str(row, "author").value_or("")},
                   {"sheet", model.value(row, "page")},
                   {"measures", model.measures(row)}});
  };
  // rows() holds indices into all(), in list order, so the filtered case needs the extra lookup.
  if (all)
    for (const Json& row : model.all()) add(row);
  else
    for (std::size_t i : model.rows()) add(model.all()[i]);
  return out;
}

Json viewReport(const MarkupRowModel& model) {
  const auto& rows = model.rows();
  // all_of is true for an empty range, so the empty check keeps an empty list from reporting that
  // everything measures.
  const bool allMeasures = !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](std::size_t i) {
    return model.measures(model.all()[i]);
  });
  Json titles = Json::array();
  for (std::size_t g = 0; g < model.groups().size() && g < viewReportTitles; ++g)
    titles.push_back(model.groups()[g].title);
  return {{"rows", rows.size()},
          {"all", model.all().size()},
          {"groups", model.groups().size()},
          {"allMeasures", allMeasures},
          {"groupTitles", titles}};
}

Json groupHeaderReport(const MarkupRowModel& model) {
  Json out = Json::array();
  // Counts by "_fileName" for two kinds of range: group members are indices, expanded markups are
  // the rows themselves, and rowOf turns either into a row.
  auto byFile = [](const auto& rows, auto rowOf) {
    std::map<std::string, std::size_t> counts;
    for (const auto& r : rows) ++counts[json::str(rowOf(r), "_fileName").value_or("")];
    Json out = Json::object();
    for (const auto& [name, n] : counts) out[name] = n;
    return out;
  };
  for (const auto& group : model.groups()) {
    // Opening folded markup groups can give more markups than the group has rows, so "count" may
    // exceed the sum of "rows".
    const auto markups = model.expanded(group.members);
    out.push_back({{"title", group.title},
                   {"count", markups.size()},
                   {"rows", byFile(group.members, [&](std::size_t i) -> const Json& { return model.all()[i]; })},
                   {"markups", byFile(markups, [](const Json& row) -> const Json& { return row; })}});
  }
  return out;
}

TotalsBench totalsBench(const MarkupRowModel& model) {
  TotalsBench bench;
  auto request = model.totalsRequest();
  if (!request) {
    // With nothing to total, the result still holds one empty batch, while ids and groups stay 0.
    bench.batches.emplace_back();
    return bench;
  }
  bench.batches = std::move(request->batches);
  bench.fileBatches = std::move(request->fileBatches);
  bench.groups = request->groupKeys.size();
  // Summed from the bench's own batches, because the request's were moved out above; ids in
  // fileBatches are not counted.
  for (const auto& batch : bench.batches) bench.ids += batch.size();
  return bench;
}

std::string loadingFooterLine(std::string_view label, std::string_view value, std::string_view text) {
  // An empty text still shows as a pair of quotation marks, so the three fields stay visible in
  // the line.
  auto quoted = [](std::string_view s) { return "\"" + std::string(s) + "\""; };
  return "[dialog-ax] markupsloading footer label " + quoted(label) + " value " + quoted(value) + " text " +
         quoted(text);
}

}  // namespace quova::ListChecks
