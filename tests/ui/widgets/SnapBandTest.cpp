// The headers of the command table come before X11's, whose macros clash with their names.
#include "core/shell/SnapMenu.hpp"

#include <gtk/gtktestatcontext.h>

#include <filesystem>

#include "app/foundation/SnapBand.hpp"
#include "tests/support/Capture.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/UiTest.hpp"

namespace quova {
namespace {

using uitest::pump;
using uitest::runUntil;

class SnapBandTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    // Settings outlive a single test, so both the stored sources and the switch are put back
    // before and after each one.
    Settings::store().removeObject(SettingsKey::snapSources);
    Settings::setSnap(true);
  }
  void TearDown() override {
    // The callbacks given to setWindows capture locals of the test body by reference. Those locals
    // are gone when TearDown runs, so the shared menu must drop the callbacks here.
    SnapMenu::shared().setWindows({});
    Settings::store().removeObject(SettingsKey::snapSources);
    Settings::setSnap(true);
  }
};

bool snapBandValueIs(Gtk::Widget& w, const char* text) {
  // GTK returns null when the property matches, and otherwise an allocated string with the actual
  // value, which the GCharPtr takes over.
  GCharPtr error(gtk_test_accessible_check_property(GTK_ACCESSIBLE(w.gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, text));
  return !error;
}

// The check buttons of the button's open popover, by title.
std::map<std::string, Gtk::CheckButton*> snapBandChecks(FlatButton& button, Gtk::Popover*& popover) {
  std::map<std::string, Gtk::CheckButton*> out;
  popover = nullptr;
  for (auto* child = button.get_first_child(); child; child = child->get_next_sibling())
    if (auto* p = dynamic_cast<Gtk::Popover*>(child)) popover = p;
  // The map is empty without a popover or without content in it; popover is null only in the first
  // case.
  if (!popover || !popover->get_child()) return out;
  for (auto* child = popover->get_child()->get_first_child(); child; child = child->get_next_sibling())
    if (auto* check = dynamic_cast<Gtk::CheckButton*>(child)) out[check->get_label()] = check;
  return out;
}

TEST_F(SnapBandTest, TheButtonsPopoverFlipsSourcesAndTheSwitchAndTheButtonSaysWhatIsOn) {
  auto* band = Gtk::make_managed<Gtk::Box>();
  auto* button = SnapBand::makeBandButton();
  band->append(*button);
  EXPECT_EQ(button, SnapBand::findBandButton(band));
  EXPECT_TRUE(button->onBand);
  EXPECT_TRUE(snapBandValueIs(*button, "on"));

  std::vector<std::string> calls;
  // Stands in for one open window: a test that answers true, a receiver that records each script,
  // and a callback that restyles the band button so its spoken value follows the settings.
  SnapMenu::shared().setWindows([&] {
    return std::vector<SnapMenu::Window>{{[] { return true; }, [&](const std::string& js) { calls.push_back(js); },
                                          [&] {
                                            if (auto* b = SnapBand::findBandButton(band)) SnapBand::style(*b);
                                          }}};
  });
  auto window = uitest::showWindow(*band);
  EXPECT_EQ(30, button->get_width());
  EXPECT_EQ(20, button->get_height());

  input().clickCentre(*button);
  Gtk::Popover* popover = nullptr;
  // Seven is the Snap switch plus six sources. The size is compared first, because a missing
  // popover gives an empty map and the null pointer is then not dereferenced.
  ASSERT_TRUE(runUntil([&] { return snapBandChecks(*button, popover).size() == 7 && popover->get_visible(); }));
  auto checks = snapBandChecks(*button, popover);
  EXPECT_EQ(std::string(checks["Text"]->get_tooltip_text()), SnapMenu::tip("text"));
  pump(0.3);
  const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
  std::filesystem::create_directories(captures);
  EXPECT_TRUE(test::capturePng(*popover, captures / "snap-popover.png"));

  input().clickCentre(*checks["Text"]);
  input().clickCentre(*checks["Images"]);
  EXPECT_FALSE(Settings::snapSources().at("text"));
  EXPECT_FALSE(Settings::snapSources().at("images"));
  // Each click sends one script. The assertion also keeps calls.back() from reading an empty
  // vector.
  ASSERT_EQ(calls.size(), 2u);
  // A script carries the whole state, not just the change, so the second one still has text off
  // from the first click.
  EXPECT_EQ(calls.back(),
            R"(window.quova.setSnap({"on":true,"linework":true,"text":false,"images":false,"markups":true,"guides":true,"spacing":true}))");
  // The spoken value names the sources that are off, by title.
  EXPECT_TRUE(snapBandValueIs(*button, "on, not Text, Images"));

  // The switch off: the sources are disabled, keep their marks and say why.
  input().clickCentre(*checks["Snap"]);
  EXPECT_FALSE(Settings::snap());
  EXPECT_TRUE(snapBandValueIs(*button, "off"));
  EXPECT_FALSE(checks["Linework"]->get_sensitive());
  EXPECT_TRUE(checks["Linework"]->get_active());
  // Text was unticked by the earlier click and Linework was not touched, so the pair shows that
  // turning the switch off alters neither mark.
  EXPECT_FALSE(checks["Text"]->get_active());
  EXPECT_EQ(std::string(checks["Text"]->get_tooltip_text()), SnapMenu::offTip(SnapBand::switchKeyLabel()));
  EXPECT_EQ(SnapBand::switchKeyLabel(), "Ctrl+Alt+N");

  // The popover goes before its window, so that it holds no grab over the tests after this one.
  popover->popdown();
  // Hiding finishes on the main loop, so the test waits for it while the window still exists.
  EXPECT_TRUE(runUntil([&] { return !popover->get_visible(); }));
}

}  // namespace
}  // namespace quova
