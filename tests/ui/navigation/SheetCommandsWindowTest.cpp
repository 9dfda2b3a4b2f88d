// The sheet commands in a real document window with the engine: sheets chosen with Ctrl+click in the
// sheets list, moved up and turned through the Sheets menu's commands, one deleted through its question,
// two extracted into a file chosen in the save panel and a PDF inserted through the open panel; the saved
// drawing and the extracted file are read back by poppler and checked by qpdf.
#include <gtest/gtest.h>
#include <glib.h>
#include <poppler.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "core/shell/Commands.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/UiTest.hpp"
#include "tests/ui/navigation/SheetsWindow.hpp"

namespace quova::test {
namespace {

class SheetCommandsWindow : public SheetsWindow {
 protected:
  void SetUp() override {
    openSheets(5, "five.pdf", [&] { return doc->sidebar().shown().size() == 5 && doc->sidebar().cell(4); });
  }
  // Runs a menu command on the window, as choosing its item does.
  void choose(const Command& command) {
    WindowCommands window(*doc);
    CommandContext context{nullptr, &window, std::nullopt};
    command.perform(context);
  }
  long long pagesMessages() const { return std::count(types.begin(), types.end(), "pages"); }
  // Chooses these sheets in the list with the pointer: a click on the first, Ctrl+click on the others.
  void chooseSheets(std::vector<long long> sheets) {
    auto& input = uitest::XInput::get();
    auto& sidebar = doc->sidebar();
    int doubleClickTime = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClickTime, nullptr);
    // No click makes a double click with one before it.
    pump(doubleClickTime / 1000.0 + 0.1);
    input.clickCentre(*sidebar.cell(sheets.front()));
    ASSERT_TRUE(runUntil([&] { return doc->pageIndex() == sheets.front() && sidebar.selectedSheets() == std::vector<long long>{sheets.front()}; }, 20))
        << doc->pageIndex() << " " << Json(sidebar.selectedSheets()).dump();
    for (std::size_t k = 1; k < sheets.size(); ++k) {
      pump(doubleClickTime / 1000.0 + 0.1);
      input.clickCentre(*sidebar.cell(sheets[k]), GDK_KEY_Control_L);
    }
    ASSERT_TRUE(runUntil([&] { return sidebar.selectedSheets() == sheets; }, 10)) << Json(sidebar.selectedSheets()).dump();
  }
  // A shown sheet's picture, for checking by eye (a busy display may refuse a capture now and then).
  static void capture(Gtk::Widget& widget, const std::string& name) {
    const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
    std::filesystem::create_directories(captures);
    WidgetCapture::savePng(widget, captures / name);
  }
};

// The sheet number each page of a PDF shows, and whether it stands upright as poppler shows it (turned a
// quarter, a landscape sheet does; every fifth generated sheet does unturned).
std::vector<std::pair<std::string, bool>> sheetsIn(const std::filesystem::path& file) {
  std::vector<std::pair<std::string, bool>> out;
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  GObjectPtr<PopplerDocument> pdf(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  if (!pdf) return out;
  for (int i = 0; i < poppler_document_get_n_pages(pdf.get()); ++i) {
    GObjectPtr<PopplerPage> page(poppler_document_get_page(pdf.get(), i));
    GCharPtr text(poppler_page_get_text(page.get()));
    std::string number;
    for (int n = 101; n <= 110; ++n)
      if (text && std::string(text.get()).find("A-" + std::to_string(n)) != std::string::npos) number = "A-" + std::to_string(n);
    double w = 0, h = 0;
    poppler_page_get_size(page.get(), &w, &h);
    out.emplace_back(number, w < h);
  }
  return out;
}

bool qpdfChecks(const std::filesystem::path& file) {
  const std::string command = "qpdf --check '" + file.string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The button of a shown sheet that reads `label`.
Gtk::Button* buttonLabelled(Gtk::Widget& root, const std::string& label) {
  if (auto* b = dynamic_cast<Gtk::Button*>(&root); b && std::string(b->get_label()) == label) return b;
  for (Gtk::Widget* c = root.get_first_child(); c; c = c->get_next_sibling())
    if (auto* found = buttonLabelled(*c, label)) return found;
  return nullptr;
}

// Clicks the button that reads `label` on the sheet `window` shows, once it is on screen, and again while
// the sheet stays: a loaded machine can lose the first click on a question just shown. Whether the
// sheet ended.
bool answerSheet(uitest::XInput& input, Gtk::Window& window, const std::string& label) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0 && !Sheet::shownBy(window)) return true;
    Gtk::Button* button = nullptr;
    if (!runUntil([&] {
          auto* sheet = Sheet::shownBy(window);
          button = sheet ? buttonLabelled(*sheet, label) : nullptr;
          return button && button->get_mapped();
        }, 10))
      return !Sheet::shownBy(window);
    input.clickCentre(*button);
    if (runUntil([&] { return !Sheet::shownBy(window); }, 5)) return true;
  }
  return !Sheet::shownBy(window);
}

template <typename W>
W* firstOf(Gtk::Widget& root) {
  if (auto* w = dynamic_cast<W*>(&root)) return w;
  for (Gtk::Widget* c = root.get_first_child(); c; c = c->get_next_sibling())
    if (auto* found = firstOf<W>(*c)) return found;
  return nullptr;
}

GtkFileChooser* shownPanel() {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

TEST_F(SheetCommandsWindow, MovesTurnsDeletesExtractsAndInsertsSheetsAndSavesASoundFile) {
  auto& input = uitest::XInput::get();
  ASSERT_TRUE(input.available()) << "the X server's test extension is needed";
  auto& sidebar = doc->sidebar();

  // Sheets 2 and 4, chosen with a click and a Ctrl+click.
  chooseSheets({1, 3});

  // Sheets ▸ Move Sheet Up: both go up one place among the others and stay chosen.
  choose(Commands::moveSheetsUp);
  ASSERT_TRUE(runUntil([&] { return pagesMessages() == 1 && sidebar.selectedSheets() == std::vector<long long>{0, 1}; }, 20))
      << pagesMessages() << " pages messages; selected " << Json(sidebar.selectedSheets()).dump();
  // Sheets ▸ Rotate Right turns them.
  choose(Commands::rotateSheetsRight);
  ASSERT_TRUE(runUntil([&] { return pagesMessages() == 2; }, 20));
  EXPECT_TRUE(doc->isDirty());

  // Delete Sheet… on the current sheet alone, answered Delete.
  chooseSheets({4});
  ASSERT_EQ(doc->pageIndex(), 4);
  choose(Commands::deleteSheets);
  Gtk::Window* question = nullptr;
  ASSERT_TRUE(runUntil([&] { return (question = Sheet::shownBy(doc->window())) != nullptr; }, 10)) << "the question";
  auto* remove = buttonLabelled(*question, "Delete");
  ASSERT_NE(remove, nullptr);
  pump(0.3);
  capture(*question, "sheets-delete-question.png");
  ASSERT_TRUE(answerSheet(input, doc->window(), "Delete")) << "Delete ends the question";
  ASSERT_TRUE(runUntil([&] { return pagesMessages() == 3 && doc->pageCount() == 4; }, 30));

  // Extract the first two sheets into a file chosen in the save panel.
  chooseSheets({0, 1});
  choose(Commands::extractSheets);
  GtkFileChooser* panel = nullptr;
  ASSERT_TRUE(runUntil([&] { return (panel = shownPanel()) != nullptr; }, 10)) << "the save panel";
  EXPECT_STREQ(gtk_file_chooser_get_current_name(panel), "five 2 sheets.pdf");
  pump(0.5);
  capture(*Glib::wrap(GTK_WIDGET(panel)), "sheets-extract-panel.png");
  const auto extracted = dir / "two.pdf";
  gtk_file_chooser_set_current_name(panel, extracted.c_str());
  pump(0.3);
  gtk_dialog_response(GTK_DIALOG(panel), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(runUntil([&] { return std::count(types.begin(), types.end(), "exported") == 1; }, 30));

  // Insert a PDF after the last chosen sheet through the open panel.
  const auto other = dir / "other.pdf";
  ASSERT_TRUE(test::makeSheets(other, 7));
  chooseSheets({3});
  choose(Commands::insertPages);
  ASSERT_TRUE(runUntil([&] { return (panel = shownPanel()) != nullptr; }, 10)) << "the open panel";
  ASSERT_TRUE(test::chooseInDialog(panel, other));
  gtk_dialog_response(GTK_DIALOG(panel), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(runUntil([&] { return pagesMessages() == 4 && doc->pageCount() == 11; }, 60));
  // Edit ▸ Undo takes the inserted sheets out again in one step, Redo puts them back.
  choose(Commands::undo);
  ASSERT_TRUE(runUntil([&] { return pagesMessages() == 5 && doc->pageCount() == 4 && sidebar.shown().size() == 4; }, 60));
  choose(Commands::redo);
  ASSERT_TRUE(runUntil([&] { return pagesMessages() == 6 && doc->pageCount() == 11 && sidebar.shown().size() == 11; }, 60));

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(runUntil([&] { return std::count(types.begin(), types.end(), "saved") == 1 && !doc->isDirty(); }, 60));
  // Moved up; the first two turned upright; A-105 deleted; then the
  // seven sheets of the other file after the last (its A-105 upright of its own).
  std::vector<std::pair<std::string, bool>> expected{{"A-102", true}, {"A-104", true}, {"A-101", false}, {"A-103", false}};
  for (int n = 101; n <= 107; ++n) expected.emplace_back("A-" + std::to_string(n), n == 105);
  EXPECT_EQ(sheetsIn(drawing), expected);
  EXPECT_TRUE(qpdfChecks(drawing));
  EXPECT_EQ(sheetsIn(extracted), (std::vector<std::pair<std::string, bool>>{{"A-102", true}, {"A-104", true}}));
  EXPECT_TRUE(qpdfChecks(extracted));
}

TEST_F(SheetCommandsWindow, MoveToAsksWhereStartingWhereTheSheetsAreAndMovesThemThere) {
  auto& input = uitest::XInput::get();
  ASSERT_TRUE(input.available());
  chooseSheets({1, 2});
  choose(Commands::moveSheetsTo);
  Gtk::Window* question = nullptr;
  ASSERT_TRUE(runUntil([&] { return (question = Sheet::shownBy(doc->window())) != nullptr; }, 10)) << "the question";
  auto* places = firstOf<Gtk::DropDown>(*question);
  ASSERT_NE(places, nullptr);
  std::vector<std::string> items;
  auto list = std::dynamic_pointer_cast<Gtk::StringList>(places->get_model());
  ASSERT_TRUE(list);
  for (guint i = 0; i < list->get_n_items(); ++i) items.push_back(list->get_string(i));
  EXPECT_EQ(items, (std::vector<std::string>{"Before 1 \u00B7 Sheet 1", "Before 4 \u00B7 Sheet 4", "Before 5 \u00B7 Sheet 5",
                                             "At the End"}));
  EXPECT_EQ(places->get_selected(), 1u) << "the place that leaves the sheets where they are";
  pump(0.3);
  capture(*question, "sheets-move-to-question.png");

  // Cancel moves nothing.
  ASSERT_TRUE(answerSheet(input, doc->window(), "Cancel")) << "Cancel ends the question";
  pump(0.3);
  EXPECT_EQ(pagesMessages(), 0);

  choose(Commands::moveSheetsTo);
  ASSERT_TRUE(runUntil([&] { return (question = Sheet::shownBy(doc->window())) != nullptr; }, 10));
  firstOf<Gtk::DropDown>(*question)->set_selected(3);
  pump(0.2);
  ASSERT_TRUE(answerSheet(input, doc->window(), "Move")) << "Move ends the question";
  ASSERT_TRUE(runUntil([&] { return pagesMessages() == 1 && doc->sidebar().selectedSheets() == std::vector<long long>{3, 4}; }, 20))
      << Json(doc->sidebar().selectedSheets()).dump();
  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(runUntil([&] { return std::count(types.begin(), types.end(), "saved") == 1 && !doc->isDirty(); }, 60));
  std::vector<std::string> order;
  for (const auto& [number, upright] : sheetsIn(drawing)) order.push_back(number);
  EXPECT_EQ(order, (std::vector<std::string>{"A-101", "A-104", "A-105", "A-102", "A-103"}));
  EXPECT_TRUE(qpdfChecks(drawing));
}

}  // namespace
}  // namespace quova::test
