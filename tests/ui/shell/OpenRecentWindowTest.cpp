// File ▸ Open Recent and the Window menu's window list in running document windows, worked with the X
// server's pointer: a drawing opened and closed earlier is listed and opens again from the menu, Clear
// Menu empties the list, and with two windows open the Window menu names both and brings the one chosen
// to the front.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "app/shell/Tabs.hpp"
#include "core/shell/Commands.hpp"
#include "core/shell/RecentMenu.hpp"
#include "platform/files/RecentsServices.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class OpenRecentWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    // The recents store of the process is made at its first use: it keeps to a folder of the test's.
    static test::TempFolder recents("quova-openrecent-recents");
    g_setenv("QUOVA_RECENTS_DIR", recents.path().c_str(), FALSE);
    test::ShellTest::SetUp();
    // Each test starts from an empty list.
    const RecentsList::List listed = RecentsServices::shared().items();
    for (const auto& item : listed) RecentsServices::shared().remove(item);
  }

  static bool remembered(const fs::path& file) {
    for (const auto& item : RecentsServices::shared().items())
      if (!item.isSet && fs::weakly_canonical(item.path) == fs::weakly_canonical(file)) return true;
    return false;
  }
  std::shared_ptr<Doc> showing(const fs::path& file) const {
    for (const auto& d : delegate->docs())
      if (d->url() && fs::weakly_canonical(*d->url()) == fs::weakly_canonical(file)) return d;
    return nullptr;
  }
  static fs::path captures() {
    auto dir = fs::path(QUOVA_BINARY_DIR) / "test-captures";
    fs::create_directories(dir);
    return dir;
  }

  test::TempFolder folder{"quova-openrecent"};
};

TEST_F(OpenRecentWindow, ADrawingOpenedEarlierIsListedReopensAndClearMenuEmptiesTheList) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  const fs::path earlier = folder.path() / "Earlier Plans.pdf";
  const fs::path now = folder.path() / "Current Plans.pdf";
  ASSERT_TRUE(test::makeSheets(earlier, 1));
  ASSERT_TRUE(test::makeSheets(now, 2));

  auto first = openActive(earlier);
  ASSERT_TRUE(first);
  ASSERT_TRUE(test::runUntil([&] { return remembered(earlier); }, 20));
  first->close();
  first.reset();
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().empty(); }, 10));

  auto doc = openActive(now, 2);
  ASSERT_TRUE(doc);
  GtkWidget* window = GTK_WIDGET(doc->window().gobj());
  GtkWidget* file = test::openBarMenu(input, window, "File");
  ASSERT_NE(file, nullptr);
  GtkWidget* recent = test::openSubmenu(input, file, "Open Recent");
  ASSERT_NE(recent, nullptr);
  GtkWidget* item = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (item = test::menuItem(recent, "Earlier Plans.pdf")) && gtk_widget_get_mapped(item); }, 5))
      << delegate->menus().bar()->filled("recent");
  EXPECT_TRUE(test::menuItem(recent, "Current Plans.pdf")) << "the drawing open now is listed too";
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(*Glib::wrap(recent), captures() / "open-recent.png"));
  test::clickWidget(input, *Glib::wrap(item));
  std::shared_ptr<Doc> again;
  ASSERT_TRUE(test::runUntil([&] { return (again = showing(earlier)) && again->pageCount() == 1; }, 30));
  // Its window is the one the next menu is opened in (a loaded machine may give it the focus late; a click
  // on its menu bar gives it the focus all the same).
  again->present();
  test::runUntil([&] { return again->isKey(); }, 20);

  // Clear Menu empties the list; with nothing listed it has nothing to clear.
  ASSERT_TRUE(delegate->menus().bar()->enabled(Commands::clearRecentDocuments.id));
  file = test::openBarMenu(input, GTK_WIDGET(again->window().gobj()), "File");
  ASSERT_NE(file, nullptr);
  recent = test::openSubmenu(input, file, "Open Recent");
  ASSERT_NE(recent, nullptr);
  GtkWidget* clear = test::menuItem(recent, "Clear Menu");
  ASSERT_NE(clear, nullptr);
  test::clickWidget(input, *Glib::wrap(clear));
  ASSERT_TRUE(test::runUntil([] { return RecentsServices::shared().items().empty(); }, 10));
  ASSERT_TRUE(test::runUntil([&] {
    return delegate->menus().bar()->filled("recent") == "Clear Menu  [clearRecentDocuments]\n";
  }, 10)) << delegate->menus().bar()->filled("recent");
  EXPECT_FALSE(delegate->menus().bar()->enabled(Commands::clearRecentDocuments.id));
}

TEST_F(OpenRecentWindow, TheWindowMenuListsTheOpenWindowsAndBringsTheChosenOneForward) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  const fs::path north = folder.path() / "North Wing.pdf";
  const fs::path south = folder.path() / "South Wing.pdf";
  ASSERT_TRUE(test::makeSheets(north, 1));
  ASSERT_TRUE(test::makeSheets(south, 1));
  // Each drawing in a window of its own.
  struct TabsSetting {
    bool before = Tabs::openInTabs();
    ~TabsSetting() { Tabs::setOpenInTabs(before, {}); }
  } restore;
  Tabs::setOpenInTabs(false, delegate->docs());
  auto first = openActive(north);
  ASSERT_TRUE(first);
  auto second = openActive(south);
  ASSERT_TRUE(second);
  ASSERT_NE(&first->window(), &second->window()) << "two windows";

  // The list follows the windows; the focused one is marked.
  auto* bar = delegate->menus().bar();
  ASSERT_TRUE(test::runUntil([&] {
    const std::string listed = bar->filled(RecentMenu::windowsRole);
    return listed.find("North Wing.pdf") != std::string::npos && listed.find("South Wing.pdf") != std::string::npos;
  }, 10)) << bar->filled(RecentMenu::windowsRole);
  EXPECT_EQ(bar->choice(RecentMenu::showWindow.id), std::optional<std::string>("1"));

  GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(second->window().gobj()), "Window");
  ASSERT_NE(menu, nullptr);
  GtkWidget* item = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (item = test::menuItem(menu, "North Wing.pdf")) && gtk_widget_get_mapped(item); }, 5));
  EXPECT_TRUE(test::menuItem(menu, "South Wing.pdf"));
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(*Glib::wrap(menu), captures() / "window-menu-two-windows.png"));
  test::clickWidget(input, *Glib::wrap(item));
  ASSERT_TRUE(test::runUntil([&] { return first->isKey() && delegate->focusedDoc() == first; }, 10));
  EXPECT_TRUE(test::runUntil([&] { return bar->choice(RecentMenu::showWindow.id) == std::optional<std::string>("0"); }, 10));
}

}  // namespace
