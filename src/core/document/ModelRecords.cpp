#include "core/document/ModelRecords.hpp"

#include "core/document/MarkupFilter.hpp"

namespace quova {

std::int64_t ModelRecords::page(const Json& record) { return json::integer(record, "page").value_or(0); }

std::string ModelRecords::countKey(const Json& record) {
  auto* group = json::text(record, "group");
  return std::to_string(page(record)) + "|" + (MarkupFilter::isListed(record) ? "true" : "false") + "|" +
         (group ? *group : std::string());
}

bool ModelRecords::sameCountKey(const Json& a, const Json& b) {
  if (page(a) != page(b)) return false;
  auto* ga = json::text(a, "group");
  auto* gb = json::text(b, "group");
  std::string_view va = ga ? std::string_view(*ga) : std::string_view();
  std::string_view vb = gb ? std::string_view(*gb) : std::string_view();
  if (va != vb) return false;
  return MarkupFilter::isListed(a) == MarkupFilter::isListed(b);
}

Json ModelRecords::geometry(const Json& record) {
  if (auto* g = json::object(record, "geometry")) return *g;
  if (auto text = json::str(record, "geometryText")) {
    auto parsed = json::parse(*text);
    if (parsed && parsed->is_object()) return std::move(*parsed);
  }
  return Json::object();
}

void ModelRecords::restoreGeometry(Json& record) {
  if (!record.is_object() || !record.contains("geometryText")) return;
  if (!record.contains("geometry")) record["geometry"] = geometry(record);
  record.erase("geometryText");
}

double ModelRecords::pageAspect(const Json& page) {
  double w = json::num(page, "width").value_or(0);
  double h = json::num(page, "height").value_or(0);
  if (!(w > 0) || !(h > 0)) return 1.5;
  if (auto rotate = json::integer(page, "rotate"); rotate && (*rotate / 90) % 2 != 0) return h / w;
  return w / h;
}

std::vector<SheetRow> ModelRecords::sheetRows(const std::vector<Json>& pages, const SheetCounts& counts) {
  std::vector<SheetRow> rows;
  rows.reserve(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Json& p = pages[i];
    SheetRow row;
    row.index = static_cast<std::int64_t>(i);
    auto label = json::str(p, "label");
    row.label = label ? *label : "Sheet " + std::to_string(i + 1);
    if (auto it = counts.find(row.index); it != counts.end()) row.count = it->second;
    row.scale = json::str(p, "scaleName").value_or("");
    row.title = json::str(p, "title").value_or("");
    row.sheet = json::str(p, "sheet");
    rows.push_back(std::move(row));
  }
  return rows;
}

bool ModelRecords::sameRows(const std::vector<SheetRow>& a, const std::vector<SheetRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto &x = a[i], &y = b[i];
    if (x.index != y.index || x.label != y.label || x.count != y.count || x.scale != y.scale || x.title != y.title)
      return false;
  }
  return true;
}

}  // namespace quova
