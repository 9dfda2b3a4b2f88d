// The keys of a row of chrome buttons: which modifiers leave an arrow to the menus, which keys press the
// button (a disabled one swallows them without a press), and what an arrow does without a group or from
// a member that cannot be reached.
#include "tests/support/UiTest.hpp"

#include <array>

#include "app/foundation/RovingFocus.hpp"

namespace quova {
namespace {

using uitest::pump;
using uitest::runUntil;

class ChromeKeysTest : public uitest::UiTest {};

TEST_F(ChromeKeysTest, ArrowsModifiersAndPressKeys) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
  std::array<Gtk::Button*, 3> row{};
  for (auto*& b : row) {
    b = Gtk::make_managed<Gtk::Button>("B");
    box->append(*b);
  }
  auto group = std::make_shared<RovingFocus>([&row] { return std::vector<Gtk::Widget*>(row.begin(), row.end()); });
  auto window = uitest::showWindow(*box, 320);
  ASSERT_TRUE(runUntil([&] { return row[2]->get_width() > 0; }, 10));

  struct Case {
    const char* what;
    guint key;
    GdkModifierType state;
    bool disabled;     // the first button is disabled
    bool grouped;      // the button belongs to the group
    bool consumed;
    int presses;
    int focusedAfter;  // index of the focused button, -1: the first keeps it
  };
  const GdkModifierType none{};
  const std::vector<Case> cases = {
      {"Right moves on", GDK_KEY_Right, none, false, true, true, 0, 1},
      {"Shift+Right moves like Right", GDK_KEY_Right, GDK_SHIFT_MASK, false, true, true, 0, 1},
      {"Alt+Right moves like Right", GDK_KEY_Right, GDK_ALT_MASK, false, true, true, 0, 1},
      {"Up wraps to the last", GDK_KEY_Up, none, false, true, true, 0, 2},
      {"Ctrl+Right is left to the menus", GDK_KEY_Right, GDK_CONTROL_MASK, false, true, false, 0, -1},
      {"Super+Right is left to the menus", GDK_KEY_Right, GDK_SUPER_MASK, false, true, false, 0, -1},
      {"Space presses", GDK_KEY_space, none, false, true, true, 1, -1},
      {"keypad Enter presses", GDK_KEY_KP_Enter, none, false, true, true, 1, -1},
      {"Space on a disabled button is swallowed", GDK_KEY_space, none, true, true, true, 0, -1},
      {"Return on a disabled button is swallowed", GDK_KEY_Return, none, true, true, true, 0, -1},
      {"an arrow without a group goes on", GDK_KEY_Right, none, false, false, false, 0, -1},
      {"an arrow from a member that cannot be reached is swallowed", GDK_KEY_Right, none, true, true, true, 0, -1},
      {"another key goes on", GDK_KEY_a, none, false, true, false, 0, -1},
  };
  for (const auto& c : cases) {
    row[0]->set_sensitive(true);
    row[0]->grab_focus();
    ASSERT_TRUE(runUntil([&] { return row[0]->has_focus(); }, 5)) << c.what;
    row[0]->set_sensitive(!c.disabled);
    int presses = 0;
    const bool consumed = ChromeKeys::handle(c.key, c.state, *row[0], [&presses] { ++presses; },
                                             c.grouped ? group.get() : nullptr);
    pump(0.05);
    EXPECT_EQ(consumed, c.consumed) << c.what;
    EXPECT_EQ(presses, c.presses) << c.what;
    if (c.focusedAfter >= 0) {
      EXPECT_TRUE(row[static_cast<size_t>(c.focusedAfter)]->has_focus()) << c.what;
    } else {
      for (size_t i = 1; i < row.size(); ++i) EXPECT_FALSE(row[i]->has_focus()) << c.what;
    }
  }
}

}  // namespace
}  // namespace quova
