// The sidebar lends its list to a search's results: their rows and status line while they are shown,
// typing that changes nothing until the field is emptied (which ends the search), a result row chosen
// at the search's request without being activated, and the sheets back when the results go.
#include <gtest/gtest.h>

#include <set>

#include "app/navigation/SidebarController.hpp"
#include "tests/support/UiTest.hpp"

namespace quova {
namespace {

// Three result rows: a header and two hits.
class FakeResults : public SidebarSearchSource {
 public:
  long long rowCount() const override { return rows; }
  std::string statusText() const override { return status; }
  int height(long long row) const override { return row == 0 ? 22 : 24; }
  Gtk::Widget* view(long long row, Gtk::Widget* reuse) override {
    auto* label = dynamic_cast<Gtk::Label*>(reuse);
    if (!label) {
      label = Gtk::make_managed<Gtk::Label>();
      ++made;
    }
    label->set_text(row == 0 ? "SHEET 1" : word + " " + std::to_string(row));
    return label;
  }
  bool selectable(long long row) const override { return row > 0; }
  void activate(long long row, bool keyboard) override { activated.emplace_back(row, keyboard); }

  std::string status = "2 hits";
  long long rows = 3;
  std::string word = "hit";  // the hit rows' text
  int made = 0;              // the row views made
  std::vector<std::pair<long long, bool>> activated;
};

class SidebarResults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { uitest::initGtk(); }
  void SetUp() override {
    sidebar = std::make_unique<SidebarController>();
    sidebar->setRows({SheetRow{0, "A-101", 0, "", "", std::nullopt}, SheetRow{1, "A-102", 0, "", "", std::nullopt}});
    sidebar->onClearSearch = [this] {
      ++cleared;
      sidebar->showSearch(nullptr);
    };
    window = uitest::showWindow(sidebar->view(), 280, 400);
  }
  void TearDown() override {
    window.reset();
    sidebar.reset();
  }
  guint items() { return g_list_model_get_n_items(G_LIST_MODEL(sidebar->list().get_model()->gobj())); }

  std::unique_ptr<SidebarController> sidebar;
  std::unique_ptr<Gtk::Window> window;
  FakeResults results;
  int cleared = 0;
};

TEST_F(SidebarResults, ShowsTheResultsUntilTheFieldIsEmptied) {
  sidebar->filter().set_text("DOOR");
  test::pump(0.05);
  EXPECT_EQ(items(), 0u);  // no sheet's label holds "door"
  sidebar->showSearch(&results);
  test::pump(0.1);
  EXPECT_EQ(items(), 3u);
  EXPECT_TRUE(sidebar->searchStatus().get_visible());
  EXPECT_EQ(std::string(sidebar->searchStatus().get_text()), "2 hits");
  EXPECT_TRUE(sidebar->cell(1) && sidebar->cell(1)->get_height() > 0);
  EXPECT_TRUE(sidebar->selectedSheets().empty());

  // Typing changes nothing while results are shown, nor does the search putting its text in the field.
  int at = 4;
  sidebar->filter().insert_text("S", 1, at);
  test::pump(0.05);
  EXPECT_EQ(items(), 3u);
  sidebar->setFilterText("WINDOW");
  test::pump(0.05);
  EXPECT_EQ(items(), 3u);
  EXPECT_EQ(cleared, 0);

  // A row chosen at the search's request is selected without being activated; rows outside are not.
  sidebar->selectSearchRow(2);
  sidebar->selectSearchRow(7);
  test::pump(0.05);
  EXPECT_TRUE(gtk_selection_model_is_selected(GTK_SELECTION_MODEL(sidebar->list().get_model()->gobj()), 2));
  EXPECT_TRUE(results.activated.empty());

  // A new status line is read again.
  results.status = "3 hits";
  sidebar->refreshSearch();
  EXPECT_EQ(std::string(sidebar->searchStatus().get_text()), "3 hits");

  // Emptying the field ends the search: the sheets are back, the status line gone.
  sidebar->filter().set_text("");
  test::pump(0.1);
  EXPECT_EQ(cleared, 1);
  EXPECT_FALSE(sidebar->searchShown());
  EXPECT_FALSE(sidebar->searchStatus().get_visible());
  EXPECT_EQ(items(), 2u);
  ASSERT_TRUE(sidebar->cellText(0));
  EXPECT_EQ(sidebar->cellText(0)->first, "A-101");
}

TEST_F(SidebarResults, ClearSearchAsksToEndOnlyWhileResultsAreShown) {
  sidebar->clearSearch();
  EXPECT_EQ(cleared, 0);
  sidebar->showSearch(&results);
  sidebar->filter().set_text("DOOR");
  sidebar->clearSearch();
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(std::string(sidebar->filter().get_text()), "");
  EXPECT_FALSE(sidebar->searchShown());
}

// The text of a result row's view, which its cell holds in its last part.
std::string shownIn(SidebarController& sidebar, long long row) {
  auto* cell = sidebar.cell(row);
  auto* slot = cell ? cell->get_last_child() : nullptr;
  auto* label = slot ? dynamic_cast<Gtk::Label*>(slot->get_first_child()) : nullptr;
  return label ? std::string(label->get_text()) : "(none)";
}

TEST_F(SidebarResults, RowsMadeAgainForASecondSearchShowItsResultsInTheSameCells) {
  sidebar->showSearch(&results);
  test::pump(0.1);
  ASSERT_EQ(items(), 3u);
  std::set<Gtk::Widget*> cells;
  for (long long r = 0; r < 3; ++r) cells.insert(sidebar->cell(r));
  ASSERT_EQ(cells.size(), 3u);
  ASSERT_FALSE(cells.count(nullptr));
  EXPECT_EQ(results.made, 3);
  EXPECT_EQ(shownIn(*sidebar, 2), "hit 2");

  // The next search: the pane shows its results again, without rows while it runs, then with four.
  sidebar->showSearch(&results);
  results.rows = 0;
  sidebar->refreshSearch();
  test::pump(0.05);
  EXPECT_EQ(items(), 0u);
  results.rows = 4;
  results.word = "door";
  sidebar->refreshSearch();
  test::pump(0.1);
  ASSERT_EQ(items(), 4u);
  const std::vector<std::string> want{"SHEET 1", "door 1", "door 2", "door 3"};
  std::set<Gtk::Widget*> again;
  for (long long r = 0; r < 4; ++r) {
    EXPECT_EQ(shownIn(*sidebar, r), want[static_cast<std::size_t>(r)]) << "row " << r;
    again.insert(sidebar->cell(r));
  }
  std::size_t kept = 0;
  for (auto* c : cells) kept += again.count(c);
  EXPECT_EQ(kept, 3u) << "the rows of the first search's cells are shown in them again";
  EXPECT_EQ(results.made, 4) << "only the fourth row's view is new";

  // The sheets come back in those cells too.
  sidebar->showSearch(nullptr);
  test::pump(0.1);
  ASSERT_EQ(items(), 2u);
  ASSERT_TRUE(sidebar->cellText(1));
  EXPECT_EQ(sidebar->cellText(1)->first, "A-102");
  EXPECT_TRUE(sidebar->cell(1)->get_height() > 0);
}

}  // namespace
}  // namespace quova
