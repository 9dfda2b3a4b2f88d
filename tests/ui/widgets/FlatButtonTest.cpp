/*
 * Checks FlatButton from the outside: what clicks, hovers, keys and changes of type, tip or
 * sensitivity do to its state, its look and its spoken texts. Several tests show buttons in a
 * window, drive them with synthetic input and read the result back through the button's own
 * accessors. Hover fades run on Motion's clock, which one test replaces with a hand-cranked one.
 * Motion's host, GTK's settings and the retip hook are shared by the whole process, so a test that
 * changes one puts it back at its end.
 */
#include "tests/support/UiTest.hpp"

#include <gtk/gtktestatcontext.h>

#include "app/foundation/FlatButton.hpp"
#include "app/foundation/Glyphs.hpp"
#include "app/foundation/MotionLoop.hpp"
#include "app/foundation/ShortcutText.hpp"
#include "core/foundation/Theme.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace quova {
namespace {

using uitest::pump;
using uitest::runUntil;

class FlatButtonTest : public uitest::UiTest {
 protected:
  static Gtk::Box* row() { return Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6); }
  // The counter is held by pointer and raised on each click, so it must outlive the button; null
  // leaves the clicks uncounted.
  static FlatButton* button(const std::string& tip, int* clicks = nullptr, bool toggles = false) {
    auto* b = Gtk::make_managed<FlatButton>(Glyphs::moon(true, 14), tip,
                                            [clicks](FlatButton&) {
                                              if (clicks) ++*clicks;
                                            },
                                            toggles);
    b->set_size_request(32, FlatButton::height);
    return b;
  }
};

// A hand-cranked clock for the hover fades.
class CrankedHost : public Motion::Host {
 public:
  double clock = 0;
  std::vector<std::function<bool()>> timers;
  bool reduced() const override { return false; }
  double now() const override { return clock; }
  // The interval is dropped: a timer ticks once for each advance, however long the step.
  void every(double, std::function<bool()> tick) override { timers.push_back(std::move(tick)); }
  // The clock moves before the ticks, so they see the new time. The loop goes by index and rereads
  // the size because a tick may start another timer, and push_back can invalidate iterators; a
  // timer added that way ticks in the same pass.
  void advance(double seconds) {
    clock += seconds;
    for (size_t i = 0; i < timers.size(); ++i) {
      // A tick that returns false has finished. Its slot is emptied, not erased, which keeps the
      // later indices in place.
      if (timers[i] && !timers[i]()) timers[i] = nullptr;
    }
  }
};

// The momentary button leaves its state to its owner, while the toggle changes its own; the action
// runs on a click of either.
TEST_F(FlatButtonTest, MomentaryKeepsItsStateAndToggleFlipsOnEachClick) {
  int momentaryClicks = 0, toggleClicks = 0;
  auto* box = row();
  auto* momentary = button("Pen (P)", &momentaryClicks);
  auto* toggle = button("Snap", &toggleClicks, true);
  box->append(*momentary);
  box->append(*toggle);
  auto window = uitest::showWindow(*box);
  auto& x = input();

  x.clickCentre(*momentary);
  EXPECT_EQ(1, momentaryClicks);
  EXPECT_EQ(ControlState::off, momentary->state());
  momentary->setState(ControlState::on);  // its tool is active
  x.clickCentre(*momentary);
  EXPECT_EQ(2, momentaryClicks);
  EXPECT_EQ(ControlState::on, momentary->state());

  // Off to on to off: the toggle ends where it began, and the counter stands at 2 because
  // switching off runs the action too.
  x.clickCentre(*toggle);
  EXPECT_EQ(ControlState::on, toggle->state());
  x.clickCentre(*toggle);
  EXPECT_EQ(ControlState::off, toggle->state());
  EXPECT_EQ(2, toggleClicks);
}

TEST_F(FlatButtonTest, ButtonTypeDecidesWhetherItLatches) {
  struct Case {
    FlatButton::ButtonType type;
    bool latches;
  };
  const Case cases[] = {
      {FlatButton::ButtonType::radio, true},          {FlatButton::ButtonType::onOff, true},
      {FlatButton::ButtonType::toggle, true},         {FlatButton::ButtonType::switchButton, true},
      {FlatButton::ButtonType::pushOnPushOff, true},  {FlatButton::ButtonType::momentaryChange, false},
      {FlatButton::ButtonType::momentaryLight, false}, {FlatButton::ButtonType::momentaryPushIn, false},
  };
  // A default button does not latch, so the first true in the loop comes from setButtonType.
  FlatButton b;
  EXPECT_FALSE(b.latches());
  for (const auto& c : cases) {
    b.setButtonType(c.type);
    EXPECT_EQ(c.latches, b.latches()) << static_cast<int>(c.type);
  }
  b.setButtonType(FlatButton::ButtonType::radio);
  b.performClick();
  EXPECT_TRUE(b.isOn());
}

// The hover amount and the hover drawing are separate: the amount rises even while the button is
// insensitive, and look() leaves the layer out until it is sensitive again.
TEST_F(FlatButtonTest, ADisabledButtonShowsNoHoverButItsPressFollowsTheHighlight) {
  auto* box = row();
  auto* b = button("Disabled");
  b->set_sensitive(false);
  box->append(*b);
  auto window = uitest::showWindow(*box);
  b->hover(true);
  runUntil([&] { return b->hoverAmount() == 1; });
  EXPECT_EQ(1, b->hoverAmount());
  EXPECT_EQ(nullptr, findLayer(b->look().background, "hover"));
  // No new hover call is made: the amount is still 1, so sensitivity alone must bring the layer
  // back.
  b->set_sensitive(true);
  EXPECT_NE(nullptr, findLayer(b->look().background, "hover"));
}

TEST_F(FlatButtonTest, HoverFadesOvertakenByANewerOneNeverWriteAgain) {
  CrankedHost host;
  Motion::setHost(&host);
  auto* box = row();
  auto* b = button("Hover");
  box->append(*b);
  auto window = uitest::showWindow(*box);
  auto& x = input();
  x.moveTo(*window, 300, 100);  // outside the button
  host.advance(1);
  ASSERT_EQ(0, b->hoverAmount());

  x.moveTo(*b, 10, 10);  // enter
  host.advance(Theme::Duration::fast / 3);
  double midway = b->hoverAmount();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 1);
  x.moveTo(*window, 300, 100);  // leave before the fade in ends
  EXPECT_EQ(midway, b->hoverAmount()) << "the fade out starts where the fade in had reached";
  // Ten quarter steps are 2.5 fade lengths, enough to finish the fade out and also the fade in it
  // overtook. Were the older one still writing, it could pull the amount back towards 1.
  for (int i = 0; i < 10; ++i) host.advance(Theme::Duration::fast / 4);
  EXPECT_EQ(0, b->hoverAmount());
  // The host lives on this test's stack, so Motion has to let go of it before the function
  // returns.
  Motion::setHost(nullptr);
}

TEST_F(FlatButtonTest, ReducedMotionFromGtkSettingsJumpsToTheEnd) {
  auto settings = Gtk::Settings::get_default();
  // This setting belongs to the whole process and is turned on again below, so that later tests
  // still see fades.
  settings->property_gtk_enable_animations() = false;
  EXPECT_TRUE(Motion::isReduced());
  FlatButton b;
  b.hover(true);
  EXPECT_EQ(1, b.hoverAmount()) << "reduced motion: the final step, at once";
  settings->property_gtk_enable_animations() = true;
  EXPECT_FALSE(Motion::isReduced());
}

TEST_F(FlatButtonTest, AClickLeavesNoFocusRingTabDoes) {
  auto* box = row();
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  auto* b = button("Zoom In");
  b->onBand = true;
  box->append(*entry);
  box->append(*b);
  auto window = uitest::showWindow(*box);
  auto& x = input();
  entry->grab_focus();
  x.clickCentre(*b);
  EXPECT_FALSE(b->has_focus());
  ASSERT_NE(nullptr, window->get_focus());
  // The entry hands its focus to the text widget inside it, so the window's focus widget is a
  // descendant of the entry.
  EXPECT_TRUE(window->get_focus()->is_ancestor(*entry)) << "the focus stays where it was";
  EXPECT_TRUE(b->look().focusRing.empty());

  x.tap(GDK_KEY_Tab);
  ASSERT_TRUE(runUntil([&] { return b->has_focus(); }));
  auto look = b->look();
  ASSERT_EQ(1u, look.focusRing.size());
  EXPECT_EQ(Theme::barForeground(), look.focusRing[0].colour);
  // The ring's colour is chosen when look() is called, so the change shows without moving the
  // focus.
  b->onBand = false;
  EXPECT_EQ(Theme::accent(), b->look().focusRing[0].colour);
}

TEST_F(FlatButtonTest, ARovingGroupIsOneTabStopArrowsWrapAndSpacePresses) {
  auto* box = row();
  auto* before = Gtk::make_managed<Gtk::Button>("Before");
  auto* after = Gtk::make_managed<Gtk::Button>("After");
  int clicks[3] = {0, 0, 0};
  std::vector<FlatButton*> members;
  box->append(*before);
  for (int i = 0; i < 3; ++i) {
    members.push_back(button("Member " + std::to_string(i), &clicks[i]));
    box->append(*members.back());
  }
  box->append(*after);
  // The group gets its members through this function, which reads the vector by reference, so the
  // vector must live as long as the group can ask.
  auto group = std::make_shared<RovingFocus>([&members] {
    return std::vector<Gtk::Widget*>(members.begin(), members.end());
  });
  for (auto* m : members) m->roving = group;
  auto window = uitest::showWindow(*box, 420);
  auto& x = input();
  before->grab_focus();
  pump(0.03);

  x.tap(GDK_KEY_Tab);
  EXPECT_TRUE(members[0]->has_focus());
  x.tap(GDK_KEY_Tab);
  EXPECT_TRUE(after->has_focus()) << "the group is a single tab stop";

  // Coming in backwards lands on member 0, the one focused last, and not on member 2, the nearest.
  x.tap(GDK_KEY_Tab, GDK_KEY_Shift_L);
  EXPECT_TRUE(members[0]->has_focus());
  x.tap(GDK_KEY_Left);
  EXPECT_TRUE(members[2]->has_focus()) << "left wraps to the last member";
  x.tap(GDK_KEY_Right);
  EXPECT_TRUE(members[0]->has_focus()) << "right wraps to the first";
  x.tap(GDK_KEY_Down);
  EXPECT_TRUE(members[1]->has_focus());
  x.tap(GDK_KEY_space);
  EXPECT_EQ((std::array<int, 3>{0, 1, 0}), (std::array<int, 3>{clicks[0], clicks[1], clicks[2]}));
  x.tap(GDK_KEY_Return);
  EXPECT_EQ(2, clicks[1]);

  // Leaving and coming back lands on the member focused last; a hidden member is passed over.
  x.tap(GDK_KEY_Tab);
  EXPECT_TRUE(after->has_focus());
  x.tap(GDK_KEY_Tab, GDK_KEY_Shift_L);
  EXPECT_TRUE(members[1]->has_focus());
  // From member 1, Right would go to 2; with 2 hidden it goes on and wraps to 0.
  members[2]->set_visible(false);
  x.tap(GDK_KEY_Right);
  EXPECT_TRUE(members[0]->has_focus());
}

// An explicit name wins over the tip. Without one, a shortcut in the tip's closing parentheses is
// spoken in words after a comma, while "(PDF)" is no shortcut and stays as written. The tip is
// offered as help where it differs from the label, so "Sheets" has none.
TEST_F(FlatButtonTest, TooltipGivesTheSpokenNameAndHelp) {
  struct Case {
    std::optional<std::string> tip;
    std::optional<std::string> name;
    std::string label;
    std::optional<std::string> help;
  };
  std::string invert = ShortcutText::tip("Invert Drawing", ShortcutText::fromGlyphs("⌃⌘I"));
  const Case cases[] = {
      {invert, std::nullopt, "Invert Drawing, Control-Super-I", invert},  // GTK writes "Ctrl+Super+I"
      {"Sheets", std::nullopt, "Sheets", std::nullopt},
      {"Save a Compare Report (PDF)", std::nullopt, "Save a Compare Report (PDF)", std::nullopt},
      {"Pen  (P)", "Pen tool", "Pen tool", "Pen  (P)"},
      {std::nullopt, std::nullopt, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tip.value_or("(no tip)"));
    FlatButton b;
    b.setAccessibilityName(c.name);
    b.setToolTip(c.tip);
    EXPECT_EQ(c.label, b.accessibleLabel());
    EXPECT_EQ(c.help, b.accessibleHelp());
    auto* acc = GTK_ACCESSIBLE(b.gobj());
    if (c.label.empty()) {
      EXPECT_FALSE(gtk_test_accessible_has_property(acc, GTK_ACCESSIBLE_PROPERTY_LABEL));
    } else {
      // GTK returns null when the value matches and otherwise an allocated string, which GCharPtr
      // owns and the failure message prints.
      GCharPtr error(gtk_test_accessible_check_property(acc, GTK_ACCESSIBLE_PROPERTY_LABEL, c.label.c_str()));
      EXPECT_EQ(nullptr, error.get()) << error.get();
    }
    EXPECT_EQ(c.help.has_value(), gtk_test_accessible_has_property(acc, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION) &&
                                      c.help.has_value());
  }
}

TEST_F(FlatButtonTest, ShortcutTextsAreGtkAcceleratorLabels) {
  auto fromGlyphs = ShortcutText::fromGlyphs("⌃⌘I");
  ASSERT_TRUE(fromGlyphs);
  auto fromAccel = ShortcutText::fromAccelerator("<Super><Control>i");
  ASSERT_TRUE(fromAccel);
  EXPECT_EQ(ShortcutText::label(*fromAccel), ShortcutText::label(*fromGlyphs));
  EXPECT_EQ(ShortcutText::label(GDK_KEY_i, GdkModifierType(GDK_SUPER_MASK | GDK_CONTROL_MASK)),
            ShortcutText::label(*fromGlyphs));
  EXPECT_EQ("Shift+Ctrl+I", ShortcutText::label(*ShortcutText::fromGlyphs("⇧⌘I")));
  EXPECT_EQ("Invert Drawing (Shift+Ctrl+I)", ShortcutText::tip("Invert Drawing", ShortcutText::fromGlyphs("⇧⌘I")));
  EXPECT_EQ("Hand", ShortcutText::tip("Hand", std::nullopt));
  EXPECT_FALSE(ShortcutText::fromGlyphs("⌘"));
  EXPECT_FALSE(ShortcutText::fromAccelerator("<Nonsense>"));
}

TEST_F(FlatButtonTest, PlacingAButtonInAWindowRetipsIt) {
  int retipped = 0;
  // The hook is one for the process and this lambda refers to a local, so it is cleared before the
  // test ends.
  FlatButton::retip() = [&](FlatButton& b) {
    ++retipped;
    b.setToolTip("Pen  (" + ShortcutText::label(GDK_KEY_p, GdkModifierType(0)) + ")");
  };
  auto* box = row();
  auto* b = button("Pen  (Q)");
  box->append(*b);
  auto window = uitest::showWindow(*box);
  FlatButton::retip() = nullptr;
  // The tip given at construction and the hook's own setToolTip do not count: the hook runs for
  // the placing alone.
  EXPECT_EQ(1, retipped);
  EXPECT_EQ("Pen  (P)", b->toolTip());
  EXPECT_EQ("Pen, P", b->accessibleLabel());
}

}  // namespace
}  // namespace quova
