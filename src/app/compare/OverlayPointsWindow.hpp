#pragma once
// The window in which matching points are picked for Overlay Pages: one pane per source side by side,
// a footer with the hint, Cancel (Escape) and "Use Points" (Return; only while every pane has the same
// number of markers, two at least). The Overlay Pages sheet opens it and gets the points back in page
// coordinates of each source, or nothing when the user cancels, presses Escape or closes the window.
//
// GTK 4 has no child windows: the window is non-modal and transient for the Overlay Pages sheet, and
// stands centred on the document window (never below its bottom edge) where the display lets a program
// place windows. Main thread only; one window at a time (current()).
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/compare/OverlayPages.hpp"
#include "core/compare/OverlayPoints.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

class Doc;
class OverlayPickPane;

class OverlayPickWindow {
 public:
  using Points = OverlayPages::Points;
  using Done = std::function<void(std::optional<Points>)>;

  // Opens the window over `over` with the sources as the overlay spec has them, their colours
  // ("#RRGGBB") and the points picked earlier; `done` runs once when picking ends.
  static void show(Doc& doc, Gtk::Window& over, const std::vector<Json>& sources, const std::vector<std::string>& colors,
                   const std::optional<Points>& points, Done done);
  static OverlayPickWindow* current();

  ~OverlayPickWindow();
  OverlayPickWindow(const OverlayPickWindow&) = delete;
  OverlayPickWindow& operator=(const OverlayPickWindow&) = delete;

  // The panes' points on their pages when "Use Points" holds, else none.
  std::optional<Points> points() const;
  // Every pane has its picture.
  bool loaded() const;
  void use();
  void cancel();
  // Recomputes the hint and "Use Points" from the panes' markers.
  void changed();
  // Sets the panes' markers in picture coordinates, as they are; lists without a pane are ignored.
  void setPointsForTest(const std::vector<std::vector<OverlayPoints::Point>>& points);
  void useForTest() { use(); }

  Gtk::Window& window() { return *window_; }
  Gtk::Button& useButton() { return *use_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  Gtk::Label& hint() { return *hint_; }
  std::size_t paneCount() const { return panes_.size(); }
  OverlayPickPane& pane(std::size_t i) { return *panes_.at(i); }
  // The frame computed for the window (bottom-left origin); none when the document window's is unknown.
  const std::optional<WindowFrame>& frame() const { return frame_; }

 private:
  OverlayPickWindow(Doc& doc, const std::vector<Json>& sources, const std::vector<std::string>& colors,
                    const std::optional<Points>& points, Done done);
  void finish();

  std::unique_ptr<Gtk::Window> window_;
  std::vector<OverlayPickPane*> panes_;
  Done done_;
  Gtk::Button* use_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  Gtk::Label* hint_ = nullptr;
  std::optional<WindowFrame> frame_;
  bool ended_ = false;
};

}  // namespace quova
