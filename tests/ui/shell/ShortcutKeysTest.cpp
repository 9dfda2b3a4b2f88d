// The shortcut catalogue bound to the running application: a key the user gave a command reaches it
// through real key presses, shows beside its menu item and in the toolbar's tips; the desktop's keys
// reach no command; the catalogue knows every item of the menu it binds, with the command table's keys
// as its defaults; and the user guide's table of moved keys says what the catalogue says.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "app/foundation/FlatButton.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/ShortcutBinding.hpp"
#include "core/foundation/Settings.hpp"
#include "core/layout/DetachMenu.hpp"
#include "core/shell/Commands.hpp"
#include "core/shell/TabCommands.hpp"
#include "platform/keys/KeyEvents.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class ShortcutKeys : public test::ShellTest {
 protected:
  void TearDown() override {
    Settings::store().removeObject(ShortcutOverrides::defaultsKey);
    Shortcuts::overrides().forget();
    test::ShellTest::TearDown();
  }

  // The flat button of the window whose tip begins with `start`.
  static FlatButton* buttonTipped(Gtk::Widget& root, const std::string& start) {
    if (auto* b = dynamic_cast<FlatButton*>(&root); b && b->toolTip() && b->toolTip()->starts_with(start)) return b;
    for (Gtk::Widget* c = root.get_first_child(); c; c = c->get_next_sibling())
      if (FlatButton* found = buttonTipped(*c, start)) return found;
    return nullptr;
  }

  // Presses the keys in order and releases them in reverse, through the X server.
  static void shortcutChord(std::initializer_list<unsigned long> keysyms) { test::XTest::get().chord(keysyms); }

  // The tooltip the window shows now (GTK places it among the window's children), or none.
  static GtkWidget* shownTooltip(Gtk::Window& window) {
    static const GType tooltip = g_type_from_name("GtkTooltipWindow");
    for (GtkWidget* c = gtk_widget_get_first_child(GTK_WIDGET(window.gobj())); c; c = gtk_widget_get_next_sibling(c))
      if (tooltip && G_TYPE_CHECK_INSTANCE_TYPE(c, tooltip) && gtk_widget_get_mapped(c)) return c;
    return nullptr;
  }

  size_t callsNamed(Doc& doc, std::string_view name) {
    size_t n = 0;
    for (const auto& c : test::recordedCalls(doc))
      if (c.value("name", "") == name) ++n;
    return n;
  }
};

TEST_F(ShortcutKeys, AKeyTheUserGaveFitWidthChoosesItAndShowsInTheMenuAndTheTips) {
  ASSERT_TRUE(test::XTest::get().usable());
  ASSERT_FALSE(Shortcuts::catalog().empty()) << "resources/shortcuts.json is read";
  Settings::store().set(ShortcutOverrides::defaultsKey, Json{{"view.fitWidth", "alt+cmd+1"}});
  Shortcuts::overrides().forget();
  start({(test::kFixtures / "outline.pdf").string()});
  delegate->launch();
  ASSERT_EQ(delegate->docs().size(), 1u);
  auto doc = delegate->docs()[0];
  ASSERT_TRUE(loaded(*doc));
  EXPECT_EQ(app->get_accels_for_action("app.fitWidth"), std::vector<Glib::ustring>{"<Control><Alt>1"});
  EXPECT_TRUE(app->get_accels_for_action("app.fitPage") == std::vector<Glib::ustring>{"<Control>0"});

  // The toolbar's fit button names the key in effect.
  FlatButton* fit = buttonTipped(doc->window(), "Fit Page");
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(*fit->toolTip(), "Fit Page (Ctrl+0); Alt-click: Fit Width (Ctrl+Alt+1); right-click: Actual Size (Ctrl+2)");

  doc->window().present();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  test::pump(0.2);

  // Ctrl+1 no longer fits the width; Ctrl+Alt+1 does.
  const size_t before = callsNamed(*doc, "fitWidth");
  shortcutChord({GDK_KEY_Control_L, GDK_KEY_1});
  test::pump(0.5);
  EXPECT_EQ(callsNamed(*doc, "fitWidth"), before);
  shortcutChord({GDK_KEY_Control_L, GDK_KEY_Alt_L, GDK_KEY_1});
  EXPECT_TRUE(test::runUntil([&] { return callsNamed(*doc, "fitWidth") == before + 1; }, 10)) << test::recordedCalls(*doc);

  // Ctrl+Alt+T is the desktop's (a terminal): no command of the application holds it.
  for (const auto& action : app->list_action_descriptions())
    for (const auto& accel : app->get_accels_for_action(action)) {
      guint key = 0;
      GdkModifierType mods{};
      gtk_accelerator_parse(accel.c_str(), &key, &mods);
      EXPECT_FALSE(key == GDK_KEY_t && mods == (GDK_CONTROL_MASK | GDK_ALT_MASK)) << action;
    }

  // Resting on the fit button shows its tip with the key in effect.
  test::Input input;
  GtkWidget* tip = nullptr;
  // A loaded machine can lose the pointer's motion: the pointer then leaves the button and comes back.
  bool tipShown = false;
  for (int attempt = 0; attempt < 3 && !tipShown; ++attempt) {
    if (attempt) {
      test::pointAt(input, doc->window(), 2, 2);
      test::pump(0.3);
    }
    test::pointAtMiddle(input, *fit);
    tipShown = test::runUntil([&] { return (tip = shownTooltip(doc->window())) != nullptr; }, 5);
  }
  EXPECT_TRUE(tipShown);
  if (tip) {
    EXPECT_NE(test::labelOf(tip, *fit->toolTip()), nullptr);
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
      fs::create_directories(captures);
      test::pump(0.3);
      if (auto texture = WidgetCapture::texture(*Glib::wrap(tip)))
        texture->save_to_png((fs::path(captures) / "fit-page-tooltip.png").string());
    }
  }

  // The View menu shows the key beside Fit Width.
  GtkWidget* viewMenu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "View");
  ASSERT_NE(viewMenu, nullptr);
  GtkWidget* item = test::menuItem(viewMenu, "Fit Width");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(test::runUntil([&] { return test::labelOf(item, "Ctrl+Alt+1") != nullptr; }, 5));
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    fs::create_directories(captures);
    test::pump(0.5);
    if (auto texture = WidgetCapture::texture(*Glib::wrap(viewMenu)))
      texture->save_to_png((fs::path(captures) / "view-menu-fit-width.png").string());
    if (auto texture = WidgetCapture::texture(doc->window()))
      texture->save_to_png((fs::path(captures) / "window.png").string());
  }
  gtk_popover_popdown(GTK_POPOVER(viewMenu));
  // The pointer leaves the window's place, where the next test's window will stand.
  input.moveTo(0, 0);
  test::pump(0.2);
}

TEST_F(ShortcutKeys, TheCatalogueKnowsEveryItemItBindsWithTheCommandTablesKeys) {
  const auto& catalog = Shortcuts::catalog();
  ASSERT_FALSE(catalog.empty());
  // The menu as the command table builds it, with the tabs' and the panels' items.
  std::vector<KeyedTool> tools;
  for (const auto& t : Tool::all()) tools.push_back({t.id, t.title, t.baseKey, 0});
  std::map<MenuSeam, MenuSeamFill> seams{{MenuSeam::TabsView, TabCommands::addViewItems},
                                         {MenuSeam::TabsWindow, TabCommands::addWindowItems},
                                         {MenuSeam::Detach, DetachMenu::add}};
  const MenuNode bar = buildMainMenu(CommandRegistry::standard(tools), tools, seams);
  const auto entries = menuEntries(bar);
  const auto items = Shortcuts::menuItems(bar);
  const auto matched = catalog.matched(items);
  for (const auto& command : catalog.commands()) {
    if (command.isTool()) continue;
    auto it = matched.find(command.id);
    ASSERT_NE(it, matched.end()) << command.id << " has no item in " << command.menu;
    const auto& key = items[it->second].key;
    const auto wanted = command.defaultKey();
    EXPECT_EQ(key.has_value(), wanted.has_value()) << command.id;
    if (key && wanted) {
      EXPECT_EQ(key->spec(), wanted->spec()) << command.id;
    }
  }
  // Every tool's default is its key in the tool catalogue.
  for (const auto& t : Tool::all()) {
    auto binding = catalog.toolBinding(t.id, {});
    ASSERT_TRUE(binding) << t.id;
    EXPECT_EQ(binding->key, t.baseKey) << t.id;
    EXPECT_EQ(binding->modifiers, t.baseModifiers) << t.id;
  }
  // No default key of a menu command is refused or shared.
  for (const auto& command : catalog.commands()) {
    if (auto key = command.defaultKey(); key && !command.fixed) {
      EXPECT_EQ(catalog.refusal(*key, command, items), std::nullopt) << command.id << " " << key->spec();
    }
  }
  for (const auto& pair : catalog.conflicts({})) ADD_FAILURE() << pair.first << " and " << pair.later << " share a key";
}

// The user guide's table of the keys this build moved (its keys page), row by row as the catalogue gives them.
TEST_F(ShortcutKeys, TheGuideListsEveryMovedKeyWithItsReason) {
  std::ifstream in(fs::path(QUOVA_SOURCE_DIR) / "resources" / "Help" / "keys.html");
  std::stringstream text;
  text << in.rdbuf();
  const std::string page = text.str();
  const size_t from = page.find("<table id=\"moved-keys\">");
  ASSERT_NE(from, std::string::npos) << "the keys page has the table";
  const std::string table = page.substr(from, page.find("</table>", from) - from);
  // Each row of cells, written as "| a | b | c | d |" with the cells' markup left out.
  std::vector<std::string> rows;
  static const std::regex row("<tr>((?:<td>.*?</td>)+)</tr>"), cell("<td>(.*?)</td>"), tag("<[^>]*>");
  for (std::sregex_iterator r(table.begin(), table.end(), row), end; r != end; ++r) {
    const std::string cells = (*r)[1].str();
    std::string line = "|";
    for (std::sregex_iterator c(cells.begin(), cells.end(), cell); c != end; ++c)
      line += " " + std::regex_replace((*c)[1].str(), tag, "") + " |";
    rows.push_back(line);
  }
  std::vector<std::string> wanted;
  for (const auto& c : Shortcuts::catalog().commands()) {
    if (!c.linuxKey) continue;
    auto was = KeySpec::parse(c.mac), now = KeySpec::parse(*c.linuxKey);
    ASSERT_TRUE(was && now) << c.id;
    wanted.push_back("| " + c.menu + " \u25B8 " + c.displayTitle() + " | " + Shortcuts::label(*was) + " | " +
                     Shortcuts::label(*now) + " | " + c.linuxWhy + " |");
  }
  EXPECT_EQ(rows, wanted);
}

}  // namespace
