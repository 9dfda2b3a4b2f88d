// The Tool Chest, reached from the toolbar's button and from Tools ▸ Tool Chest: an entry chosen in either
// arms its tool with its style in the window's engine, and Remove takes the entry out of the stored chest.
#include <gtest/gtest.h>

#include "app/foundation/WidgetCapture.hpp"
#include "app/layout/ToolbarView.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Red box has no set and so stands at the chest's top level, while Door's set puts it in a Plan
// submenu. Their places in the stored list, 0 and 1, are the parameters their menu items carry.
const Json kRedBox = {{"name", "Red box"}, {"type", "rect"}, {"style", {{"stroke", "#FF0000"}, {"width", 3}}}};
const Json kDoor = {{"name", "Door"}, {"type", "ellipse"}, {"set", "Plan"}};

class MenuToolChest : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    // The chest is stored before the menu is built and the window opened, so both tests start with
    // these two entries.
    Settings::setToolChest({kRedBox, kDoor});
    delegate->buildMenu();
    fs::path file = folder.path() / "plan.pdf";
    fs::copy_file(test::kSample, file, fs::copy_options::overwrite_existing);
    doc = delegate->newDoc();
    delegate->openIn(*doc, file);
    ASSERT_TRUE(test::runUntil([&] { return doc->isReady() && doc->pageCount() > 0; }, 60));
    doc->window().present();
    // A fatal failure here in SetUp keeps the test body from running, so the tests can count on a
    // loaded, focused drawing.
    ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc; }, 10));
  }
  void TearDown() override {
    // The chest is a stored setting that outlives the fixture object, so it is emptied for the
    // tests that follow.
    Settings::setToolChest({});
    doc.reset();
    test::ShellTest::TearDown();
  }
  // The engine's calls to arm a tool, since the last look.
  std::vector<std::string> toolCalls() {
    std::vector<std::string> out;
    Json calls = test::recordedCalls(*doc);
    // Starts where the last look ended: with 3 calls seen and 5 recorded, only calls 3 and 4 are
    // examined and seen becomes 5. Each call is therefore reported once.
    for (size_t i = seen; i < calls.size(); ++i)
      if (calls[i].value("name", "") == "setTool") out.push_back(calls[i]["args"][0].get<std::string>());
    seen = calls.size();
    return out;
  }

  test::TempFolder folder{"quova-menuchest"};
  std::shared_ptr<Doc> doc;
  size_t seen = 0;
};

TEST_F(MenuToolChest, TheToolbarsButtonOpensTheChestAndAnEntryArmsItsTool) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  auto& band = doc->toolbar();
  EXPECT_EQ(band.chestButton().toolTip(), "Tool Chest");
  ASSERT_TRUE(test::runUntil([&] { return band.chestButton().get_mapped(); }, 10));
  // The answer is dropped on purpose: this moves seen past the calls made while the drawing
  // opened, so only what the click causes is counted.
  toolCalls();
  test::clickWidget(input, band.chestButton());
  ASSERT_TRUE(test::runUntil([&] { return band.chestMenu().get_mapped(); }, 5));
  GtkWidget* entry = nullptr;
  // menuItem also finds items in submenus that are closed, so the entry must be mapped before the
  // pointer can click it.
  ASSERT_TRUE(test::runUntil([&] { return (entry = test::menuItem(GTK_WIDGET(band.chestMenu().gobj()), "Red box")) &&
                                          gtk_widget_get_mapped(entry); }, 5));
  // Create Stamp… opens the Create Stamp sheet: it is offered, with no reason to be disabled.
  GtkWidget* stamp = test::menuItem(GTK_WIDGET(band.chestMenu().gobj()), "Create Stamp\u2026");
  ASSERT_NE(stamp, nullptr);
  EXPECT_TRUE(gtk_widget_get_sensitive(stamp));
  EXPECT_EQ(gtk_widget_get_tooltip_text(stamp), nullptr);
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    if (auto texture = WidgetCapture::texture(band.chestMenu()))
      texture->save_to_png((fs::path(captures) / "toolbar-chest.png").string());
  }
  test::clickWidget(input, *Glib::wrap(entry));
  std::vector<std::string> armed;
  ASSERT_TRUE(test::runUntil([&] {
    // Each look uses up the calls it reports, so they are gathered across polls. The list must be
    // exactly one rect: a different tool armed first would keep it unequal until the time runs
    // out.
    for (const auto& t : toolCalls()) armed.push_back(t);
    return armed == std::vector<std::string>{"rect"};
  }, 10));
}

TEST_F(MenuToolChest, ToolsToolChestArmsAnEntryAndRemovesOne) {
  auto* bar = delegate->menus().bar();
  delegate->menus().refresh();
  const std::string shown = bar->filled("chest");
  // The filled menu is read as text: an item is its title, two spaces, then its action and
  // parameter in brackets, and a submenu's items are indented below its title.
  ASSERT_NE(shown.find("Red box  [chestRun 0]"), std::string::npos) << shown;
  ASSERT_NE(shown.find("Plan >\n  Door  [chestRun 1]"), std::string::npos) << shown;
  // The capture: Tools ▸ Tool Chest opened in the window's menu bar.
  test::Input input;
  // Only the capture needs the pointer. The checks after it activate actions directly, so the test
  // goes on without the X server's test extension.
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR"); captures && input.usable()) {
    ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
    GtkWidget* tools = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "Tools");
    ASSERT_NE(tools, nullptr);
    GtkWidget* chest = test::openSubmenu(input, tools, "Tool Chest");
    ASSERT_NE(chest, nullptr);
    test::pump(0.8);
    for (auto [widget, name] : {std::pair{tools, "tools-menu.png"}, std::pair{chest, "tools-chest.png"}})
      if (auto texture = WidgetCapture::texture(*Glib::wrap(widget)))
        texture->save_to_png((fs::path(captures) / name).string());
    gtk_popover_popdown(GTK_POPOVER(chest));
    gtk_popover_popdown(GTK_POPOVER(tools));
    test::runUntil([&] { return !gtk_widget_get_mapped(tools) && !gtk_widget_get_mapped(chest); }, 5);
    test::pump(0.5);
  }
  // Forgets the calls recorded so far, so that the ellipse below can only come from chestRun.
  toolCalls();
  // Parameter 1 is Door, whose type is ellipse. The parameter is passed as a string, not a number.
  app->activate_action("chestRun", Glib::Variant<Glib::ustring>::create("1"));
  ASSERT_TRUE(test::runUntil([&] { return toolCalls() == std::vector<std::string>{"ellipse"}; }, 10));

  // Remove ▸ Red box takes that entry out of the stored chest; the menu follows.
  const auto at = shown.find("Red box  [chestRun ", shown.find("Remove >"));
  // The search began at "Remove >" because the same title and action come earlier in the text, as
  // the entry that arms the tool.
  ASSERT_NE(at, std::string::npos) << shown;
  // The text searched for is 19 characters long, so the index starts at at + 19 and runs up to the
  // bracket. With at 100 and the bracket at 120, the length is 120 - 100 - 19 = 1.
  const std::string index = shown.substr(at + 19, shown.find(']', at) - at - 19);
  // Removing goes through the same action as arming; the parameter read from the menu tells them
  // apart.
  app->activate_action("chestRun", Glib::Variant<Glib::ustring>::create(index));
  // Read straight after the action with no waiting, so the removal must be stored by the time
  // activate_action returns. Only the menu's text is given time to follow.
  EXPECT_EQ(Settings::toolChest(), std::vector<Json>{kDoor});
  ASSERT_TRUE(test::runUntil([&] { return bar->filled("chest").find("Red box") == std::string::npos; }, 5))
      << bar->filled("chest");
}

}  // namespace
