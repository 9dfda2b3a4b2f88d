// Key specs on this desktop (GDK key values and menu keys) and the toolbar tips rewritten with the
// keys in effect, under a dry-run table of overrides.
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include "app/foundation/FlatButton.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/ShortcutBinding.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Tool.hpp"
#include "platform/keys/KeyEvents.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;

namespace {

// Drives the conversions between GDK key presses, specs, menu keys and labels, then the places
// where keys in effect show: tip texts, buttons, the menu bar and the tools. The conversion tests
// work from fixed tables and set no overrides. The others put a table in the shared overrides
// object through `overridesAre` first, because `retip` and `apply` take no table and read the one
// in force. That object outlives a test, so `TearDown` ends the dry run, even after a failed
// assertion.
class ShortcutTips : public ::testing::Test {
 protected:
  void SetUp() override { test::startGtk(); }
  // `nullopt` ends the dry run, whereas an empty table, as in `overridesAre({})`, is still a dry
  // run, one that overrides nothing.
  void TearDown() override { Shortcuts::overrides().setDryRun(std::nullopt); }
  static void overridesAre(ShortcutTable table) { Shortcuts::overrides().setDryRun(std::move(table)); }
};

TEST_F(ShortcutTips, KeyPressesReadAsSpecs) {
  struct Case {
    guint keyval;
    int state;
    // The value the same key gives without Shift. With it, Ctrl+Shift+"?" reads as "shift+cmd+/";
    // without it, as in the "t" row, the spec is built from `keyval` alone.
    std::optional<guint> unshifted;
    std::optional<std::string> spec;
  };
  for (const auto& c : std::vector<Case>{
           {GDK_KEY_question, GDK_SHIFT_MASK | GDK_CONTROL_MASK, GDK_KEY_slash, "shift+cmd+/"},
           {GDK_KEY_A, GDK_SHIFT_MASK, GDK_KEY_a, "shift+a"},
           {GDK_KEY_t, GDK_CONTROL_MASK | GDK_ALT_MASK, std::nullopt, "alt+cmd+t"},
           {GDK_KEY_i, GDK_SUPER_MASK | GDK_CONTROL_MASK, GDK_KEY_i, "ctrl+cmd+i"},
           {GDK_KEY_KP_Enter, 0, GDK_KEY_KP_Enter, "return"},
           {GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, GDK_KEY_Tab, "shift+tab"},
           {GDK_KEY_BackSpace, GDK_CONTROL_MASK, GDK_KEY_BackSpace, "cmd+delete"},
           {GDK_KEY_F20, 0, GDK_KEY_F20, "f20"},
           {GDK_KEY_F21, 0, GDK_KEY_F21, std::nullopt},
           {GDK_KEY_Shift_L, GDK_SHIFT_MASK, GDK_KEY_Shift_L, std::nullopt},
           {GDK_KEY_dead_acute, 0, GDK_KEY_dead_acute, std::nullopt},
           {GDK_KEY_plus, GDK_SHIFT_MASK | GDK_CONTROL_MASK, GDK_KEY_equal, "shift+cmd+plus"},
           {GDK_KEY_eacute, GDK_CONTROL_MASK | GDK_LOCK_MASK, GDK_KEY_eacute, "cmd+\u00E9"},
       }) {
    auto spec = KeyEvents::spec(c.keyval, GdkModifierType(c.state), c.unshifted);
    // Stops the test on a mismatch, so that `*c.spec` below is read only when it holds a value.
    ASSERT_EQ(spec.has_value(), c.spec.has_value()) << c.keyval;
    if (spec) {
      EXPECT_EQ(spec->spec(), *c.spec) << c.keyval;
    }
  }
  // Shift with "/" equals the catalogue's "cmd+?".
  EXPECT_EQ(*KeyEvents::spec(GDK_KEY_question, GdkModifierType(GDK_SHIFT_MASK | GDK_CONTROL_MASK), GDK_KEY_slash),
            *KeySpec::parse("cmd+?"));
}

TEST_F(ShortcutTips, SpecsBecomeMenuKeysAndLabels) {
  struct Case {
    std::string spec;
    std::string accelerator;
    std::string label;
  };
  // Accelerator and label order the modifiers differently: "shift+cmd+z" becomes
  // "<Control><Shift>z" but is labelled "Shift+Ctrl+Z".
  for (const auto& c : std::vector<Case>{
           {"alt+cmd+1", "<Control><Alt>1", "Ctrl+Alt+1"},
           {"shift+cmd+z", "<Control><Shift>z", "Shift+Ctrl+Z"},
           {"ctrl+cmd+i", "<Control><Super>i", "Ctrl+Super+I"},
           {"cmd+pageup", "<Control>Page_Up", "Ctrl+Page Up"},
           {"f11", "F11", "F11"},
           {"cmd+delete", "<Control>BackSpace", "Ctrl+BackSpace"},
           {"cmd+,", "<Control>comma", "Ctrl+,"},
       }) {
    auto spec = KeySpec::parse(c.spec);
    ASSERT_TRUE(spec) << c.spec;
    auto key = KeyEvents::menuKey(*spec);
    ASSERT_TRUE(key) << c.spec;
    EXPECT_EQ(accelerator(*key), c.accelerator) << c.spec;
    EXPECT_EQ(Shortcuts::label(*spec), c.label) << c.spec;
    // The way back from the menu key must give the same spec, or a key would change by passing
    // through the menu.
    auto back = KeyEvents::spec(*key);
    ASSERT_TRUE(back) << c.spec;
    EXPECT_EQ(back->spec(), spec->spec()) << c.spec;
  }
  // A menu key of a capital letter is typed with Shift; one GDK does not know gives no spec.
  EXPECT_EQ(KeyEvents::spec(MenuKey{"O", KeyModifier::Ctrl})->spec(), "shift+cmd+o");
  EXPECT_FALSE(KeyEvents::spec(MenuKey{"NoSuchKey", KeyModifier::Ctrl}));
}

TEST_F(ShortcutTips, TipsShowTheKeysInEffect) {
  ASSERT_FALSE(Shortcuts::catalog().empty());
  struct Case {
    ShortcutTable overrides;
    std::string tip, wanted;
  };
  const std::string fit = "Fit Page (Ctrl+0); Alt-click: Fit Width (Ctrl+1); right-click: Actual Size (Ctrl+2)";
  // An empty override removes the key together with its brackets: "Zoom Out (Ctrl+-)" becomes
  // "Zoom Out". In the fit tip only the part after "Alt-click: " changes; its neighbours keep
  // their keys.
  for (const auto& c : std::vector<Case>{
           {{}, fit, fit},
           {{{"view.fitWidth", "alt+cmd+1"}}, fit,
            "Fit Page (Ctrl+0); Alt-click: Fit Width (Ctrl+Alt+1); right-click: Actual Size (Ctrl+2)"},
           {{{"view.zoomOut", ""}}, "Zoom Out (Ctrl+-)", "Zoom Out"},
           {{{"view.toolPalette", "ctrl+cmd+t"}}, "Tool Palette (Shift+Ctrl+T): pop the tools out into a floating window",
            "Tool Palette (Ctrl+Super+T): pop the tools out into a floating window"},
           // Only a name at the start or after ": " or "; " is rewritten.
           {{{"view.showSheets", "cmd+9"}}, "Show Sheets (Ctrl+Alt+S)", "Show Sheets (Ctrl+Alt+S)"},
           {{{"view.showSheets", "cmd+9"}}, "Sheets (Ctrl+Alt+S)", "Sheets (Ctrl+9)"},
       }) {
    overridesAre(c.overrides);
    EXPECT_EQ(Shortcuts::retip(c.tip), c.wanted) << c.tip;
  }
}

TEST_F(ShortcutTips, AButtonKeepsTheTipItFirstHad) {
  FlatButton button;
  const std::string first = "Zoom Out (Ctrl+-)";
  button.setToolTip(first);
  overridesAre({});
  Shortcuts::retip(button);
  EXPECT_EQ(button.toolTip(), first);
  overridesAre({{"view.zoomOut", ""}});
  // This leaves a tip with no brackets, yet the next table must bring a key back into it. That
  // works only if the text is rewritten from the first tip, not from the one now shown.
  Shortcuts::retip(button);
  EXPECT_EQ(button.toolTip(), "Zoom Out");
  overridesAre({{"view.zoomOut", "alt+cmd+-"}});
  Shortcuts::retip(button);
  EXPECT_EQ(button.toolTip(), "Zoom Out (Ctrl+Alt+-)");
  // Each table replaces the one before it, so the entry for zoom out is gone here.
  overridesAre({{"view.zoomIn", "cmd+9"}});  // zoom out back on its default
  Shortcuts::retip(button);
  EXPECT_EQ(button.toolTip(), first);
}

// Binding gives the items of the bar the keys in effect (none for a removed one), the tools their keys,
// and announces the change once.
TEST_F(ShortcutTips, BindingGivesTheBarAndTheToolsTheKeysInEffect) {
  // Both tools use "v", told apart only by Shift, so moving one must leave the other alone.
  std::vector<KeyedTool> tools{{"select", "Select", "v"}, {"pan", "Pan", "v", KeyModifier::Shift}};
  MainMenuBar bar(CommandRegistry::standard(tools), tools);
  overridesAre({{"view.fitWidth", "alt+cmd+1"}, {"view.zoomOut", ""}, {"tool.select", "x"}});
  int announced = 0;
  auto watch = NotificationCenter::defaultCenter().observe(std::string(ShortcutOverrides::didChange),
                                                           [&](const Notification&) { ++announced; });
  Shortcuts::apply(bar);
  // Checked with no turn of the main loop in between: the announcement has to arrive during
  // `apply`.
  EXPECT_EQ(announced, 1);
  // Walks the bar's tree anew on each call, so it also sees the result of the second `apply`. A
  // missing item is reported as a failure, since `nullopt` alone would look like an item whose key
  // was removed.
  auto keyOf = [&](std::string_view command, std::optional<std::string> parameter = {}) -> std::optional<MenuKey> {
    for (const auto& e : menuEntries(bar.tree()))
      if (e.command == command && e.parameter == parameter) return e.key;
    ADD_FAILURE() << command << " has no item";
    return std::nullopt;
  };
  EXPECT_EQ(keyOf("fitWidth"), (MenuKey{"1", KeyModifier::Ctrl | KeyModifier::Alt}));
  EXPECT_EQ(keyOf("fitPage"), (MenuKey{"0", KeyModifier::Ctrl}));
  EXPECT_EQ(keyOf("zoomOut"), std::nullopt);
  // The tool items share one command, and the parameter picks out the one meant.
  EXPECT_EQ(keyOf("chooseTool", "select"), (MenuKey{"x", 0}));
  EXPECT_EQ(bar.registry().find("fitWidth")->key, (MenuKey{"1", KeyModifier::Ctrl | KeyModifier::Alt}));
  EXPECT_EQ(Tool::by("select")->key(), "x");
  EXPECT_EQ(Tool::by("pan")->key(), "v");
  // With the table emptied, a second `apply` must undo the first: "1" returns to Ctrl alone and
  // select to "v". The count is cumulative, hence 2.
  overridesAre({});
  Shortcuts::apply(bar);
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(keyOf("fitWidth"), (MenuKey{"1", KeyModifier::Ctrl}));
  EXPECT_EQ(Tool::by("select")->key(), "v");
}

}  // namespace
