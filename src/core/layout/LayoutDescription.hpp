#pragma once
// The layout of one window on one line, as the layout trace prints it ("[layout] " before it):
//   mode docked (auto, below 1280, content 1440) floating [] pinned [] sheets bottom strip 104 search
//   false stage 860x700 zoom 100%
// Whole numbers drop their fraction; the zoom is rounded to the nearest per cent, halves away from zero.
#include <map>
#include <set>
#include <string>

#include "core/layout/LayoutState.hpp"

namespace quova::layout {

struct LayoutFacts {
  LayoutMode mode = LayoutMode::docked;
  std::string overlayPanels = "auto";
  double overlayPanelsBelow = 1280;
  double contentWidth = 0;  // 0 without a content view
  std::set<PanelSide> floating;
  std::map<PanelSide, bool> pinned;  // true: docked by the user
  std::string sheetsPlacement = "bottom";
  double stripHeight = 0;  // 0 while the strip is hidden
  bool searchOpen = false;
  double stageWidth = 0;   // the drawing's frame
  double stageHeight = 0;
  double zoom = 1;         // 1 is 100 %
};

std::string layoutDescription(const LayoutFacts& facts);

}  // namespace quova::layout
