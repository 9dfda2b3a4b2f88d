// The markups exchange in the window's menu bar: Markups ends with Export Markups… and Import Markups…,
// both enabled for a drawing with markups and a ready engine, and Tools ▸ Manage Tool Chest…, right
// after the Tool Chest submenu, opens the Tool Chest window on the drawing.
#include <gtest/gtest.h>

#include "app/chest/ToolChestWindow.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class MenuExchange : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    delegate->buildMenu();
    fs::path file = folder.path() / "Plans.pdf";
    const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-dxf-drawing.mjs' '" +
                             file.string() + "' 1 3 >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    doc = delegate->newDoc();
    delegate->openIn(*doc, file);
    ASSERT_TRUE(test::runUntil([&] { return doc->isReady() && doc->markups().size() == 3; }, 60));
    doc->window().present();
    ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc; }, 10));
  }
  void TearDown() override {
    if (auto* chest = ToolChestWindow::open()) chest->close();
    doc.reset();
    test::ShellTest::TearDown();
  }

  test::TempFolder folder{"quova-menuexchange"};
  std::shared_ptr<Doc> doc;
};

TEST_F(MenuExchange, MarkupsOffersTheExchangeAndToolsOpensTheChest) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  delegate->menus().refresh();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  GtkWidget* markups = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "Markups");
  ASSERT_NE(markups, nullptr);
  for (const char* title : {"Export Markups\u2026", "Import Markups\u2026"}) {
    GtkWidget* item = test::menuItem(markups, title);
    ASSERT_NE(item, nullptr) << title;
    EXPECT_TRUE(test::runUntil([&] { return gtk_widget_get_sensitive(item); }, 5)) << title;
    // The menu scrolls to the item with the keyboard focus: the last one shows at the bottom.
    gtk_widget_grab_focus(item);
  }
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.8);
    if (auto texture = WidgetCapture::texture(*Glib::wrap(markups)))
      texture->save_to_png((fs::path(captures) / "markups-menu.png").string());
  }
  gtk_popover_popdown(GTK_POPOVER(markups));
  test::runUntil([&] { return !gtk_widget_get_mapped(markups); }, 5);
  test::pump(0.5);

  GtkWidget* tools = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "Tools");
  ASSERT_NE(tools, nullptr);
  // The Tool Chest submenu holds an item of the same title; the one of the Tools menu itself shows.
  GtkWidget* manage = nullptr;
  ASSERT_TRUE(test::runUntil([&] {
    test::eachMenuItem(tools, [&](GtkWidget* w, const std::string& title) {
      if (title == "Manage Tool Chest\u2026" && gtk_widget_get_mapped(w)) manage = w;
    });
    return manage != nullptr;
  }, 5));
  // A long menu scrolls: the item with the keyboard focus is scrolled into view.
  gtk_widget_grab_focus(manage);
  test::pump(0.8);
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    if (auto texture = WidgetCapture::texture(*Glib::wrap(tools)))
      texture->save_to_png((fs::path(captures) / "tools-menu-manage.png").string());
  }
  ASSERT_TRUE(test::runUntil([&] { return gtk_widget_get_mapped(manage) && gtk_widget_get_sensitive(manage); }, 5));
  test::clickWidget(input, *Glib::wrap(manage));
  EXPECT_TRUE(test::runUntil([] { return ToolChestWindow::open() != nullptr; }, 10)) << "the Tool Chest window opens";
}

}  // namespace
