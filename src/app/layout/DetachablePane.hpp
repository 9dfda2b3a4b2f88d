#pragma once
// A pane of the right column (Properties or the Markups List) as the layout places it: the pane's own
// view with a pop-out button at the right of its caption, the one-time pop-out hint above it, and the
// tear-off drag on its caption. The whole of it is what moves between the window's column and the
// floating panel. The pane's view stays its controller's; this only holds it.
//
// Main thread only; one per pane of each document window, made and freed with the window. Every live
// one is restyled when a section is detached or docked, in every window.
#include <gtkmm.h>

#include <functional>
#include <memory>

#include "app/foundation/FlatButton.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/layout/DetachedSections.hpp"

namespace quova {

class DetachablePane : public Gtk::Box {
 public:
  // The caption band at the top of a pane from which a drag tears it off.
  static constexpr int captionHeight = 30;

  DetachablePane(layout::Section section, Gtk::Widget& content);
  ~DetachablePane() override;

  layout::Section section() const { return section_; }
  FlatButton& popOutButton() { return *button_; }
  Gtk::Widget& hint() { return *hint_; }

  // The pop-out button, the hint's click and the close of the hint's own button: set by the window.
  std::function<void(bool detach)> onToggle;
  // The caption was dragged off the window: the pointer stands at (x, y) on the display (top-left origin).
  std::function<void(double x, double y, const Glib::RefPtr<Gdk::Device>& device, guint32 time)> onTearOff;

  // The button's state and tooltip follow the section's setting.
  void restyle();
  // Every live pane of every window.
  static void restyleAll();

  // The one-run hint, shared by the process.
  static bool hintActive();
  // Begins it (a window's column holds a pane); false when it was shown in an earlier run or this is a
  // developer run, unless the screenshot switch "QUOVA_SCREENSHOT_POPOUTHINT" is "1".
  static void beginHint(bool devMode);
  // Ends it for the rest of the process and hides it everywhere.
  static void endHint();
  // Shows or hides every live pane's hint by the rule of the column's upper pane.
  static void refreshHints();

 private:
  void buildHint();
  void watchCaptionDrag();

  layout::Section section_;
  Gtk::Widget& content_;
  // Held by the pane's widget tree, so that they go with it.
  Gtk::Overlay* overlay_ = nullptr;
  FlatButton* button_ = nullptr;
  Gtk::Box* hint_ = nullptr;
  FlatButton* hintClose_ = nullptr;
  // The drag on the caption: where it began (pane coordinates) and whether it tore the pane off.
  bool dragging_ = false;
  bool tornOff_ = false;
  // The column's order and the panes' visibility decide which pane shows the hint.
  NotificationCenter::Observation settingsObserver_;
};

}  // namespace quova
