/*
 * Splits a pane's bounds into a 1-pt strip on the edge side and the material that fills the rest;
 * both functions switch on the same edge and must stay in step, or strip and material would
 * overlap or leave a gap.
 */
#include "core/ui/PaneGeometry.hpp"

namespace quova::PaneGeometry {

Rect materialFrame(std::optional<PaneEdge> edge, double w, double h) {
  if (!edge) return {0, 0, w, h};
  switch (*edge) {
    case PaneEdge::left:
      return {1, 0, w - 1, h};
    case PaneEdge::bottom:
      return {0, 0, w, h - 1};
    case PaneEdge::right:
      return {0, 0, w - 1, h};
    case PaneEdge::top:
      return {0, 1, w, h - 1};
  }
  return {0, 0, w, h};
}

std::optional<Rect> edgeLine(std::optional<PaneEdge> edge, double w, double h) {
  if (!edge) return std::nullopt;
  switch (*edge) {
    case PaneEdge::left:
      return Rect{0, 0, 1, h};
    case PaneEdge::bottom:
      // With h = 100 the strip starts at y = 99, exactly where the material of height 99 ends.
      return Rect{0, h - 1, w, 1};
    case PaneEdge::right:
      return Rect{w - 1, 0, 1, h};
    case PaneEdge::top:
      return Rect{0, 0, w, 1};
  }
  return std::nullopt;
}

}  // namespace quova::PaneGeometry
