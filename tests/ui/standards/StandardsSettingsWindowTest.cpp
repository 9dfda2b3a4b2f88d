// The firm standard in the open Settings window: a standard that locks the author rule and the scale
// disables "Author shown as:" and the default-scale pop-up with the standard's tip and names itself in
// "Standards:"; removing it enables them in the same window, and choosing "Initials" with the pointer
// stores the rule.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/Capture.hpp"
#include "app/settings/SettingsWindow.hpp"
#include "app/standards/StandardsSettingsRows.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/standards/Standards.hpp"
#include "core/standards/StandardsInstall.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

void stdSettingsClear() {
  for (auto key : SettingsKey::all) Settings::store().removeObject(key);
}

}  // namespace

TEST(StandardsSettingsWindow, ALockedAuthorRuleIsDisabledUntilTheStandardIsRemovedInTheOpenWindow) {
  g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
  test::startGtk();
  stdSettingsClear();
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  Standards::install({{"author", {{"rule", "initials"}, {"locked", true}}}, {"scale", {{"locked", true}}}}, "Office",
                     nullptr);

  auto window = std::make_unique<SettingsWindow>([] { return std::vector<std::shared_ptr<Doc>>{}; });
  window->window().present();
  ASSERT_TRUE(test::runUntil([&] { return window->window().get_mapped(); }, 10));
  Gtk::DropDown* rule = StandardsSettingsRows::rulePopup();
  Gtk::Label* readout = StandardsSettingsRows::readout();
  ASSERT_TRUE(rule && readout);
  EXPECT_FALSE(rule->is_sensitive());
  EXPECT_EQ(std::string(rule->get_tooltip_text()), "Set by Office");
  EXPECT_EQ(rule->get_selected(), 1u) << "the locked rule shows";
  EXPECT_FALSE(window->scale().is_sensitive());
  EXPECT_EQ(std::string(window->scale().get_tooltip_text()), "Set by Office");
  EXPECT_EQ(std::string(readout->get_text()), "Office");
  EXPECT_EQ(std::string(readout->get_tooltip_text()), "Locked items show disabled, \u201CSet by Office\u201D");
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(window->window(), fs::path(captures) / "standards-settings-locked.png"));
  }

  // A standard without a profile name is the firm profile's.
  Standards::setSourceName(std::nullopt);
  StandardsSettingsRows::refresh();
  EXPECT_EQ(std::string(readout->get_text()), "Firm profile");

  // Removing the standard reaches the open window.
  EXPECT_EQ(Standards::install(Json::object(), "Office", nullptr), std::vector<std::string>{"Standards removed."});
  EXPECT_TRUE(rule->is_sensitive());
  EXPECT_EQ(std::string(rule->get_tooltip_text()), StandardsSettingsRows::kRuleTip);
  EXPECT_TRUE(window->scale().is_sensitive());
  EXPECT_EQ(std::string(readout->get_text()), "None");
  EXPECT_FALSE(readout->get_has_tooltip());
  // The rule the locked standard copied stays the user's starting value.
  EXPECT_EQ(rule->get_selected(), 1u);

  // Choosing "Full name" with the pointer stores the rule.
  GtkWidget* popover = test::openPopUp(input, *rule);
  ASSERT_TRUE(popover);
  GtkWidget* full = test::labelOf(popover, "Full name");
  ASSERT_TRUE(full);
  test::clickWidget(input, *Glib::wrap(full));
  ASSERT_TRUE(test::runUntil([&] { return Standards::authorRule() == "fullName"; }, 10)) << Standards::authorRule();
  EXPECT_EQ(rule->get_selected(), 0u);

  window->window().close();
  window.reset();
  test::pump(0.1);
  EXPECT_EQ(StandardsSettingsRows::rulePopup(), nullptr) << "the rows forget a window that is gone";
  stdSettingsClear();
}
