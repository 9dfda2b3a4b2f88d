#pragma once
// The document window: a header bar with the window's title, the menu bar, and the tabs that hold the
// document views of its documents (one tab each).
#include <gtkmm.h>

#include <memory>
#include <string>

#include "app/shell/TabHost.hpp"
#include "app/shell/WindowTitle.hpp"

namespace quova {

class DocWindow : public Gtk::ApplicationWindow, public std::enable_shared_from_this<DocWindow> {
 public:
  static constexpr int minWidth = 820;
  static constexpr int minHeight = 480;
  DocWindow(int width, int height);
  ~DocWindow() override;
  // Set when a launch option asks for a frame larger than the screen; the frame is then kept as given.
  bool unconstrained = false;

  TabHost& tabs() { return *tabs_; }
  WindowTitle& title() { return *title_; }
  // How the window takes part in tabbing ("preferred" or "automatic"), set from "openInTabs".
  std::string tabbingMode = "preferred";

 private:
  std::unique_ptr<WindowTitle> title_;
  std::unique_ptr<TabHost> tabs_;
};

}  // namespace quova
