#pragma once
// Where the floating tool palette goes and how it keeps its place, with no widgets. Frames are in
// screen points with y growing downwards (the X server's), so a frame's top is its y.
#include <optional>
#include <string>
#include <vector>

#include "core/layout/ToolbarBand.hpp"

namespace quova::ToolPaletteFrames {

using Rect = ToolbarBand::Rect;

inline constexpr int cell = 52;       // a tool button's width
inline constexpr int cellHeight = 30;
inline constexpr int gap = 2;
inline constexpr int perRow = 4;
inline constexpr int gridWidth = perRow * cell + (perRow - 1) * gap;  // 214
inline constexpr int besideGap = 8;

// The first place of a palette `width` wide that was never placed: 8 points left of the window, its
// top level with the window's, the left edge not below 0. Without a window it stays at the origin.
Rect firstPlace(const std::optional<Rect>& window, double width, double height);
// The frame after the content asked for (width, height): none when both differ from the frame's by 0.5
// point or less; otherwise the same top-left corner with the new size.
std::optional<Rect> refit(const Rect& frame, double width, double height);
// The grid's rows: the tool ids four to a row, in order; ids the catalogue does not know are left out.
std::vector<std::vector<std::string>> gridRows(const std::vector<std::string>& ids);
// The ids of the two grids: select, pan and the markup tools; the measuring tools.
std::vector<std::string> markupGridIds();
std::vector<std::string> measureGridIds();

}  // namespace quova::ToolPaletteFrames
