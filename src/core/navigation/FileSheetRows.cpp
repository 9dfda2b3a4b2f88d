/*
 * Builds the strip's rows and proportions from a page report that may hold fewer pages than the
 * file has. rowsOf fills the gaps so that both lists have one entry per counted page, and
 * sameStrip compares two such results.
 */
#include "core/navigation/FileSheetRows.hpp"

#include <cmath>

namespace quova::filesheets {

namespace {
double aspectOf(const Page& page) {
  return ModelRecords::pageAspect(Json{{"width", page.width}, {"height", page.height}});
}
}  // namespace

std::string sheetLabel(const std::optional<std::string>& label, std::size_t index) {
  // At index 4 the label "5" gives "Sheet 5", while "7" or "A-101" is kept as it is.
  const std::string number = std::to_string(index + 1);
  // Plain page numbers are no sheet names: such sheets are shown by their position.
  if (label && !label->empty() && *label != number) return *label;
  return "Sheet " + number;
}

Rows rowsOf(const Report& report) {
  Rows out;
  out.rows.reserve(report.count);
  out.aspects.reserve(report.count);
  const double firstAspect = report.pages.empty() ? 1.5 : aspectOf(report.pages.front());
  for (std::size_t i = 0; i < report.count; ++i) {
    SheetRow row;
    row.index = static_cast<std::int64_t>(i);
    // Pages beyond those read get a positional name and the first page's proportion.
    const Page* page = i < report.pages.size() ? &report.pages[i] : nullptr;
    row.label = sheetLabel(page ? page->label : std::nullopt, i);
    out.rows.push_back(std::move(row));
    out.aspects.push_back(page ? aspectOf(*page) : firstAspect);
  }
  return out;
}

bool sameStrip(const std::vector<SheetRow>& rows, const std::vector<double>& aspects,
               const std::vector<SheetRow>& otherRows, const std::vector<double>& otherAspects) {
  if (rows != otherRows || aspects.size() != otherAspects.size()) return false;
  // The tolerance is relative: about 0.0000015 at 1.5. The negated test makes a NaN count as a
  // difference.
  for (std::size_t i = 0; i < aspects.size(); ++i)
    if (!(std::abs(aspects[i] - otherAspects[i]) <= 1e-6 * std::abs(otherAspects[i]))) return false;
  return true;
}

}  // namespace quova::filesheets
