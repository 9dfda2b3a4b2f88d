// The window of a document tools' command-line run stays above other windows on X11: once it is on
// screen, the window manager lists "above" among its states.
#include <gtest/gtest.h>

#include "app/doctools/HeaderFooterAbove.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/support/XTest.hpp"

using namespace quova;

namespace {

class HeaderFooterAbove : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::startGtk(); }
};

// The window's _NET_WM_STATE as xprop prints it.
std::string hfAboveStates(Gtk::Window& window) {
  auto surface = window.get_surface();
  if (!surface) return "";
  const auto xid = gdk_x11_surface_get_xid(surface->gobj());
  return test::commandOutput("xprop -id " + std::to_string(xid) + " _NET_WM_STATE").value_or("");
}

TEST_F(HeaderFooterAbove, TheWindowIsKeptAboveOnceShown) {
  Gtk::Window window;
  window.set_default_size(200, 120);
  DocToolsRuns::presentAbove(window);
  EXPECT_TRUE(test::runUntil([&] { return hfAboveStates(window).find("_NET_WM_STATE_ABOVE") != std::string::npos; }, 10))
      << hfAboveStates(window);
  window.hide();
}

}  // namespace
