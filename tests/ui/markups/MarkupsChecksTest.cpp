// The Markups List's developer checks on a real document window: the reload bench reports every step
// and leaves the list arranged as it found it; the totals bench asks for the whole list and the
// measured groups at once and restores the sort; the loading audit leaves the loading footer and
// reports what assistive technologies are told of it.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "app/document/Doc.hpp"
#include "app/markups/ListFilterMenu.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "core/markups/ListTexts.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/markups/MarkupsWindow.hpp"

using namespace quova;

namespace {

class MarkupsChecksTest : public test::MarkupsWindow {
 protected:
  MarkupsChecksTest() : MarkupsWindow("quova-list-checks") {}
};

}  // namespace

TEST_F(MarkupsChecksTest, ReloadBenchTimesEveryStepAndLeavesTheArrangementAsItWas) {
  auto& list = doc->list();
  list.setSortForCheck("author", false);
  const auto before = list.model().snapshot();

  const Json report = list.benchReloads(doc->mirror().markups());

  std::set<std::string> keys;
  for (const auto& [key, value] : report.items()) {
    keys.insert(key);
    EXPECT_TRUE(value.is_number() && value.get<double>() >= 0) << key << " " << value;
  }
  EXPECT_EQ(keys, (std::set<std::string>{"rows", "bySubjectMs", "groups", "sameInputMs", "filterMs",
                                         "clearFilterMs", "bySheetMs", "inOrderMs"}));
  EXPECT_EQ(report["rows"], 40);
  EXPECT_EQ(report["groups"], 5);  // Door, Window, Wall Type, Room 9, Room 10
  EXPECT_EQ(list.model().sortKey(), "author");
  EXPECT_FALSE(list.model().showGroups());
  EXPECT_EQ(list.model().filterText(), "");
  EXPECT_EQ(list.model().snapshot(), before);
  EXPECT_EQ(list.tableRows(), list.rowCount());
  EXPECT_EQ(list.rowsAgainstRebuild(doc->mirror().markups()), std::vector<std::string>{});
}

TEST_F(MarkupsChecksTest, TotalsBenchAsksForTheListAndItsMeasuredGroupsThenRestoresTheSort) {
  auto& list = doc->list();
  doc->call(
      "window.quova.applyEdits([{ op: 'put', markup: { id: 'len-1', type: 'measureLength', page: 0, subject: 'Door',"
      " geometry: { points: [[0, 0], [144, 0]] } } }])");
  ASSERT_TRUE(test::runUntil([&] { return list.model().all().size() == 41; }, 20));
  list.setSortForCheck("order", false);
  std::optional<Json> report;
  list.benchTotals([&](Json r) { report = std::move(r); });
  EXPECT_EQ(list.model().sortKey(), "subject");  // grouped while the bench waits
  ASSERT_TRUE(test::runUntil([&] { return report.has_value(); }, 20));

  EXPECT_EQ((*report)["ids"], 2);  // the whole list's measurement, then the Door group's
  EXPECT_EQ((*report)["groups"], 1);
  EXPECT_TRUE((*report)["ms"].is_number());
  EXPECT_EQ(list.model().sortKey(), "order");
  EXPECT_FALSE(list.model().showGroups());
}

TEST_F(MarkupsChecksTest, LoadingAuditLeavesTheLoadingFooterAndReportsIt) {
  auto& list = doc->list();
  testing::internal::CaptureStderr();
  list.auditLoading();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(list.footerShown());
  const std::string counts = ListTexts::groupedNumber(3000) + " of " + ListTexts::groupedNumber(12000);
  EXPECT_EQ(list.footerText(), "Loading markups\u2026 " + counts);
  EXPECT_NE(err.find("[dialog-ax] markupsloading footer label \"Loading markups\" value \"" + counts +
                     "\" text \"Loading markups\u2026 " + counts + "\"\n"),
            std::string::npos)
      << err;
}

// The capture aid's menus: each opens under its button, writes its picture and closes; the Views
// submenu borrows the actions button for the moment only, and the Filter menu is pictured with
// Measurements Only ticked.
TEST_F(MarkupsChecksTest, MenuCaptureWritesTheMenusPictureAndClosesItAgain) {
  auto& list = doc->list();
  const auto actionsMenu = list.actions().get_menu_model();
  for (const bool views : {true, false}) {
    const auto path = dir / (views ? "viewsmenu.png" : "filtermenu.png");
    Gtk::MenuButton& button = views ? list.actions() : list.filterMenu().button();
    bool done = false;
    testing::internal::CaptureStderr();
    list.showMenuForCapture(views, path.string(), [&] { done = true; });
    EXPECT_TRUE(test::runUntil([&] { return button.get_popover() && button.get_popover()->get_visible(); }, 10))
        << views;
    ASSERT_TRUE(test::runUntil([&] { return done; }, 20)) << views;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[screenshot] " + path.string() + " "), std::string::npos) << err;
    EXPECT_GT(std::filesystem::file_size(path), 0u) << views;
    EXPECT_TRUE(test::runUntil([&] { return !button.get_popover()->get_visible(); }, 10)) << views;
    EXPECT_EQ(list.actions().get_menu_model(), actionsMenu) << "the actions menu is the button's again";
    if (views) std::filesystem::copy_file(path, captures() / "markups-viewsmenu.png",
                                          std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_EQ(json::boolean(list.appliedView(), "measurementsOnly"), true);
}
