// Changing a whole set from File ▸ Set in a real document window with its engine, worked with the X
// server's pointer: Set Status for Selection… with nothing selected in the Markups List says to select
// markups first and runs nothing; with rows selected it asks with the inspector's statuses, "Accepted"
// chosen, and Set Status saves the status into the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands/WindowCommands.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/sets/SetChangeActions.hpp"
#include "core/sets/SetOps.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/ui/sets/SetMenuFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class SetChangeWindow : public test::SetMenuTest {
 protected:
  SetChangeWindow() : SetMenuTest("quova-setchange") {}

  void TearDown() override {
    if (auto* q = SetChangeActions::statusQuestion()) q->response(1);
    test::closeDialogs();
    test::ShellTest::TearDown();
  }
};

}  // namespace

TEST_F(SetChangeWindow, SetStatusForSelectionAsksForASelectionFirstThenSetsTheChosenStatus) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  const fs::path set = folder.path() / "Tower";
  auto doc = openSet();
  ASSERT_TRUE(doc);
  ASSERT_TRUE(test::runUntil([&] { return doc->markups().size() == 2; }, 60));
  delegate->menus().refresh();
  ASSERT_TRUE(delegate->menus().bar()->enabled("setStatusForSelection"));

  choose(input, *doc, "Set Status for Selection\u2026");
  Gtk::MessageDialog* alert = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (alert = test::oneDialog()) != nullptr; }, 10)) << "no alert";
  EXPECT_EQ(test::title(alert), "Select markups first");
  EXPECT_EQ(test::detail(alert),
            "Select the markups in the Markups List. Choose Whole Set in its \u22EF menu to list every file's markups, "
            "then select across files (filter, or click a group's count).");
  EXPECT_EQ(SetChangeActions::statusQuestion(), nullptr) << "nothing is asked without a selection";
  capture(*alert, "set-status-no-selection.png");
  test::closeDialogs();

  // Both markups of the shown file selected in the list: the question, then the status saved.
  ASSERT_TRUE(test::runUntil([&] { return doc->list().rowCount() >= 2; }, 10));
  doc->list().selectionModel()->select_all();
  ASSERT_EQ(doc->list().selectionByFile().size(), 1u);
  choose(input, *doc, "Set Status for Selection\u2026");
  Gtk::MessageDialog* question = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (question = SetChangeActions::statusQuestion()) && question->get_visible(); }, 10));
  EXPECT_EQ(test::title(question), "Set the status of 2 markups in 1 file?");
  Gtk::DropDown* choice = SetChangeActions::statusChoice();
  ASSERT_NE(choice, nullptr);
  auto shown = std::dynamic_pointer_cast<Gtk::StringObject>(choice->get_selected_item());
  ASSERT_TRUE(shown);
  EXPECT_EQ(std::string(shown->get_string()), "Accepted");
  capture(*question, "set-status-question.png");
  const auto before = fs::last_write_time(set / "A-101.pdf");
  question->response(0);
  ASSERT_TRUE(test::runUntil([&] {
    for (auto* d : test::dialogs())
      if (test::title(d) == "Status set") return true;
    return false;
  }, 60)) << "no report";
  for (auto* d : test::dialogs())
    if (test::title(d) == "Status set") {
      EXPECT_TRUE(test::detail(d).starts_with("Accepted on 2 markups in 1 file, each saved."));
    }
  EXPECT_NE(fs::last_write_time(set / "A-101.pdf"), before) << "the file was saved";
  ASSERT_TRUE(test::runUntil([&] {
    std::size_t accepted = 0;
    for (const Json& m : doc->markups()) accepted += json::str(m, "status") == "Accepted";
    return accepted == 2;
  }, 30)) << "the window reads the file back with the status";
}
