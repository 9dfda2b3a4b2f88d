// Tools ▸ Snap To in the window's menu bar: each source's item says what it snaps to while snapping is
// on, and how to turn snapping on while it is off (when the items are disabled); "Hold Ctrl to Draw Free"
// says what Ctrl does.
#include <gtest/gtest.h>

#include "app/shell/MainMenuBuilder.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/Commands.hpp"
#include "core/shell/SnapMenu.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// The folder member holds the copied drawing, so the window never opens the shared sample itself.
class MenuSnapTips : public test::ShellTest {
 protected:
  void TearDown() override {
    // The test switches this stored setting off, and a failed ASSERT can leave it off, so it is
    // put back here rather than at the end of the test body.
    Settings::setSnap(true);
    test::ShellTest::TearDown();
  }
  test::TempFolder folder{"quova-menusnaptips"};
};

TEST_F(MenuSnapTips, TheSourcesSayWhatTheySnapToOrHowToTurnSnappingOn) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  // Snap goes off before the menu is built, so the first look finds the items in their disabled
  // state.
  Settings::setSnap(false);
  delegate->buildMenu();
  fs::path file = folder.path() / "plan.pdf";
  fs::copy_file(test::kSample, file, fs::copy_options::overwrite_existing);
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, file);
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady() && doc->pageCount() > 0; }, 60));
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  GtkWidget* window = GTK_WIDGET(doc->window().gobj());

  struct Seen {
    bool sensitive = false;
    std::string tip;
  };
  // Opens Tools, then Snap To, with the pointer and records each title's state. The checks inside
  // are EXPECTs because an ASSERT returns void, which a lambda returning a map cannot do. An item
  // that isn't found gets no entry.
  auto look = [&](const std::vector<std::string>& titles) {
    std::map<std::string, Seen> seen;
    delegate->menus().refresh();
    GtkWidget* tools = test::openBarMenu(input, window, "Tools");
    EXPECT_NE(tools, nullptr);
    if (!tools) return seen;
    GtkWidget* snapTo = test::openSubmenu(input, tools, "Snap To");
    EXPECT_NE(snapTo, nullptr);
    if (snapTo) {
      test::pump(0.3);
      for (const auto& title : titles) {
        GtkWidget* item = test::menuItem(snapTo, title);
        EXPECT_NE(item, nullptr) << title;
        if (!item) continue;
        const char* tip = gtk_widget_get_tooltip_text(item);
        // GTK answers null for a widget without a tooltip, and a std::string must not be built
        // from null, so no tooltip is recorded as empty text.
        seen[title] = {static_cast<bool>(gtk_widget_get_sensitive(item)), tip ? tip : ""};
      }
      gtk_popover_popdown(GTK_POPOVER(snapTo));
    }
    gtk_popover_popdown(GTK_POPOVER(tools));
    // The next look takes any mapped popover as the one it opened, so this one must be gone first.
    test::runUntil([&] { return !gtk_widget_get_mapped(tools); }, 5);
    test::pump(0.5);
    return seen;
  };

  const std::string offTip = SnapMenu::offTip(SnapMenu::shared().switchKeyLabel());
  EXPECT_EQ(offTip, "Snap is off: turn it on (Ctrl+Alt+N) to choose what it snaps to");
  auto off = look({"Linework", "Text", "Hold Ctrl to Draw Free"});
  // Indexing the map with a missing title would insert an entry with sensitive false, and the
  // EXPECT_FALSE checks would then pass for an item that was never found.
  ASSERT_EQ(off.size(), 3u);
  EXPECT_FALSE(off["Linework"].sensitive);
  EXPECT_EQ(off["Linework"].tip, offTip);
  EXPECT_EQ(off["Text"].tip, offTip);
  EXPECT_FALSE(off["Hold Ctrl to Draw Free"].sensitive);
  EXPECT_EQ(off["Hold Ctrl to Draw Free"].tip, SnapMenu::freeTip);

  // Snap to Drawing turns it on: the items can act and say what they snap to.
  app->activate_action(std::string(Commands::toggleSnap.id));
  ASSERT_TRUE(test::runUntil([] { return Settings::snap(); }, 5));
  auto on = look({"Linework", "Text"});
  ASSERT_EQ(on.size(), 2u);
  EXPECT_TRUE(on["Linework"].sensitive);
  EXPECT_EQ(on["Linework"].tip, SnapMenu::tip("linework"));
  // Without this, a missing tooltip would match an empty text from SnapMenu::tip.
  EXPECT_FALSE(on["Linework"].tip.empty());
  EXPECT_EQ(on["Text"].tip, SnapMenu::tip("text"));
}

}  // namespace
