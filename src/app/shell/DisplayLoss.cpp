#include "app/shell/DisplayLoss.hpp"

#include <gdk/gdk.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

// After GDK: the X11 headers define macros (None, True, False …) that other headers must not see.
#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include "core/shell/ProductName.hpp"

namespace quova::DisplayLoss {

#ifdef GDK_WINDOWING_X11
namespace {

// Written when the connection is lost, prepared while it still worked.
char displayLossLine[512];
std::size_t displayLossLength = 0;

int displayLost(Display*) {
  for (std::size_t done = 0; done < displayLossLength;) {
    ssize_t n = ::write(STDERR_FILENO, displayLossLine + done, displayLossLength - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::_exit(1);
}

}  // namespace

void watch() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return;
  const char* name = DisplayString(gdk_x11_display_get_xdisplay(display));
  std::string line = "[display] " + std::string(ProductName::display) + " lost its connection to the display " +
                     (name ? name : "") + "; ending\n";
  displayLossLength = std::min(line.size(), sizeof displayLossLine);
  std::memcpy(displayLossLine, line.data(), displayLossLength);
  // Replaces GDK's handler, which each display it opens installs: this process has the one display.
  XSetIOErrorHandler(displayLost);
}
#else
void watch() {}
#endif

}  // namespace quova::DisplayLoss
