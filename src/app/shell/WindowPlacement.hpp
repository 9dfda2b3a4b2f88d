#pragma once
// Where document windows stand. GTK 4 cannot place windows, so frames are kept here as data (points,
// origin at the bottom left of the screen): a new window's frame, a frame given to a window, and the
// frame a window has now, which follows the size the user gives it. Their sizes are applied as default
// sizes, and their positions only where the display lets a program place its windows (X11).
#include <gtkmm.h>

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
  // The window's frame brought onto the working area, its layout settled for the width it gets.
  void fitToScreen(Doc& doc);
  // The window has closed.
  void forget(const Doc& doc) { frames_.erase(&doc); }

  // The working area new windows are placed in; tests hand in their own.
  void setWorkingArea(WorkingArea area) { area_ = std::move(area); }
  std::optional<WindowFrame> workingArea() const { return area_ ? area_() : std::nullopt; }

  // The visible area of the first screen of the default display (the work area where the window
  // manager tells it), in bottom-left coordinates; none without a display or a screen.
  static std::optional<WindowFrame> screenWorkingArea();
  // Moves the window to the frame's place on an X11 display, at once when the window is shown, else as
  // soon as it is; on other displays (Wayland) the window manager places windows and nothing happens.
  static void place(Gtk::Window& window, const WindowFrame& frame);

 private:
  std::map<const Doc*, WindowFrame> frames_;
  WorkingArea area_;
};

}  // namespace quova
