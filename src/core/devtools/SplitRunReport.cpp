#include "core/devtools/SplitRunReport.hpp"

#include <algorithm>
#include <cmath>

namespace quova::SplitRunReport {

namespace {

double splitReportNumber(const Json& view, std::string_view key, double fallback) {
  return json::num(view, key).value_or(fallback);
}

bool splitReportIs(const Json& report, std::string_view key, const Json& wanted) {
  const Json* value = json::member(report, key);
  return value && *value == wanted;
}

}  // namespace

long long replaySequence(const Json& sent) {
  if (!sent.is_number()) return 1;
  if (sent.is_number_float()) {
    const double d = sent.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return 1;
  }
  return json::asInteger(sent).value_or(1);
}

Json viewComparison(const Json& first, const Json& second) {
  const Json d1 = first.is_object() ? first : Json::object();
  const Json d2 = second.is_object() ? second : Json::object();
  const double zoom1 = splitReportNumber(d1, "zoom", 0), zoom2 = splitReportNumber(d2, "zoom", -1);
  const double width = std::max(splitReportNumber(d1, "w", 1), 1.0);
  const double height = std::max(splitReportNumber(d1, "h", 1), 1.0);
  return Json{
      {"zoom1", zoom1},
      {"zoom2", zoom2},
      {"zoomDiff", std::abs(zoom2 / std::max(zoom1, 1e-9) - 1)},
      {"centreDiffX", std::abs(splitReportNumber(d1, "cx", 0) - splitReportNumber(d2, "cx", 1e9)) / width},
      {"centreDiffY", std::abs(splitReportNumber(d1, "cy", 0) - splitReportNumber(d2, "cy", 1e9)) / height},
      {"page1", memberOf(d1, "page")},
      {"page2", memberOf(d2, "page")},
  };
}

Json memberOf(const Json& answer, std::string_view key) {
  const Json* value = json::member(answer, key);
  return value ? *value : Json(nullptr);
}

void absorb(Json& report, const Json& answer) {
  if (!answer.is_object()) return;
  if (!report.is_object()) report = Json::object();
  for (const auto& [key, value] : answer.items()) report[key] = value;
}

Json sheetOf(const std::vector<Json>& pages, const Json& index) {
  const auto i = index.is_number() ? json::asInteger(index) : std::nullopt;
  if (!i || *i < 0 || *i >= static_cast<std::int64_t>(pages.size())) return nullptr;
  if (auto label = json::str(pages[static_cast<std::size_t>(*i)], "label"); label && !label->empty()) return *label;
  return std::to_string(*i + 1);
}

Json sheetOrder(const std::vector<Json>& pages) {
  Json order = Json::array();
  for (std::size_t i = 0; i < pages.size(); ++i) order.push_back(sheetOf(pages, Json(i)));
  return order;
}

Json syncInReport(const Json& url2, const Json& stillThere) {
  return Json{{"url2", url2}, {"goneFrom2", stillThere.is_boolean() ? !stillThere.get<bool>() : false}};
}

Json pane2Save(const std::optional<Json>& answer, const std::optional<std::string>& error) {
  if (error) return Json{{"refused", true}, {"error", *error}};
  return answer ? *answer : Json(nullptr);
}

std::vector<std::string> failures(const Json& report) {
  std::vector<std::string> failed;
  const auto expect = [&](bool holds, const char* what) {
    if (!holds) failed.emplace_back(what);
  };
  const Json mirror = memberOf(report, "mirror");
  expect(splitReportIs(mirror, "has", true), "the first pane has the second pane's markup");
  expect(splitReportIs(report, "back", std::string(kSplitEditedText)), "the first pane's edit is back in the second");
  expect(splitReportIs(report, "pane2Count", 1), "the second pane holds the markup once");
  const auto zoomDiff = json::num(memberOf(report, "sync"), "zoomDiff");
  expect(zoomDiff && *zoomDiff < 0.01, "the second pane follows the first pane's zoom");
  const Json sheets = memberOf(report, "sheets");
  const auto page2 = json::integer(sheets, "page2"), last = json::integer(sheets, "last");
  expect(page2 && last && *page2 == *last, "the second pane shows the same sheet");
  expect(splitReportIs(memberOf(report, "reload"), "has", true), "the second pane keeps the markup after it reloads");
  // A second pane gone before the sheets were moved leaves nothing to judge there.
  const Json stale = memberOf(report, "stale");
  if (!stale.is_object() || !stale.empty()) {
    expect(splitReportIs(stale, "held", true), "the second pane is held while its sheets are reloaded");
    expect(splitReportIs(stale, "pane2ReadOnly", true), "an edit in the held second pane is refused");
    expect(splitReportIs(stale, "pane2ReadOnlyAfter", false), "the second pane takes edits again after its reload");
    expect(!memberOf(stale, "freshSheet1").is_null(), "a markup drawn after the reload reaches the first pane");
  }
  expect(splitReportIs(memberOf(report, "pane2Save"), "refused", true), "the second pane's save is refused");
  expect(splitReportIs(report, "saved", true), "the document is saved");
  return failed;
}

std::string verdictLine(const std::vector<std::string>& failed) {
  if (failed.empty()) return "[split] pass";
  std::string line = "[split] failed:";
  for (const auto& what : failed) line += " " + what + ";";
  return line;
}

}  // namespace quova::SplitRunReport
