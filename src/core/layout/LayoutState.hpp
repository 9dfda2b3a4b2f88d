#pragma once
// The arrangement of one document window as data: whether its side panels stand beside the drawing
// (docked) or lie over it (overlay), which sides float now, the sheet search at the bottom, and the
// flag that is set while a pane moves under program control. The pin choices that override the width
// rule are shared by every window of the process and live until it ends. Main thread only.
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace quova::layout {

enum class LayoutMode { docked, overlay };
enum class PanelSide { left, right };

// "docked", "overlay"; "left", "right".
std::string_view rawValue(LayoutMode mode);
std::string_view rawValue(PanelSide side);

struct LayoutState {
  LayoutMode mode = LayoutMode::docked;
  // The sides whose panel lies over the stage now.
  std::set<PanelSide> floating;
  // With the sheets at the bottom: the left panel is open for a sheet search.
  bool searchOpen = false;
  // The width at which sheet thumbnails were last asked for.
  double thumbnailWidth = 0;
  // Set while a pane moves under program control; no pane size is stored meanwhile.
  bool sliding = false;

  bool floats(PanelSide side) const { return floating.count(side) != 0; }
};

// Notes `sliding`, sets it, and puts the noted value back when it ends.
class SlidingScope {
 public:
  explicit SlidingScope(LayoutState& state) : state_(state), was_(state.sliding) { state_.sliding = true; }
  ~SlidingScope() { state_.sliding = was_; }
  SlidingScope(const SlidingScope&) = delete;
  SlidingScope& operator=(const SlidingScope&) = delete;

 private:
  LayoutState& state_;
  bool was_;
};

// The user's pin choices: true for a side the user docked, false for one the user floated. Never stored;
// cleared when the overlay setting is chosen from the menu.
class PinChoices {
 public:
  // The one set of the process.
  static PinChoices& shared();

  std::optional<bool> docked(PanelSide side) const;
  void set(PanelSide side, bool docked) { entries_[side] = docked; }
  void clear() { entries_.clear(); }
  const std::map<PanelSide, bool>& entries() const { return entries_; }

 private:
  std::map<PanelSide, bool> entries_;
};

}  // namespace quova::layout
