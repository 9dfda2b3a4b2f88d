#pragma once
// What the split controls of the status band show, and how much of each pane the floating side
// panels cover.
#include <optional>
#include <string>
#include <string_view>

#include "core/layout/SplitState.hpp"

namespace quova::SplitBand {

inline constexpr std::string_view syncTip = "Sync pan and zoom between the panes";
inline constexpr std::string_view sheetsTip = "Sync sheets: the other pane shows the same sheet";
inline constexpr std::string_view offsetTip =
    "The second pane's offset from the first (View \u25B8 Split View \u25B8 Nudge). Click to reset.";
inline constexpr std::string_view bandLabel = "Split View sync";

// The toggles' symbols: filled while their choice is on.
std::string_view syncSymbol(bool on);
std::string_view sheetsSymbol(bool on);

// "Δ +8, +4 pt" for an offset of (−8, 4): x with its sign turned, both whole, the minus sign U+2212,
// and never "−0". None while the offset is (0, 0): the button is hidden then.
std::optional<std::string> offsetText(SplitOffset offset);

// How much of one pane floating panels cover: the pane spans `paneMinX` … `paneMaxX` of a stage
// `stageWidth` wide; the left panel covers the stage's first `left` points and the right panel its last
// `right`. Each cover is at least 0, at most half the pane's width, and whole.
struct PaneInsets {
  int left = 0;
  int right = 0;
  bool operator==(const PaneInsets&) const = default;
};
PaneInsets paneInsets(double paneMinX, double paneMaxX, double stageWidth, double left, double right);

// The engine call that tells one pane its insets.
std::string insetsCall(PaneInsets insets);

}  // namespace quova::SplitBand
