// The sheet commands in the application with its menu bar and keys: the sheets chosen with Ctrl+click
// in the sheets list, Sheets ▸ Move Sheets Up chosen in the window's menu bar, and Ctrl+R.
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/foundation/WidgetCapture.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

namespace quova::test {
namespace {

class SheetMenuKeys : public ShellTest {
 protected:
  void TearDown() override {
    ShellTest::TearDown();
    Settings::setSheetsPlacement("bottom");
    std::filesystem::remove_all(dir);
  }
  // A click on a widget, with Ctrl held when asked.
  void click(Gtk::Widget& widget, bool ctrl = false) {
    const auto& x = XTest::get();
    if (ctrl) x.key(GDK_KEY_Control_L, true);
    x.flush();
    clickWidget(pointer, widget);
    if (ctrl) x.key(GDK_KEY_Control_L, false);
    x.flush();
  }
  std::filesystem::path dir;
  Input pointer;
};

TEST_F(SheetMenuKeys, TheSheetsMenuMovesTheSheetsChosenWithCtrlClickAndCtrlRTurnsThem) {
  ASSERT_TRUE(pointer.usable()) << "the X server's test extension is needed";
  dir = std::filesystem::path(g_get_tmp_dir()) / ("quova-sheet-keys-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto drawing = dir / "five.pdf";
  ASSERT_TRUE(makeSheets(drawing, 5));
  Settings::setSheetsPlacement("left");
  Settings::setSidebarVisible(true);
  start({drawing.string()});
  delegate->launch();
  ASSERT_EQ(delegate->docs().size(), 1u);
  auto doc = delegate->docs()[0];
  std::vector<std::string> types;
  auto watch = doc->messages().watch([&](const std::string& type) { types.push_back(type); });
  auto pages = [&] { return std::count(types.begin(), types.end(), "pages"); };
  auto& sidebar = doc->sidebar();
  ASSERT_TRUE(runUntil([&] { return sidebar.shown().size() == 5 && sidebar.cell(3); }, 60));
  doc->window().present();
  ASSERT_TRUE(runUntil([&] { return doc->window().is_active(); }, 10));

  // Sheets 2 and 4: a click, then a Ctrl+click once no double click can come of it.
  int doubleClickTime = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClickTime, nullptr);
  pump(0.5);
  click(*sidebar.cell(1));
  ASSERT_TRUE(runUntil([&] { return doc->pageIndex() == 1; }, 20));
  pump(doubleClickTime / 1000.0 + 0.1);
  click(*sidebar.cell(3), true);
  ASSERT_TRUE(runUntil([&] { return sidebar.selectedSheets() == std::vector<long long>{1, 3}; }, 10));

  // Sheets ▸ Move Sheets Up, in the window's menu bar: its title names both sheets.
  GtkWidget* menu = openBarMenu(pointer, GTK_WIDGET(doc->window().gobj()), "Sheets");
  ASSERT_NE(menu, nullptr) << "the Sheets menu";
  // The menus hear of the choice from the engine on a later turn: a menu opened before that names one
  // sheet, and follows when they do.
  GtkWidget* moveUp = nullptr;
  ASSERT_TRUE(runUntil([&] { return (moveUp = menuItem(menu, "Move Sheets Up")) && gtk_widget_get_mapped(moveUp); }, 10))
      << "Sheets \u25b8 Move Sheets Up";
  pump(0.5);
  // The menu's picture, for checking by eye (a busy display may refuse a capture now and then).
  if (auto texture = WidgetCapture::texture(*Glib::wrap(menu))) {
    const auto captures = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
    std::filesystem::create_directories(captures);
    texture->save_to_png((captures / "sheets-menu.png").string());
  }
  clickWidget(pointer, *Glib::wrap(moveUp));
  ASSERT_TRUE(runUntil([&] { return pages() == 1 && sidebar.selectedSheets() == std::vector<long long>{0, 1}; }, 20))
      << Json(sidebar.selectedSheets()).dump();

  // Ctrl+R turns them, and they stay chosen.
  const auto& x = XTest::get();
  x.key(GDK_KEY_Control_L, true);
  x.key(GDK_KEY_r, true);
  x.key(GDK_KEY_r, false);
  x.key(GDK_KEY_Control_L, false);
  x.flush();
  ASSERT_TRUE(runUntil([&] { return pages() == 2; }, 20)) << "Ctrl+R";
  auto rotations = evaluate(*doc, "JSON.stringify(JSON.parse(window.quova.getModel()).pages.map((p) => p.rotate || 0))");
  EXPECT_EQ(rotations, std::optional<Json>(Json::parse("[90, 90, 0, 0, 0]")));
  EXPECT_EQ(sidebar.selectedSheets(), (std::vector<long long>{0, 1}));
  doc->setDirty(false);
}

}  // namespace
}  // namespace quova::test
