#include "tests/support/UiTest.hpp"

#include "app/foundation/Tooltip.hpp"

namespace quova {
namespace {

class TooltipTest : public uitest::UiTest {};

// Whatever the widget's place, its tooltip is set and it is shown or hidden as it was; a widget placed in a
// window, and the window itself, are never hidden on the way (their panes would lay out again, a window
// would be unmapped).
TEST_F(TooltipTest, SetsTheTextAndLeavesTheWidgetAsItWas) {
  auto* placed = Gtk::make_managed<Gtk::Button>("Placed");
  auto window = uitest::showWindow(*placed);
  Gtk::Button loose("Loose");
  Gtk::Button hidden("Hidden");
  hidden.set_visible(false);

  struct Case {
    const char* name;
    Gtk::Widget& widget;
    bool visible;
    bool mayHide;
  };
  const Case cases[] = {
      {"a widget placed nowhere", loose, true, true},
      {"a hidden widget", hidden, false, true},
      {"a widget in a shown window", *placed, true, false},
      {"a shown window", *window, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int hides = 0;
    auto watch = c.widget.signal_hide().connect([&] { ++hides; });
    setTooltipText(c.widget, "Fill colour");
    EXPECT_EQ("Fill colour", c.widget.get_tooltip_text());
    EXPECT_TRUE(c.widget.get_has_tooltip());
    EXPECT_EQ(c.visible, c.widget.get_visible());
    if (!c.mayHide) {
      EXPECT_EQ(0, hides);
    }
    setTooltipText(c.widget, "");
    EXPECT_EQ("", c.widget.get_tooltip_text());
    EXPECT_FALSE(c.widget.get_has_tooltip());
    EXPECT_EQ(c.visible, c.widget.get_visible());
    watch.disconnect();
  }
  EXPECT_TRUE(window->get_mapped());
  EXPECT_TRUE(placed->get_mapped());
}

// GTK asks the display server where the pointer is when a shown widget's tooltip is set: a widget being
// built, placed nowhere yet, has its tooltip set without a request to the server.
TEST_F(TooltipTest, ALooseWidgetsTooltipAsksTheDisplayServerNothing) {
  // The serial number of the display connection's next request (Xlib's XNextRequest).
  using NextRequest = unsigned long (*)(void*);
  auto nextRequest = reinterpret_cast<NextRequest>(dlsym(dlopen("libX11.so.6", RTLD_NOW), "XNextRequest"));
  void* display = test::XTest::display();
  ASSERT_TRUE(nextRequest && display);
  Gtk::Button loose("Loose");
  const unsigned long before = nextRequest(display);
  setTooltipText(loose, "Line width");
  setTooltipText(loose, "Opacity");
  EXPECT_EQ(before, nextRequest(display));
  EXPECT_EQ("Opacity", loose.get_tooltip_text());
}

}  // namespace
}  // namespace quova
