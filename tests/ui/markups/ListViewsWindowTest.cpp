// The Markups List's views and filter in a real document window with the engine: a view saved
// through the actions menu's Views submenu and its Save View sheet, found ticked after the
// application starts again on the same settings; the Filter menu narrowing the rows and its count;
// the Manage Views sheet.
#include <gtest/gtest.h>
#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands/ChangedSinceSheet.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/markups/ListFilterMenu.hpp"
#include "app/markups/ListViewsMenu.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "core/markups/ListViews.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/markups/MarkupsWindow.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Set only for the process that the view test starts. It turns the first-start tests off there,
// lets the restart test run, and keeps that process from clearing the settings it is meant to
// find.
constexpr const char* kRestarted = "QUOVA_TEST_LISTVIEWS_RESTARTED";

// Searches depth first, testing a widget before its children and returning the first match, or
// nullptr. Visibility plays no part, so a hidden widget can be found too.
Gtk::Widget* find(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& match) {
  if (match(root)) return &root;
  for (auto* child = root.get_first_child(); child; child = child->get_next_sibling())
    if (auto* hit = find(*child, match)) return hit;
  return nullptr;
}

// The property is looked up first because g_object_get warns about one the class lacks. A widget
// without it, or with a null text, gives an empty string. GtkLabel calls its property "label", so
// a search by text ends at the menu item and not at a label inside it.
std::string textProperty(Gtk::Widget& w) {
  if (!g_object_class_find_property(G_OBJECT_GET_CLASS(w.gobj()), "text")) return {};
  GCharPtr value;
  g_object_get(w.gobj(), "text", static_cast<gchar**>(outParam(value)), nullptr);
  return value ? value.get() : "";
}

// The item of an open menu whose text is `text`.
Gtk::Widget* menuItem(Gtk::Widget& popover, const std::string& text) {
  return find(popover, [&](Gtk::Widget& w) { return textProperty(w) == text; });
}

// Reads the item's "active" property, so it expects a menu item such as menuItem returns, not just
// any widget.
bool itemTicked(Gtk::Widget& item) {
  gboolean active = FALSE;
  g_object_get(item.gobj(), "active", &active, nullptr);
  return active;
}

// Opens a menu button's menu and waits until it shows.
Gtk::Popover* open(Gtk::MenuButton& button) {
  // A nullptr result means either that the button has no popover or that it was not mapped in
  // time.
  button.popup();
  auto* popover = button.get_popover();
  if (!popover || !test::runUntil([&] { return popover->get_mapped(); })) return nullptr;
  test::pump(0.1);
  return popover;
}

// Clicks a menu item as the user does and lets the menu act.
bool choose(Gtk::Widget& popover, const std::string& text) {
  // True says only that the item was found; what gtk_widget_activate returns is not looked at.
  // Callers therefore wait for the effect they expect.
  Gtk::Widget* item = menuItem(popover, text);
  if (!item) return false;
  gtk_widget_activate(item->gobj());
  test::pump(0.2);
  return true;
}

// Clears the three settings these tests change: the stored views, the name of the last one used
// and the Modified By switch. They outlive the window, so a leftover would change how the next
// list starts.
void forgetViews() {
  ListViews::setStored(Settings::store(), {});
  ListViews::setLastName(Settings::store(), std::nullopt);
  Settings::store().set("listShowModifiedBy", false);
}

class ListViewsWindowTest : public test::MarkupsWindow {
 protected:
  ListViewsWindowTest() : MarkupsWindow("quova-listviews") {}
  void SetUp() override {
    // Must come before the window opens, since the list takes up the last view as it starts. The
    // restarted process skips this, because the stored view is exactly what it is there to find.
    if (!std::getenv(kRestarted)) forgetViews();
    MarkupsWindow::SetUp();
  }
  void TearDown() override {
    // The window goes first and the settings are cleared after it. In the restarted process they
    // stay, and the process that started it clears them in its own TearDown.
    MarkupsWindow::TearDown();
    if (!std::getenv(kRestarted)) forgetViews();
  }
};

// The second start of the application in the view test below: runs only in the process that test starts.
class ListViewsRestartTest : public ListViewsWindowTest {
 protected:
  void SetUp() override {
    // The skip returns before any window is opened. GoogleTest leaves the test body out but still
    // calls TearDown, so the inherited TearDown must cope with a window that was never set up.
    if (!std::getenv(kRestarted)) GTEST_SKIP() << "started by the view test";
    ListViewsWindowTest::SetUp();
  }
};

}  // namespace

TEST_F(ListViewsWindowTest, AViewSavedThroughTheMenuIsTickedAfterTheApplicationStartsAgain) {
  // Keeps a process that is itself the second start from starting a third.
  if (std::getenv(kRestarted)) GTEST_SKIP() << "the first start only";
  auto& list = doc->list();
  // The switch has to be off here, because choosing "Show Modified By" toggles it.
  ASSERT_FALSE(list.model().showModifiedBy());

  // Show Modified By, then Views ▸ Save View… in the actions menu.
  auto* popover = open(list.actions());
  ASSERT_TRUE(popover);
  ASSERT_TRUE(choose(*popover, "Show Modified By"));
  ASSERT_TRUE(test::runUntil([&] { return list.model().showModifiedBy(); }));
  // The menu is opened anew for the second choice, and the pointer is taken again with it.
  popover = open(list.actions());
  ASSERT_TRUE(popover);
  ASSERT_TRUE(choose(*popover, "Views"));
  test::pump(0.5);  // the submenu slides in
  EXPECT_TRUE(test::capturePng(*popover, captures() / "views-submenu-before.png"));
  ASSERT_TRUE(choose(*popover, "Save View\u2026"));
  // Waits for both the alert and its name field, as both are dereferenced below.
  ASSERT_TRUE(test::runUntil([&] { return list.viewsMenu().alert() && list.viewsMenu().nameField(); }));
  auto* alert = list.viewsMenu().alert();
  EXPECT_EQ(alert->title(), "Save View");
  EXPECT_EQ(list.viewsMenu().nameField()->get_placeholder_text(), "View name");
  // The spaces around the name are deliberate: "  Site walk " must be stored as "Site walk".
  list.viewsMenu().nameField()->set_text("  Site walk ");
  test::pump(0.2);
  EXPECT_TRUE(test::capturePng(alert->window(), captures() / "save-view-sheet.png"));
  alert->button(0).activate();
  ASSERT_TRUE(test::runUntil([&] { return !list.viewsMenu().alert(); }));

  EXPECT_EQ(ListViews::lastName(Settings::store()), "Site walk");
  auto stored = ListViews::stored(Settings::store());
  ASSERT_EQ(stored.size(), 1u);
  // The stored view carries the switch turned on above, which is what the second start is checked
  // for.
  EXPECT_EQ(stored[0].at("modifiedBy"), true);
  EXPECT_EQ(list.viewsMenu().currentName(), "Site walk");

  // The views are in the settings file on disk.
  const fs::path file = FileSettingsStore::folder() / "standard.json";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Site walk"), std::string::npos) << file;

  // The application starts again on the same settings and opens the same kind of drawing.
  doc->window().destroy();
  doc.reset();
  test::pump(0.1);
  // g_get_environ gives a copy, and g_environ_setenv takes it over and returns the array to use
  // and later free. This process's own environment stays as it was, so its TearDown still clears
  // the settings.
  gchar** env = g_environ_setenv(g_get_environ(), kRestarted, "1", TRUE);
  // The link leads to the test program now running, so the second start uses the same binary; the
  // filter narrows it to the restart test.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string filter = "--gtest_filter=ListViewsRestartTest.*";
  const char* argv[] = {self.c_str(), filter.c_str(), nullptr};
  gchar* out = nullptr;
  gint status = -1;
  GError* error = nullptr;
  // Blocks until the second process has ended, and this process's main loop does not run
  // meanwhile. Standard output is collected in `out`; standard error is not captured.
  const bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), env, G_SPAWN_DEFAULT, nullptr, nullptr, &out,
                                nullptr, &status, &error);
  g_strfreev(env);
  ASSERT_TRUE(ran) << (error ? error->message : "");
  std::string output = out ? out : "";
  g_free(out);
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << output;
  // An exit status of zero is not enough: a run whose test was skipped, or whose filter matched
  // nothing, also ends with zero. Only "1 test" on the PASSED line shows that the restart test
  // really ran.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST_F(ListViewsRestartTest, FindsTheSavedViewTicked) {
  auto& list = doc->list();
  // Checked before any menu is touched, so the switch can only have come from the stored settings.
  EXPECT_TRUE(list.model().showModifiedBy());
  EXPECT_EQ(ListViews::lastName(Settings::store()), "Site walk");
  auto* popover = open(list.actions());
  ASSERT_TRUE(popover);
  ASSERT_TRUE(choose(*popover, "Views"));
  Gtk::Widget* item = menuItem(*popover, "Site walk");
  ASSERT_TRUE(item) << "no Site walk in the Views submenu";
  EXPECT_TRUE(itemTicked(*item));
  // A built-in view must be there without a tick, which shows that the tick marks the current view
  // alone.
  Gtk::Widget* builtIn = menuItem(*popover, "Default");
  ASSERT_TRUE(builtIn);
  EXPECT_FALSE(itemTicked(*builtIn));
  // Its update command is off: the list already shows it.
  Gtk::Widget* update = menuItem(*popover, "Update \u201CSite walk\u201D");
  ASSERT_TRUE(update);
  EXPECT_FALSE(update->get_sensitive());
  test::pump(0.5);  // the submenu slides in
  EXPECT_TRUE(menuItem(*popover, "Rename View\u2026"));
  EXPECT_TRUE(menuItem(*popover, "Delete View"));
  EXPECT_TRUE(test::capturePng(*popover, captures() / "views-submenu-after-restart.png"));
  popover->popdown();
}

TEST_F(ListViewsWindowTest, TheFilterMenuNarrowsTheRowsAndCountsItsFilters) {
  if (std::getenv(kRestarted)) GTEST_SKIP() << "the first start only";
  auto& list = doc->list();
  auto& filter = list.filterMenu();
  EXPECT_EQ(filter.count(), 0);
  EXPECT_EQ(filter.accessibleValue(), "off");

  auto* popover = open(filter.button());
  ASSERT_TRUE(popover);
  ASSERT_TRUE(choose(*popover, "Author"));
  ASSERT_TRUE(menuItem(*popover, "Kim Lee"));
  // With no filter on there is nothing to clear, so the item is greyed out until the next choice.
  EXPECT_FALSE(menuItem(*popover, "Clear Filters")->get_sensitive());
  ASSERT_TRUE(choose(*popover, "Kim Lee"));
  ASSERT_TRUE(test::runUntil([&] { return filter.count() == 1; }));
  // The number of Kim Lee's rows is counted, not written in, and then reused for the caption. It
  // must lie strictly between 0 and 40, or the filter would have hidden everything or nothing.
  std::size_t kim = 0;
  for (const auto& row : list.rowsForCheck(false)) {
    EXPECT_EQ(row.at("author"), "Kim Lee");
    ++kim;
  }
  EXPECT_GT(kim, 0u);
  EXPECT_LT(kim, 40u);
  EXPECT_EQ(filter.accessibleValue(), "1 on");
  EXPECT_NE(filter.button().get_tooltip_text().find("(1 on)"), std::string::npos);
  EXPECT_EQ(list.caption(), "Markups \u00B7 " + std::to_string(kim) + " of 40");

  popover = open(filter.button());
  ASSERT_TRUE(popover);
  ASSERT_TRUE(choose(*popover, "Measurements Only"));
  ASSERT_TRUE(test::runUntil([&] { return filter.count() == 2; }));
  // The two filters apply together and no markup passes both. The count is still 2, since it
  // counts filters and not rows.
  EXPECT_EQ(list.model().rows().size(), 0u);
  test::pump(0.2);
  EXPECT_TRUE(test::capturePng(list.view(), captures() / "list-filtered-two-on.png"));
  popover = open(filter.button());
  ASSERT_TRUE(popover);
  EXPECT_TRUE(test::capturePng(*popover, captures() / "filter-menu.png"));
  ASSERT_TRUE(choose(*popover, "Clear Filters"));
  ASSERT_TRUE(test::runUntil([&] { return filter.count() == 0; }));
  EXPECT_EQ(list.model().rows().size(), 40u);
}

TEST_F(ListViewsWindowTest, TheManageViewsSheetDescribesAndAppliesTheSelectedView) {
  if (std::getenv(kRestarted)) GTEST_SKIP() << "the first start only";
  auto& list = doc->list();
  auto& views = list.viewsMenu();
  views.manage();
  ASSERT_TRUE(test::runUntil([&] { return views.alert() && views.managePopup(); }));
  EXPECT_EQ(views.alert()->title(), "Markups List Views");
  // With no view name stored, the pop-up starts at its first entry.
  EXPECT_EQ(views.managePopup()->get_selected(), 0u);
  EXPECT_EQ(views.manageDetail()->get_text(), "As Drawn \u00B7 11 columns");
  // Selecting only changes the description, and does so at once, as no wait is needed before the
  // next check. The list stays as it was until Apply.
  views.managePopup()->set_selected(2);
  EXPECT_EQ(views.manageDetail()->get_text(),
            "By Subject \u00B7 grouped \u00B7 measurements only \u00B7 4 columns");
  test::pump(0.2);
  EXPECT_TRUE(test::capturePng(views.alert()->window(), captures() / "manage-views-sheet.png"));
  views.alert()->button(1).activate();  // Apply
  ASSERT_TRUE(test::runUntil([&] { return !views.alert(); }));
  // Applying stores the name as well, so this is the view a next start would take up. The
  // following checks match the description: sorted by subject, with measurements only counted as
  // one filter.
  EXPECT_EQ(ListViews::lastName(Settings::store()), "Take-off");
  EXPECT_EQ(list.model().sortKey(), "subject");
  EXPECT_EQ(list.appliedView().at("measurementsOnly"), true);
  EXPECT_EQ(list.filterMenu().count(), 1);
  EXPECT_EQ(views.currentName(), "Take-off");
}

TEST_F(ListViewsWindowTest, ChangedSinceIsAskedOnTheWindowAndClearedFromTheActionsMenu) {
  if (std::getenv(kRestarted)) GTEST_SKIP() << "the first start only";
  auto& list = doc->list();
  auto* popover = open(list.filterMenu().button());
  ASSERT_TRUE(popover);
  ASSERT_TRUE(choose(*popover, "Changed Since\u2026"));
  ASSERT_TRUE(test::runUntil([&] { return ChangedSinceSheet::shown() != nullptr; }));
  auto* question = ChangedSinceSheet::shown();
  EXPECT_EQ(question->title(), "List Markups Changed Since");
  // A moment far ahead: no markup has changed since.
  question->field(0).set_value(2999);
  test::pump(0.2);
  EXPECT_TRUE(test::capturePng(question->window(), captures() / "changed-since-sheet.png"));
  question->showButton().activate();  // Show
  ASSERT_TRUE(test::runUntil([&] { return list.changedSince().has_value(); }));
  // The date counts as one filter like those of the Filter menu, although it was asked for in a
  // sheet.
  EXPECT_EQ(list.model().rows().size(), 0u);
  EXPECT_EQ(list.filterMenu().count(), 1);
  // A missing text becomes an empty string, so the check fails plainly and no empty optional is
  // read.
  EXPECT_TRUE(json::str(list.arrangement(), "changedSince").value_or("").starts_with("2999-"));

  popover = open(list.actions());
  ASSERT_TRUE(popover);
  // The item names the date it lists from.
  EXPECT_TRUE(find(*popover, [](Gtk::Widget& w) {
    const std::string text = textProperty(w);
    // Two parts of the text are matched instead of the whole, because the rest depends on the time
    // at which the sheet was opened.
    return text.starts_with("Changed Since ") && text.find("2999") != std::string::npos;
  }));
  ASSERT_TRUE(choose(*popover, "Show All Markups"));
  ASSERT_TRUE(test::runUntil([&] { return !list.changedSince(); }));
  // Taking the date away must bring back all 40 rows and the filter count of zero.
  EXPECT_EQ(list.model().rows().size(), 40u);
  EXPECT_EQ(list.filterMenu().count(), 0);
}
