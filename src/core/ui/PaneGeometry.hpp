#pragma once
// Where a side pane draws its 1-pt edge line and where its translucent material sits, in the pane's own
// coordinates (origin at the top left, y growing downwards).
#include <optional>

#include "core/ui/Paint.hpp"

namespace quova {

enum class PaneEdge { left, bottom, right, top };

namespace PaneGeometry {

// The material covers the bounds less 1 pt on the edge side, so the edge line stays visible beside it.
Rect materialFrame(std::optional<PaneEdge> edge, double width, double height);
// The 1-pt line along the edge; none without an edge.
std::optional<Rect> edgeLine(std::optional<PaneEdge> edge, double width, double height);

}  // namespace PaneGeometry
}  // namespace quova
