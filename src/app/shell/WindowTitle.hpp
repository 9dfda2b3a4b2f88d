#pragma once
// The title of a document window, drawn by a label of our own in the window's header bar: the
// document's name in the primary tone, the sheet detail after the separator in the secondary tone,
// both dimmed while the window is not active; the tooltip is the file's full path. The window's own
// title stays the single source: the label follows every change of it and of the window's activity.
//
// Main thread only; made with its window and released with it.
#include <gtkmm.h>

#include <optional>
#include <string>

namespace quova {

class WindowTitle : public sigc::trackable {
 public:
  // Puts a header bar with the label into the window.
  explicit WindowTitle(Gtk::Window& window);
  WindowTitle(const WindowTitle&) = delete;
  WindowTitle& operator=(const WindowTitle&) = delete;

  // The file whose path the tooltip shows; none for a window without a file.
  void setRepresentedFile(std::optional<std::string> path);
  // Redraws the label from the window's title and activity.
  void refresh();

  Gtk::Label& label() { return label_; }
  Gtk::HeaderBar& headerBar() { return header_; }

 private:
  Gtk::Window& window_;
  Gtk::HeaderBar header_;
  Gtk::Label label_;
  std::optional<std::string> file_;
};

}  // namespace quova
