#pragma once
// The document window.
#include <gtkmm.h>

namespace quova {

class DocWindow : public Gtk::ApplicationWindow {
 public:
  static constexpr int minWidth = 820;
  static constexpr int minHeight = 480;
  DocWindow(int width, int height);
  // Set when a launch option asks for a frame larger than the screen; the frame is then kept as given.
  bool unconstrained = false;
};

}  // namespace quova
