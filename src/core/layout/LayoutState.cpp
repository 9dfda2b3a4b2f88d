/*
 * Gives the layout enums their words and looks up pin choices, whose shared set is created on
 * first use.
 */
#include "core/layout/LayoutState.hpp"

namespace quova::layout {

std::string_view rawValue(LayoutMode mode) { return mode == LayoutMode::overlay ? "overlay" : "docked"; }

std::string_view rawValue(PanelSide side) { return side == PanelSide::right ? "right" : "left"; }

PinChoices& PinChoices::shared() {
  static PinChoices pins;
  return pins;
}

std::optional<bool> PinChoices::docked(PanelSide side) const {
  // Uses find because operator[] would insert a false entry, which reads as a pin to float.
  auto it = entries_.find(side);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

}  // namespace quova::layout
