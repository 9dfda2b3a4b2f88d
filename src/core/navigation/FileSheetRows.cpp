#include "core/navigation/FileSheetRows.hpp"

#include <cmath>

namespace quova::filesheets {

namespace {
double aspectOf(const Page& page) {
  return ModelRecords::pageAspect(Json{{"width", page.width}, {"height", page.height}});
}
}  // namespace

Rows rowsOf(const Report& report) {
  Rows out;
  out.rows.reserve(report.count);
  out.aspects.reserve(report.count);
  const double firstAspect = report.pages.empty() ? 1.5 : aspectOf(report.pages.front());
  for (std::size_t i = 0; i < report.count; ++i) {
    const std::string number = std::to_string(i + 1);
    SheetRow row;
    row.index = static_cast<std::int64_t>(i);
    const Page* page = i < report.pages.size() ? &report.pages[i] : nullptr;
    // Plain page numbers are no sheet names: such sheets are shown by their position.
    if (page && page->label && !page->label->empty() && *page->label != number) row.label = *page->label;
    else row.label = "Sheet " + number;
    out.rows.push_back(std::move(row));
    out.aspects.push_back(page ? aspectOf(*page) : firstAspect);
  }
  return out;
}

bool sameStrip(const std::vector<SheetRow>& rows, const std::vector<double>& aspects,
               const std::vector<SheetRow>& otherRows, const std::vector<double>& otherAspects) {
  if (rows != otherRows || aspects.size() != otherAspects.size()) return false;
  for (std::size_t i = 0; i < aspects.size(); ++i)
    if (!(std::abs(aspects[i] - otherAspects[i]) <= 1e-6 * std::abs(otherAspects[i]))) return false;
  return true;
}

}  // namespace quova::filesheets
