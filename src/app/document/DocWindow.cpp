#include "app/document/DocWindow.hpp"

#include <algorithm>

namespace quova {

DocWindow::DocWindow(int width, int height) {
  set_size_request(minWidth, minHeight);
  set_default_size(std::max(width, minWidth), std::max(height, minHeight));
  set_hide_on_close(false);
  // The application's menu bar shows in every document window.
  set_show_menubar(true);
  title_ = std::make_unique<WindowTitle>(*this);
  tabs_ = std::make_unique<TabHost>(*this);
  set_child(*tabs_);
  signal_close_request().connect([this] { return !tabs_->closeAll(); }, false);
}

DocWindow::~DocWindow() {
  unset_child();
  unset_titlebar();
}

}  // namespace quova
