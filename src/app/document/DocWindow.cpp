#include "app/document/DocWindow.hpp"

#include <algorithm>

namespace quova {

DocWindow::DocWindow(int width, int height) {
  set_size_request(minWidth, minHeight);
  set_default_size(std::max(width, minWidth), std::max(height, minHeight));
  set_hide_on_close(false);
  // The application's menu bar shows in every document window.
  set_show_menubar(true);
}

}  // namespace quova
