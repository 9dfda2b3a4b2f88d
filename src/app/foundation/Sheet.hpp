#pragma once
// A sheet: a dialog attached to a document window. GTK has no sheets, so it is a modal window
// transient for that window, closed with it; every dialog of the application is one.
#include <gtkmm.h>

#include <functional>
#include <string>

namespace quova {

class Sheet : public Gtk::Window {
 public:
  // A sheet on `parent` (none: an application-modal window of its own) showing `content`.
  Sheet(Gtk::Window* parent, const std::string& title, Gtk::Widget& content);

  // Shows the sheet and makes it the active window.
  void begin();
  // Hides the sheet with an answer (the button that ended it, by the caller's convention); its owner
  // releases it.
  void end(int response);
  // Called once when the sheet ends, with the answer (-1 when its window was closed).
  std::function<void(int)> onEnd;

  // Whether `window` shows a sheet now, and which one.
  static bool isShowingSheet(Gtk::Window& window) { return shownOn(window) != nullptr; }
  static Gtk::Window* shownOn(Gtk::Window& window);

 private:
  bool ended_ = false;
};

}  // namespace quova
