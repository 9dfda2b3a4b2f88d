/*
 * Turns lists of choices into pop-up items and stands one managed pop-up per row in a form grid.
 */
#include "app/compare/ComparePopUps.hpp"

#include "app/compare/CompareSwatch.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/Tooltip.hpp"

namespace quova::ComparePopUps {

std::vector<PopUpChoice::Item> keyed(const std::vector<CompareDocs::Choice>& choices) {
  std::vector<PopUpChoice::Item> items;
  for (const auto& c : choices) items.push_back({c.title, c.key, true});
  return items;
}

std::vector<PopUpChoice::Item> colours(const std::vector<HotColour>& cloud) {
  std::vector<PopUpChoice::Item> items;
  for (const auto& c : cloud) items.push_back({c.name, c.hex, true, compareSwatch(c.hex)});
  return items;
}

// The pop-ups come back in the order of `rows`, so callers can address them by row index. They are
// managed widgets: the pointers are valid only while the container holding them keeps them.
std::vector<PopUpChoice*> addRows(FormGrid& grid, const std::vector<Row>& rows) {
  std::vector<PopUpChoice*> popups;
  for (const auto& r : rows) {
    auto* popup = Gtk::make_managed<PopUpChoice>(r.items, r.selected);
    popup->setAccessibleLabel(r.axName);
    if (r.tooltip) setTooltipText(*popup, r.tooltip);
    grid.row(r.label, *popup);
    popups.push_back(popup);
  }
  return popups;
}

}  // namespace quova::ComparePopUps
