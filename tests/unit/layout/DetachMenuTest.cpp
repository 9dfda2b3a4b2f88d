/*
 * Covers the two menu items that move a pane between the window and a panel of its own. An item's
 * title follows the detached setting, its enabled state follows the focused document, and
 * performing it passes its section to the installed handler. The settings store and the handler
 * outlive a single test, so the fixture resets both after each one.
 */
#include <gtest/gtest.h>

#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/layout/DetachMenu.hpp"

namespace quova {
namespace {

class DetachMenuItems : public ::testing::Test {
 protected:
  void TearDown() override {
    Settings::store().removeObject(SettingsKey::propertiesDetached);
    // The last test's handler holds a reference to a local vector. Left installed, it would write
    // to a destroyed object on a later perform.
    DetachMenu::setHandler({});
  }
};

TEST_F(DetachMenuItems, TitlesFollowTheStateAndNeedAFocusedDocument) {
  MenuState none;
  MenuState focused;
  focused.doc = DocSnapshot{};
  auto docked = DetachMenu::properties.validate(focused);
  EXPECT_TRUE(docked.enabled);
  EXPECT_EQ(docked.title, "Pop Out Properties");
  EXPECT_FALSE(DetachMenu::properties.validate(none).enabled);

  Settings::setPropertiesDetached(true);
  EXPECT_EQ(DetachMenu::properties.validate(focused).title, "Dock Properties");
  EXPECT_EQ(DetachMenu::list.validate(focused).title, "Pop Out Markups List");
  // Shift+Alt+Ctrl+P and Shift+Alt+Ctrl+M.
  ASSERT_TRUE(DetachMenu::list.key);
  EXPECT_EQ(accelerator(*DetachMenu::list.key), accelerator(MenuKey{"m", KeyModifier::Ctrl | KeyModifier::Shift | KeyModifier::Alt}));
}

TEST_F(DetachMenuItems, EachItemFlipsItsOwnSection) {
  std::vector<layout::Section> flipped;
  DetachMenu::setHandler([&](layout::Section s) { flipped.push_back(s); });
  CommandContext context;
  DetachMenu::list.perform(context);
  DetachMenu::properties.perform(context);
  EXPECT_EQ(flipped, (std::vector<layout::Section>{layout::Section::list, layout::Section::properties}));
}

}  // namespace
}  // namespace quova
