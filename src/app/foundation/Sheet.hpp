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
  ~Sheet() override;

  // Shows the sheet and makes it the active window. A sheet ends as its window closes (-1) when the
  // window it stands on is hidden under it while it shows, or destroyed: a modal window left over a
  // window that is gone would keep the input from every window after it.
  void begin();
  // Hides the sheet with an answer (the button that ended it, by the caller's convention) and detaches
  // it from its window; its owner releases it.
  void end(int response);
  // Called once when the sheet ends, with the answer (-1 when its window, or the window it stands on,
  // was closed).
  std::function<void(int)> onEnd;

  // Whether `window` shows a sheet now.
  static bool isShowingSheet(Gtk::Window& window);
  // The sheet `window` shows now (a visible modal window transient for it), if any.
  static Gtk::Window* shownBy(Gtk::Window& window);

  // A panel is a floating window beside the document windows (the tool palette, a detached pane):
  // the capture aids and audits that look for "the" window of the application leave panels out.
  static void markPanel(Gtk::Window& window);
  static bool isPanel(const Gtk::Window& window);

 private:
  // Hides the sheet and detaches it from its window.
  void putAway();
  // Follows the window the sheet stands on while it shows, to end with it.
  void watchParent();
  void forgetParent();
  static void parentHidden(GtkWidget* parent, gpointer sheet);
  static void parentDestroyed(GtkWidget* parent, gpointer sheet);
  bool ended_ = false;
  GtkWidget* watched_ = nullptr;
  gulong hiddenHandler_ = 0;
  gulong destroyedHandler_ = 0;
};

}  // namespace quova
