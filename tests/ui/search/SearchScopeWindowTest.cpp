// The find pane's scope is the Markups List's one switch, however the list was turned: Whole Set chosen in
// the list's actions menu with the X server's pointer turns the find pane's scope too, and the next search
// of a word only the files not open hold finds it in them; This File in that menu turns both back.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/layout/LayoutController.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/search/DocSearch.hpp"
#include "app/search/SearchOptionsBar.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/Capture.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/sets/SetsUiSupport.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

class SearchScopeWindow : public test::SetsUiTest {
 protected:
  // Chooses `title` in the Markups List's actions menu with the pointer.
  void chooseInListMenu(test::Input& input, const std::string& title) {
    auto& actions = doc->list().actions();
    GtkWidget* popover = test::openPopUp(input, actions);
    ASSERT_NE(popover, nullptr) << "the list's actions menu opens";
    GtkWidget* item = test::menuItem(popover, title);
    ASSERT_NE(item, nullptr) << title;
    test::clickWidget(input, *Glib::wrap(item));
    test::runUntil([&] { return !gtk_widget_get_mapped(popover); }, 5);
  }
};

TEST_F(SearchScopeWindow, WholeSetFromTheListsMenuMakesTheFindPaneSearchTheSet) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  Settings::setSheetsPlacement("left");
  Settings::setSidebarVisible(true);
  Settings::setListVisible(true);
  doc->window().destroy();
  test::pump(0.1);
  doc = Doc::create(1200, 800);
  doc->window().present();
  ASSERT_TRUE(waitReady());
  const fs::path set = dir / "Tower";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' '" + set.string() +
                                  "' 'A-101.pdf=A-101:ISSUE-1:DOOR 1' 'A-201.pdf=A-201:ISSUE-1:STAIR 2'"));
  doc->set().open(set);
  ASSERT_TRUE(test::runUntil([&] { return doc->url() == set / "A-101.pdf" && doc->isReady() && doc->mirror().modelRev(); }, 60));
  auto& search = doc->search();
  auto& controller = search.controller();
  auto& bar = search.bar();
  auto& sidebar = doc->sidebar();
  doc->layout().revealSheetSearch();
  search.focus();
  ASSERT_TRUE(test::runUntil([&] { return bar.scopeButton(SearchController::Scope::set).get_mapped(); }, 10));
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active() && doc->list().actions().get_mapped(); }, 10));
  EXPECT_EQ(controller.scope(), SearchController::Scope::file);
  test::pump(0.3);

  chooseInListMenu(input, "Whole Set");
  ASSERT_TRUE(test::runUntil([&] { return doc->list().model().scope() == MarkupRowModel::Scope::set; }, 10));
  EXPECT_EQ(controller.scope(), SearchController::Scope::set);
  EXPECT_TRUE(test::runUntil([&] { return bar.scopeButton(SearchController::Scope::set).get_active(); }, 10))
      << "the find pane shows the list's scope";

  // A word only the file not open holds: typed in the field, Return.
  sidebar.setFilterText("STAIR");
  sidebar.filter().grab_focus();
  ASSERT_TRUE(test::runUntil([&] {
    auto* focus = doc->window().get_focus();
    return focus && (focus == &sidebar.filter() || focus->is_ancestor(sidebar.filter()));
  }, 10));
  test::pump(0.2);
  input.type(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil([&] { return controller.shownQuery() == "STAIR" && controller.done() && !controller.running(); }, 60));
  EXPECT_TRUE(test::runUntil([&] { return sidebar.searchStatus().get_text() == "1 hit in 1 file"; }, 10))
      << sidebar.searchStatus().get_text();
  ASSERT_EQ(controller.hits().size(), 1u);
  EXPECT_EQ(json::str(controller.hits()[0], "file"), "A-201.pdf");
  const fs::path captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  EXPECT_TRUE(test::capturePng(doc->window(), captures / "search-scope-from-list-menu.png"));

  // This File in the same menu turns the find pane back to the open file.
  test::pump(0.6);
  chooseInListMenu(input, "This File");
  ASSERT_TRUE(test::runUntil([&] { return controller.scope() == SearchController::Scope::file; }, 10));
  EXPECT_TRUE(test::runUntil([&] { return bar.scopeButton(SearchController::Scope::file).get_active(); }, 10));
  Settings::setSheetsPlacement("bottom");
}

}  // namespace
}  // namespace quova
