#pragma once
// The pop-ups of the compare dialogs' option grids: the items of each kind of choice and the labelled rows
// they stand in, one pop-up a row.
#include <cstddef>
#include <vector>

#include "app/commands/PopUpChoice.hpp"
#include "core/compare/CompareDocs.hpp"

namespace quova {

class FormGrid;

namespace ComparePopUps {

// Items keyed as the choices are.
std::vector<PopUpChoice::Item> keyed(const std::vector<CompareDocs::Choice>& choices);

// Items that are their own titles (sizes, resolutions, offsets).
template <class Titled>
std::vector<PopUpChoice::Item> titled(const std::vector<Titled>& choices) {
  std::vector<PopUpChoice::Item> items;
  for (const auto& c : choices) items.push_back({c.title, c.title, true});
  return items;
}

// The cloud colours, each with its swatch, keyed by hex.
std::vector<PopUpChoice::Item> colours(const std::vector<HotColour>& cloud);

struct Row {
  std::vector<PopUpChoice::Item> items;
  std::size_t selected;
  const char* label;
  const char* axName;
  const char* tooltip;  // none: nullptr
};

// A pop-up per row added to `grid` under its label; answers them in order.
std::vector<PopUpChoice*> addRows(FormGrid& grid, const std::vector<Row>& rows);

}  // namespace ComparePopUps

}  // namespace quova
