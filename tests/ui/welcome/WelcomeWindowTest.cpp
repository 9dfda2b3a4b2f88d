// The welcome window in a running application: the sample set opened with a real click, Escape, and
// Window ▸ Welcome's shortcut bringing it back reloaded; the join link's dialog.
#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/sync/SyncSheets.hpp"
#include "app/welcome/Welcome.hpp"
#include "app/welcome/WelcomeWindow.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/sets/WindowSet.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/XTest.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using test::pump;
using test::runUntil;

class WelcomeWindowTest : public test::ShellTest {
 protected:
  void SetUp() override {
    // The recents store of the process is made at its first use: it keeps to a folder of the test's.
    static test::TempFolder recents("quova-welcome-recents");
    g_setenv("QUOVA_RECENTS_DIR", recents.path().c_str(), FALSE);
    g_setenv("QUOVA_SAMPLES_DEST", samples_.path().c_str(), TRUE);
    Settings::store().removeObject(SettingsKey::sampleCardHidden);
    Settings::store().removeObject("betaCardHidden");
    test::ShellTest::SetUp();
  }
  void TearDown() override {
    Welcome::forget(*delegate);
    test::ShellTest::TearDown();
    g_unsetenv("QUOVA_SAMPLES_DEST");
  }

  test::TempFolder samples_{"quova-welcome-samples"};
};

TEST_F(WelcomeWindowTest, OpeningTheSampleSetHidesItsCardAndWindowWelcomeBringsTheWindowBack) {
  delegate->buildMenu();
  Welcome::show(*delegate);
  WelcomeWindow* welcome = Welcome::window();
  ASSERT_NE(welcome, nullptr);
  ASSERT_TRUE(runUntil([&] { return welcome->window().is_active(); }));
  EXPECT_TRUE(runUntil([&] { return welcome->window().get_width() == 760 && welcome->window().get_height() == 480; }));
  ASSERT_TRUE(welcome->sampleCardShown());
  auto* link = welcome->control("Open the sample set");
  ASSERT_NE(link, nullptr);
  pump(0.2);

  test::Input input;
  test::clickWidget(input, *link);
  const fs::path installed = samples_.path() / "Sample Set";
  ASSERT_TRUE(runUntil([&] { return !delegate->docs().empty() && delegate->docs().front()->set().folder(); }, 30));
  EXPECT_EQ(fs::weakly_canonical(*delegate->docs().front()->set().folder()), fs::weakly_canonical(installed));
  EXPECT_EQ(std::distance(fs::directory_iterator(installed), fs::directory_iterator()), 12);
  EXPECT_TRUE(Settings::store().boolean(SettingsKey::sampleCardHidden));
  EXPECT_FALSE(welcome->sampleCardShown());
  EXPECT_TRUE(runUntil([] { return !Welcome::isVisible(); }));

  // Window ▸ Welcome (Shift+Ctrl+1) in the document window shows it again, with the set among the recents.
  auto& doc = *delegate->docs().front();
  doc.present();
  ASSERT_TRUE(runUntil([&] { return doc.isKey(); }));
  auto& keys = test::XTest::get();
  pump(0.5);
  keys.chord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_1});
  ASSERT_TRUE(runUntil([] { return Welcome::isVisible(); }));
  ASSERT_TRUE(runUntil([&] { return welcome->window().is_active(); }));
  // Return would open a PDF: the first button has the focus.
  EXPECT_EQ(dynamic_cast<WelcomeActionButton*>(welcome->window().get_focus()), welcome->control("Open PDF\u2026"));
  auto setShown = [&] {
    for (auto* card : welcome->grid().cards())
      if (card->item().isSet && fs::weakly_canonical(card->item().path) == fs::weakly_canonical(installed)) return true;
    return false;
  };
  EXPECT_TRUE(runUntil(setShown, 10));
  EXPECT_FALSE(welcome->sampleCardShown());

  // Escape closes it; the shortcut brings it back.
  pump(0.5);
  keys.chord({GDK_KEY_Escape});
  ASSERT_TRUE(runUntil([] { return !Welcome::isVisible(); }));
  doc.present();
  ASSERT_TRUE(runUntil([&] { return doc.isKey(); }));
  pump(0.5);
  keys.chord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_1});
  EXPECT_TRUE(runUntil([] { return Welcome::isVisible(); }));
}

// Tab goes from the first button through the controls in the order of their places, the right column's
// cards before the left column's lower buttons where they stand higher, and Shift+Tab goes back.
TEST_F(WelcomeWindowTest, TabFollowsTheControlsPlacesAndShiftTabGoesBack) {
  Welcome::show(*delegate);
  WelcomeWindow* welcome = Welcome::window();
  ASSERT_NE(welcome, nullptr);
  ASSERT_TRUE(runUntil([&] { return welcome->window().is_active(); }));
  ASSERT_TRUE(runUntil([&] { return welcome->window().get_width() == 760; }));
  pump(0.5);
  auto& keys = test::XTest::get();
  auto focusName = [&]() -> std::string {
    Gtk::Widget* f = welcome->window().get_focus();
    for (auto* w = f; w; w = w->get_parent()) {
      if (auto* link = dynamic_cast<WelcomeLink*>(w)) return link->label();
      if (auto* button = dynamic_cast<WelcomeActionButton*>(w)) return button->label();
    }
    return f ? G_OBJECT_TYPE_NAME(f->gobj()) : "";
  };
  auto place = [&](const std::string& name) {
    auto* c = welcome->control(name);
    graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0), at = origin;
    if (c) EXPECT_TRUE(gtk_widget_compute_point(GTK_WIDGET(c->gobj()), GTK_WIDGET(welcome->window().gobj()), &origin, &at));
    return std::pair<double, double>{at.y, at.x};
  };
  ASSERT_EQ(focusName(), "Open PDF\u2026");
  // Forward from Open PDF: each stop named is lower, or on the same row further right.
  std::vector<std::string> visited{focusName()};
  for (int k = 0; k < 6; ++k) {
    keys.chord({GDK_KEY_Tab});
    pump(0.2);
    visited.push_back(focusName());
  }
  std::vector<std::string> named;
  for (const auto& v : visited)
    if (welcome->control(v)) named.push_back(v);
  ASSERT_GE(named.size(), 3u) << testing::PrintToString(visited);
  for (std::size_t i = 1; i < named.size(); ++i) {
    const auto [y0, x0] = place(named[i - 1]);
    const auto [y1, x1] = place(named[i]);
    EXPECT_TRUE(y1 > y0 + 6 || (std::abs(y1 - y0) <= 6 && x1 > x0)) << named[i - 1] << " then " << named[i];
  }
  EXPECT_EQ(named[1], "Open Folder as Set\u2026") << testing::PrintToString(visited);
  // Shift+Tab steps back the same way.
  for (int k = 0; k < 6; ++k) {
    keys.chord({GDK_KEY_Shift_L, GDK_KEY_Tab});
    pump(0.2);
  }
  EXPECT_EQ(focusName(), "Open PDF\u2026");
}

// A copy that cannot be made (the destination is a file) leaves the card and the setting as they were and
// says why, naming the destination; nothing opens.
TEST_F(WelcomeWindowTest, ASampleThatCannotBeCopiedKeepsTheCardAndSaysWhy) {
  const fs::path blocked = samples_.write("blocked", "a file where the folder would go");
  g_setenv("QUOVA_SAMPLES_DEST", blocked.c_str(), TRUE);
  Welcome::show(*delegate);
  WelcomeWindow* welcome = Welcome::window();
  ASSERT_NE(welcome, nullptr);
  ASSERT_TRUE(runUntil([&] { return welcome->window().is_active(); }));
  auto* link = welcome->control("Open the sample drawing");
  ASSERT_NE(link, nullptr);
  pump(0.2);
  test::Input input;
  test::clickWidget(input, *link);
  Gtk::MessageDialog* alert = test::oneDialog();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(test::title(alert), "Couldn\u2019t copy the sample drawing to \u201C" + blocked.string() + "\u201D");
  EXPECT_FALSE(test::detail(alert).empty());
  test::closeDialogs();
  EXPECT_TRUE(welcome->sampleCardShown());
  EXPECT_FALSE(Settings::store().boolean(SettingsKey::sampleCardHidden));
  EXPECT_TRUE(delegate->docs().empty());
  EXPECT_TRUE(Welcome::isVisible());
}

// "Join a sync server…" at the foot of the window, clicked with no document open: a document window comes
// forward with the join dialog, and the welcome window goes.
TEST_F(WelcomeWindowTest, TheJoinLinkOpensTheJoinDialogOnADocumentWindow) {
  Welcome::show(*delegate);
  WelcomeWindow* welcome = Welcome::window();
  ASSERT_NE(welcome, nullptr);
  ASSERT_TRUE(runUntil([&] { return welcome->window().is_active(); }));
  auto* link = welcome->control("Join a sync server\u2026");
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->get_sensitive());
  pump(0.2);
  test::Input input;
  test::clickWidget(input, *link);
  ASSERT_TRUE(runUntil([] { return SyncSheets::joinForm().server != nullptr; }, 20));
  ASSERT_EQ(delegate->docs().size(), 1u);
  EXPECT_TRUE(runUntil([] { return !Welcome::isVisible(); }));
  ASSERT_NE(SyncSheets::shown(), nullptr);
  SyncSheets::shown()->answer(-1);
  EXPECT_TRUE(runUntil([] { return SyncSheets::shown() == nullptr; }));
}

}  // namespace
}  // namespace quova
