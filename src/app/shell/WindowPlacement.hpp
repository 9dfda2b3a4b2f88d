#pragma once
// Where document windows stand. GTK 4 cannot place windows, so frames are kept here as data (points,
// origin at the bottom left of the screen) and only their sizes are applied: a new window's frame, a
// frame given to a window, and the frame a window has now, which follows the size the user gives it.
#include <functional>
#include <map>
#include <optional>

#include "core/shell/WindowFrame.hpp"

namespace quova {

class Doc;

class WindowPlacement {
 public:
  using WorkingArea = std::function<std::optional<WindowFrame>()>;

  // New windows are placed in the screen's working area unless another is given.
  explicit WindowPlacement(WorkingArea area = screenWorkingArea) : area_(std::move(area)) {}

  // The frame for a new window: beside the last window's frame, inside the working area.
  WindowFrame newWindowFrame(const Doc* last) const;
  WindowFrame frameOf(const Doc& doc) const;
  void setFrame(Doc& doc, const WindowFrame& frame);
  void fitToScreen(Doc& doc);
  // The window has closed.
  void forget(const Doc& doc) { frames_.erase(&doc); }

  // The working area new windows are placed in; tests hand in their own.
  void setWorkingArea(WorkingArea area) { area_ = std::move(area); }
  std::optional<WindowFrame> workingArea() const { return area_ ? area_() : std::nullopt; }

  // The visible area of the first screen of the default display (the work area where the window
  // manager tells it), in bottom-left coordinates; none without a display or a screen.
  static std::optional<WindowFrame> screenWorkingArea();
  // The frame shrunk to the area's size where it is larger, then moved until it lies inside the area.
  static WindowFrame fitInside(const WindowFrame& frame, const WindowFrame& area);

 private:
  std::map<const Doc*, WindowFrame> frames_;
  WorkingArea area_;
};

}  // namespace quova
