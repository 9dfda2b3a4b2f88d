// File ▸ Profiles lists the library's profiles with the active one checked, and choosing one asks
// "Switch to …?" and, on "Switch", keeps the current setup as "Previous Settings" and applies it.
#include <gtest/gtest.h>

#include "app/foundation/WidgetCapture.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/profiles/ProfilesMenu.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "core/profiles/Profiles.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
// Last: it brings X11's macros.
#include "tests/support/UiTest.hpp"

using namespace quova;

namespace {

class ProfilesMenuWindow : public test::ShellTest {
 protected:
  static void SetUpTestSuite() { uitest::initGtk(); }

  void SetUp() override {
    ::setenv("QUOVA_PROFILES_DIR", library.path().c_str(), 1);
    Profiles::setActiveName(AppProfileHost::shared(), std::nullopt);
    test::ShellTest::SetUp();
  }
  void TearDown() override {
    test::ShellTest::TearDown();
    Profiles::setActiveName(AppProfileHost::shared(), std::nullopt);
    ::unsetenv("QUOVA_PROFILES_DIR");
  }

  void writeProfile(const std::string& name, const Json& members = Json::object()) {
    Json profile = {{"format", "quova-profile"}, {"name", name}};
    profile.update(members);
    ASSERT_TRUE(Profiles::write(profile, library.path() / ProfileFile::fileName(name)));
  }

  std::string listing() { return delegate->menus().bar()->filled(ProfilesMenu::kRole); }

  bool listed(const std::string& line) {
    return test::runUntil([&] { return listing().find(line + "\n") != std::string::npos; }, 10);
  }

  test::TempFolder library{"profiles-menu"};
};

TEST_F(ProfilesMenuWindow, AnEmptyLibraryShowsOnlyTheFixedItems) {
  delegate->buildMenu();
  EXPECT_TRUE(listed("No Saved Profiles"));
  EXPECT_EQ(listing(),
            "Export Profile…\nImport Profile…\n----\nNo Saved Profiles\n----\nAdd Profile Columns to Document\n"
            "Manage Profiles…\n");
}

TEST_F(ProfilesMenuWindow, ChoosingALibraryProfileAsksThenSwitchesAndChecksIt) {
  writeProfile("Site");
  writeProfile("Tower", {{"firm", "Acme"}});
  delegate->buildMenu();
  ASSERT_TRUE(listed("Tower  [profileChoose-1]  (off)")) << listing();
  EXPECT_TRUE(listed("Site  [profileChoose-0]  (off)")) << listing();

  app->activate_action("profileChoose-1");
  ASSERT_TRUE(test::runUntil([] { return ProfilesMenu::shownAlert() != nullptr; }, 5));
  auto* alert = ProfilesMenu::shownAlert();
  EXPECT_EQ(alert->title(), "Switch to “Tower”?");
  ASSERT_TRUE(test::runUntil([&] { return alert->window().is_visible() && alert->button(0).get_width() > 0; }, 5));
  const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(captures);
  EXPECT_TRUE(WidgetCapture::savePng(alert->window(), captures / "profiles-switch-question.png"));
  if (uitest::XInput::get().available()) uitest::XInput::get().clickCentre(alert->button(0));
  else alert->button(0).activate();

  EXPECT_TRUE(test::runUntil([] { return Profiles::activeName(AppProfileHost::shared().store()) == "Tower"; }, 5));
  // The setup before the switch is kept, and the menu follows the switch without being reopened.
  EXPECT_TRUE(std::filesystem::exists(library.path() / ProfileFile::fileName("Previous Settings")));
  EXPECT_TRUE(listed("Tower  [profileChoose-1]  (on)")) << listing();
  EXPECT_EQ(listing().find("Previous Settings"), std::string::npos) << listing();
}

TEST_F(ProfilesMenuWindow, CancelChangesNothingAndAnUnreadableProfileSaysSo) {
  writeProfile("Tower");
  delegate->buildMenu();
  ASSERT_TRUE(listed("Tower  [profileChoose-0]  (off)")) << listing();
  app->activate_action("profileChoose-0");
  ASSERT_TRUE(test::runUntil([] { return ProfilesMenu::shownAlert() != nullptr; }, 5));
  ProfilesMenu::shownAlert()->answer(ListAlert::first + 1);
  test::pump(0.1);
  EXPECT_FALSE(Profiles::activeName(AppProfileHost::shared().store()));
  EXPECT_FALSE(std::filesystem::exists(library.path() / ProfileFile::fileName("Previous Settings")));

  ProfilesMenu::setActive(library.path() / "gone.quova-profile.json");
  ASSERT_TRUE(test::runUntil([] { return ProfilesMenu::shownAlert() != nullptr; }, 5));
  EXPECT_EQ(ProfilesMenu::shownAlert()->title(), "Couldn't read the profile");
  ProfilesMenu::shownAlert()->answer(ListAlert::first);
  test::pump(0.1);
  EXPECT_FALSE(Profiles::activeName(AppProfileHost::shared().store()));
}

}  // namespace
