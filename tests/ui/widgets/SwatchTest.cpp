/*
 * Checks colour swatches, colour pills and the accessibility helpers by what a user or a screen
 * reader would meet: focus order, clicks, drawn pixels and accessible properties. Input and pixel
 * tests show their widgets in a window first, while the accessibility tests work on loose widgets
 * on the stack. Accessible values are read back through GTK's test functions, with hasValueText
 * wrapping the check for value text.
 */
#include "tests/support/UiTest.hpp"

#include <gtk/gtktestatcontext.h>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/ColourPill.hpp"
#include "app/foundation/HotSwatch.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "core/foundation/Theme.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace quova {
namespace {

using uitest::pump;
using uitest::runUntil;

class SwatchTest : public uitest::UiTest {
 protected:
  // The appearance belongs to the theme, not to a widget, so a test that sets it would otherwise
  // pass it on to the next. TearDown runs even when an ASSERT leaves the body early.
  void TearDown() override { Theme::setAppearance("auto"); }
};

bool hasValueText(Gtk::Widget& w, const char* text) {
  GCharPtr error(gtk_test_accessible_check_property(GTK_ACCESSIBLE(w.gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, text));
  // A null result means the text matched; a mismatch returns a string describing the actual value.
  bool ok = error == nullptr;
  return ok;
}

TEST_F(SwatchTest, ARowOfSwatchesIsOneTabStopAndAClickFocusesNone) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
  auto* before = Gtk::make_managed<Gtk::Button>("Before");
  box->append(*before);
  std::vector<HotSwatch*> swatches;
  std::vector<Gdk::ModifierType> clicks;
  for (const auto& hot : Theme::hot()) {
    auto* s = Gtk::make_managed<HotSwatch>(hot.hex, hot.name);
    s->signalClicked().connect([&clicks](Gdk::ModifierType m) { clicks.push_back(m); });
    swatches.push_back(s);
    box->append(*s);
  }
  auto* after = Gtk::make_managed<Gtk::Button>("After");
  box->append(*after);
  // All swatches share this one group, which makes them a single tab stop. The callback reads the
  // vector by reference, so swatches must stay alive as long as the group may ask for its members.
  auto group = std::make_shared<RovingFocus>([&] { return std::vector<Gtk::Widget*>(swatches.begin(), swatches.end()); });
  for (auto* s : swatches) s->roving = group;
  auto window = uitest::showWindow(*box, 420);
  auto& x = input();
  before->grab_focus();

  x.clickCentre(*swatches[3]);
  // The window manager keeps Alt-clicks for itself here, so Shift shows that the click's modifiers
  // reach the owner (which reads Alt for the fill colour).
  x.clickCentre(*swatches[4], GDK_KEY_Shift_L);
  // Stops the test before clicks[0] and clicks[1] are read if a click was lost.
  ASSERT_EQ(2u, clicks.size());
  EXPECT_FALSE(static_cast<bool>(clicks[0] & Gdk::ModifierType::SHIFT_MASK));
  EXPECT_TRUE(static_cast<bool>(clicks[1] & Gdk::ModifierType::SHIFT_MASK));
  for (auto* s : swatches) EXPECT_FALSE(s->has_focus());

  // The clicks left focus on Before, so Tab enters the row at swatch 0 and not at swatch 3 or 4,
  // which were clicked.
  x.tap(GDK_KEY_Tab);
  EXPECT_TRUE(swatches[0]->has_focus());
  x.tap(GDK_KEY_Right);
  x.tap(GDK_KEY_Right);
  // Two Right presses move from 0 through 1 to 2, and the next Tab leaves the row instead of going
  // on to swatch 3.
  EXPECT_TRUE(swatches[2]->has_focus());
  EXPECT_FALSE(swatches[2]->look().ops.empty());
  EXPECT_NE(nullptr, findLayer(swatches[2]->look().ops, "focus"));
  x.tap(GDK_KEY_Tab);
  EXPECT_TRUE(after->has_focus());
}

TEST_F(SwatchTest, SelectingAnnouncesTheCurrentStrokeColourOnce) {
  HotSwatch s("#E5007D", "Magenta");
  s.setSelected(true);
  EXPECT_TRUE(hasValueText(s, "current stroke colour"));
  // Plants a different text as a marker: if the second setSelected(true) announced again, it would
  // overwrite this.
  axValue(s, std::string("changed elsewhere"));
  s.setSelected(true);  // same value: nothing is announced again
  EXPECT_TRUE(hasValueText(s, "changed elsewhere"));
  s.setSelected(false);
  // Deselecting may remove the property or change its text; either passes, as long as the stroke
  // announcement is gone.
  EXPECT_FALSE(gtk_test_accessible_has_property(GTK_ACCESSIBLE(s.gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT) &&
               hasValueText(s, "current stroke colour"));
  GCharPtr error(gtk_test_accessible_check_property(GTK_ACCESSIBLE(s.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                                    "Magenta swatch, click for stroke, Alt-click for fill"));
  EXPECT_EQ(nullptr, error.get()) << error.get();
}

TEST_F(SwatchTest, AnInvalidHexDrawsABlackDot) {
  Theme::setAppearance("light");
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
  auto* bad = Gtk::make_managed<HotSwatch>("#XYZ123", "Broken", 24);
  auto* magenta = Gtk::make_managed<HotSwatch>("#E5007D", "Magenta", 24);
  box->append(*bad);
  box->append(*magenta);
  auto window = uitest::showWindow(*box);
  auto badPixels = WidgetCapture::pixels(WidgetCapture::texture(*bad));
  auto magentaPixels = WidgetCapture::pixels(WidgetCapture::texture(*magenta));
  // Both captures must have produced pixels before they are dereferenced below.
  ASSERT_TRUE(badPixels && magentaPixels);
  // The swatches are 24 across, so (12, 12) falls in the middle of the dot.
  auto centre = badPixels->at(12, 12);
  EXPECT_EQ(0, centre.r);
  EXPECT_EQ(0, centre.g);
  EXPECT_EQ(0, centre.b);
  // A transparent pixel would also read 0, 0, 0; full alpha is what proves that a black dot was
  // drawn.
  EXPECT_EQ(255, centre.a);
  auto m = magentaPixels->at(12, 12);
  EXPECT_EQ(0xE5, m.r);
  EXPECT_EQ(0x00, m.g);
  EXPECT_EQ(0x7D, m.b);
}

TEST_F(SwatchTest, ColourPillIsAlways36By22AndActiveWhileConnected) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
  auto* first = Gtk::make_managed<ColourPill>();
  auto* second = Gtk::make_managed<ColourPill>();
  first->setColour({1, 0, 0, 1});
  box->append(*first);
  box->append(*second);
  auto window = uitest::showWindow(*box);
  int min = 0, nat = 0, mb = 0, nb = 0;
  first->measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, mb, nb);
  EXPECT_EQ(36, nat);
  first->measure(Gtk::Orientation::VERTICAL, -1, min, nat, mb, nb);
  EXPECT_EQ(22, nat);

  first->activate();
  EXPECT_TRUE(first->isActive());
  // Only second is told to activate; first has to lose its active state as a consequence.
  second->activate();
  EXPECT_FALSE(first->isActive()) << "one well holds the chooser at a time";
  EXPECT_TRUE(second->isActive());
  second->deactivate();
  EXPECT_FALSE(second->isActive());
}

TEST_F(SwatchTest, AccessibilityHelpersSetAndClear) {
  Gtk::Button button("Go");
  auto* acc = GTK_ACCESSIBLE(button.gobj());
  axLabel(button, std::string("Go somewhere"));
  axHelp(button, std::string("Goes"));
  EXPECT_TRUE(gtk_test_accessible_has_property(acc, GTK_ACCESSIBLE_PROPERTY_LABEL));
  EXPECT_TRUE(gtk_test_accessible_has_property(acc, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION));
  // nullopt removes the property altogether, which differs from setting an empty string.
  axLabel(button, std::nullopt);
  axHelp(button, std::nullopt);
  EXPECT_FALSE(gtk_test_accessible_has_property(acc, GTK_ACCESSIBLE_PROPERTY_LABEL));
  EXPECT_FALSE(gtk_test_accessible_has_property(acc, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION));

  axValue(button, std::string("on"));
  EXPECT_TRUE(hasValueText(button, "on"));
  // Text and numbers go to different properties: the string above is read as VALUE_TEXT, this
  // number as VALUE_NOW.
  axValue(button, 3.0);
  // The value is a variadic argument that GTK reads as a double, so it has to be written 3.0; an
  // int 3 would be misread.
  GCharPtr error(gtk_test_accessible_check_property(acc, GTK_ACCESSIBLE_PROPERTY_VALUE_NOW, 3.0));
  EXPECT_EQ(nullptr, error.get()) << error.get();

  Gtk::Box plain;
  axRole(plain, Gtk::Accessible::Role::GROUP);
  EXPECT_EQ(Gtk::Accessible::Role::GROUP, plain.get_accessible_role());
  axRole(button, Gtk::Accessible::Role::GROUP);  // a button's role is fixed
  EXPECT_EQ(Gtk::Accessible::Role::BUTTON, button.get_accessible_role());

  // A widget that is not an element is marked hidden for assistive technology.
  axElement(plain, false);
  EXPECT_TRUE(gtk_test_accessible_has_state(GTK_ACCESSIBLE(plain.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN));
}

}  // namespace
}  // namespace quova
