// Menu commands that ask before they act on the focused document, and the Sheets menu's commands, which
// act as the sheets list's context menu does.
#include <gtest/gtest.h>

#include "app/shell/MainMenuBuilder.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;

namespace {

// Drives menu actions by name through the application and checks what reaches the engine of the
// focused document. One test answers the sheet prompt with a series of typed texts and compares
// the engine's recorded goTo calls with the expected list. The other turns and moves sheets, then
// reads the result from the window's copy of the model. Both first wait until the document is
// loaded and focused, since the actions go to the focused one, and both poll because the results
// arrive asynchronously.
class MenuCommands : public test::ShellTest {
 protected:
  Json recordedCalls(Doc& doc) { return test::recordedCalls(doc); }

  // Keeps the arguments of the goTo calls in recorded order, so a test can compare the sequence as
  // well as the values.
  std::vector<Json> goToCalls(Doc& doc) {
    std::vector<Json> out;
    for (const auto& c : recordedCalls(doc))
      if (c.value("name", "") == "goTo") out.push_back(c["args"]);
    return out;
  }
};

// Hidden windows are among the toplevels too, so only a visible dialog whose main text matches
// exactly counts; null means none is showing.
Gtk::MessageDialog* openDialog(const std::string& text) {
  for (auto* w : Gtk::Window::list_toplevels())
    if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w);
        d && d->get_visible() && std::string(d->property_text().get_value()) == text)
      return d;
  return nullptr;
}

// Depth-first search that returns the first entry at or below the root, or null when there is
// none.
GtkWidget* findEntry(GtkWidget* root) {
  if (GTK_IS_ENTRY(root)) return root;
  for (GtkWidget* c = gtk_widget_get_first_child(root); c; c = gtk_widget_get_next_sibling(c))
    if (GtkWidget* found = findEntry(c)) return found;
  return nullptr;
}

TEST_F(MenuCommands, GoToSheetTakesASheetNumberOrALabel) {
  delegate->buildMenu();
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, test::kFixtures / "outline.pdf");
  ASSERT_TRUE(loaded(*doc));
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2; }, 20));
  // Gives the two sheets known labels for the cases below to match.
  doc->mirror().takeModel(Json::parse(R"({"pages": [{"label": "S-201"}, {"label": "S-202"}]})"));
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc; }, 10));
  size_t before = goToCalls(*doc).size();

  struct Case {
    std::string typed;
    std::optional<int> sheet;  // none: a beep and no navigation
  };
  // Sheet numbers are typed from 1 and expected from 0, so "2" gives 1. Labels match despite case
  // and surrounding spaces; "0", "3" and "-2" lie outside the two sheets.
  std::vector<Case> cases{{"2", 1},   {"0", {}},    {" s-201 ", 0}, {"3", {}},
                          {"-2", {}}, {"S-202", 1}, {"+1", 0},      {"A-101", {}}};
  std::vector<Json> wanted;
  for (const auto& c : cases) {
    app->activate_action("goToSheet");
    Gtk::MessageDialog* dialog = nullptr;
    ASSERT_TRUE(test::runUntil([&] { return (dialog = openDialog("Go to Sheet")) != nullptr; }, 5)) << c.typed;
    EXPECT_EQ(std::string(dialog->property_secondary_text().get_value()), "Sheet number (1\u20132) or label:");
    GtkWidget* entry = findEntry(GTK_WIDGET(dialog->gobj()));
    ASSERT_NE(entry, nullptr);
    gtk_editable_set_text(GTK_EDITABLE(entry), c.typed.c_str());
    dialog->response(Gtk::ResponseType::OK);
    // The old dialog must be gone first, or the next round's search could find it again.
    ASSERT_TRUE(test::runUntil([&] { return openDialog("Go to Sheet") == nullptr; }, 5));
    if (c.sheet) wanted.push_back(Json::array({*c.sheet}));
  }
  // Cancel goes nowhere.
  app->activate_action("goToSheet");
  Gtk::MessageDialog* dialog = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (dialog = openDialog("Go to Sheet")) != nullptr; }, 5));
  gtk_editable_set_text(GTK_EDITABLE(findEntry(GTK_WIDGET(dialog->gobj()))), "1");
  dialog->response(Gtk::ResponseType::CANCEL);

  std::vector<Json> calls;
  test::runUntil(
      [&] {
        calls = goToCalls(*doc);
        return calls.size() >= before + wanted.size();
      },
      10);
  // Leaves time for a surplus call to arrive, which the comparison would then show.
  test::pump(0.2);
  calls = goToCalls(*doc);
  // Skips the calls recorded before the first prompt; the min keeps the start within the list.
  EXPECT_EQ(std::vector<Json>(calls.begin() + static_cast<long>(std::min(before, calls.size())), calls.end()), wanted);
}

// Rotate Right and Left turn the current sheet, Move Sheet Down and Up move it, in the engine; Move Up is
// disabled on the first sheet and Move Down on the last.
TEST_F(MenuCommands, TheSheetsMenuTurnsAndMovesTheSheet) {
  delegate->buildMenu();
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, test::kFixtures / "outline.pdf");
  ASSERT_TRUE(loaded(*doc));
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2 && doc->isReady(); }, 20));
  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc; }, 10));
  auto* bar = delegate->menus().bar();
  // The sheets' turns as the window's copy of the engine's model has them.
  auto rotations = [&] {
    Json out = Json::array();
    for (const auto& page : doc->pages()) out.push_back(json::integer(page, "rotate").value_or(0));
    return out;
  };
  ASSERT_TRUE(test::runUntil([&] { return rotations() == Json::array({0, 0}); }, 10)) << rotations();
  delegate->menus().refresh();
  ASSERT_TRUE(bar->enabled("rotateSheetsRight"));

  app->activate_action("rotateSheetsRight");
  ASSERT_TRUE(test::runUntil([&] { return rotations() == Json::array({90, 0}); }, 10)) << rotations();
  // Two left turns from 90 pass through 0 and end at 270, not -90.
  app->activate_action("rotateSheetsLeft");
  app->activate_action("rotateSheetsLeft");
  ASSERT_TRUE(test::runUntil([&] { return rotations() == Json::array({270, 0}); }, 10)) << rotations();

  delegate->menus().refresh();
  EXPECT_FALSE(bar->enabled("moveSheetsUp")) << "the first sheet";
  ASSERT_TRUE(bar->enabled("moveSheetsDown"));
  app->activate_action("moveSheetsDown");
  // The 270 turn marks the first sheet, so finding it in second place proves the move.
  ASSERT_TRUE(test::runUntil([&] { return rotations() == Json::array({0, 270}); }, 10)) << rotations();
  ASSERT_TRUE(test::runUntil([&] {
    delegate->menus().refresh();
    return bar->enabled("moveSheetsUp") && !bar->enabled("moveSheetsDown");
  }, 10)) << "the moved sheet stays selected, now the last";
}

}  // namespace
