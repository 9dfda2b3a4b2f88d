// File ▸ Reduce File Size… in a real document window, chosen with the X server's pointer: disabled in
// a window without a file, and on a drawing it shows the Reduce File Size dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/doctools/ReduceSheet.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class DocToolsMenuWindow : public test::ShellTest {
 protected:
  // A failed ASSERT leaves the test body early, so a sheet still on screen is closed here, and the
  // pump lets pending events run before the base fixture tears down.
  void TearDown() override {
    if (auto* shown = PageToolSheet::current()) shown->close();
    test::pump(0.1);
    test::ShellTest::TearDown();
  }
  test::TempFolder folder{"quova-doctools-menu"};
};

TEST_F(DocToolsMenuWindow, ReduceFileSizeIsDisabledWithoutAFileAndShowsItsDialogOnADrawing) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  // One window serves both halves: it is checked while empty, then the drawing is opened into it.
  auto empty = delegate->newDoc();
  empty->window().present();
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == empty && empty->isReady(); }, 30));
  delegate->menus().refresh();
  EXPECT_FALSE(delegate->menus().bar()->enabled("reduceFileSize")) << "a window without a file";

  const fs::path drawing = folder.path() / "Plans.pdf";
  // Works on a copy, so the fixture in the source tree stays as it is.
  fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "tests/fixtures/pdfa-mixed.pdf", drawing);
  delegate->openIn(*empty, drawing);
  // The window was already ready while empty, so the page count is what tells that the drawing has
  // arrived.
  ASSERT_TRUE(test::runUntil([&] { return empty->pageCount() == 1 && empty->isReady(); }, 60));
  ASSERT_TRUE(test::runUntil([&] { return empty->window().is_active(); }, 10));
  // Refreshes on each try, since a single refresh could come before the item can be enabled.
  ASSERT_TRUE(test::runUntil([&] {
    delegate->menus().refresh();
    return delegate->menus().bar()->enabled("reduceFileSize");
  }, 20));
  GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(empty->window().gobj()), "File");
  ASSERT_NE(menu, nullptr);
  GtkWidget* item = test::menuItem(menu, "Reduce File Size\u2026");
  ASSERT_NE(item, nullptr);
  test::clickWidget(input, *Glib::wrap(item));
  // The cast gives null both for no sheet and for a sheet of another kind, so the wait ends only
  // on a ReduceSheet.
  ASSERT_TRUE(test::runUntil([&] { return dynamic_cast<ReduceSheet*>(PageToolSheet::current()) != nullptr; }, 10));
  auto* sheet = dynamic_cast<ReduceSheet*>(PageToolSheet::current());
  EXPECT_EQ(sheet->document(), empty);
  // Only the start is compared; whatever follows "Before " is left open.
  EXPECT_TRUE(std::string(sheet->result().get_text()).starts_with("Before ")) << sheet->result().get_text();
}

}  // namespace
