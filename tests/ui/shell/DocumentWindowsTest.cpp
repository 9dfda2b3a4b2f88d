// The delegate's document windows: the launch that reopens a session, where new windows go, opening
// files into windows, quitting and the appearance.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/document/FirstSheetPaint.hpp"
#include "app/foundation/ThemeAppearance.hpp"
#include "app/shell/Tabs.hpp"
#include "app/welcome/Welcome.hpp"
#include "core/document/FirstSheetFrame.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/InvertDrawing.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Theme.hpp"
#include "core/shell/Session.hpp"
#include "tests/support/DocTestAccess.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class DocumentWindows : public test::ShellTest {};

fs::path scratch(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("quova-shell-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST_F(DocumentWindows, LaunchReopensTheSavedSessionSkippingMissingFiles) {
  Settings::setReopenDocuments(true);
  stored[std::string(Session::key)] = Json::array({
      Json{{"path", (test::kFixtures / "outline.pdf").string()}, {"frame", "{{100, 80}, {1000, 700}}"}},
      Json{{"path", "/nonexistent/gone.pdf"}, {"frame", "{{0, 0}, {900, 600}}"}},
      Json{{"path", 42}},
      Json{{"path", test::kSample.string()}, {"frame", "{{5, 5}, {90, 90}}"}},
  });
  delegate->launch();

  ASSERT_EQ(delegate->docs().size(), 2u);
  auto first = delegate->docs()[0];
  auto second = delegate->docs()[1];
  EXPECT_EQ(delegate->openingPath(*first), (test::kFixtures / "outline.pdf").string());
  EXPECT_EQ(delegate->openingPath(*second), test::kSample.string());
  // The first window takes its saved frame; a frame 100 points wide or less leaves the second where
  // a new window goes: 24 points right of and below the first.
  EXPECT_EQ(delegate->placement().frameOf(*first), (WindowFrame{100, 80, 1000, 700}));
  EXPECT_EQ(delegate->placement().frameOf(*second), (WindowFrame{124, 56, 1000, 700}));
  int w = 0, h = 0;
  first->window().get_default_size(w, h);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 700);
  ASSERT_TRUE(loaded(*first));
  ASSERT_TRUE(loaded(*second));
  EXPECT_EQ(first->url(), test::kFixtures / "outline.pdf");
  EXPECT_EQ(second->url(), test::kSample);
  EXPECT_TRUE(first->window().get_visible());
  EXPECT_TRUE(second->window().get_visible());
}

TEST_F(DocumentWindows, LaunchWithAPathOpensOnlyTheFirstAndNotTheSession) {
  Settings::setReopenDocuments(true);
  stored[std::string(Session::key)] =
      Json::array({Json{{"path", test::kSample.string()}, {"frame", "{{100, 80}, {1000, 700}}"}}});
  start({(test::kFixtures / "outline.pdf").string(), test::kSample.string()});
  delegate->launch();
  ASSERT_EQ(delegate->docs().size(), 1u);
  EXPECT_EQ(delegate->openingPath(*delegate->docs()[0]), (test::kFixtures / "outline.pdf").string());
}

TEST_F(DocumentWindows, NewWindowsCascadeAndStayOnTheScreen) {
  area = {0, 0, 1280, 800};
  auto first = delegate->newDoc();
  auto second = delegate->newDoc();
  // The first: the area less 40 points, centred. The second would stand 24 points lower, below the
  // screen's bottom edge, and is pulled back inside.
  EXPECT_EQ(delegate->placement().frameOf(*first), (WindowFrame{20, 20, 1240, 760}));
  EXPECT_EQ(delegate->placement().frameOf(*second), (WindowFrame{40, 0, 1240, 760}));
  int w = 0, h = 0;
  second->window().get_default_size(w, h);
  EXPECT_EQ(w, 1240);
  EXPECT_EQ(h, 760);

  // After the newest window closes, the next one cascades from the newest still open.
  test::pump(0.05);
  second->close();
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().size() == 1; }, 5));
  auto third = delegate->newDoc();
  EXPECT_EQ(delegate->placement().frameOf(*third), (WindowFrame{40, 0, 1240, 760}));
}

TEST_F(DocumentWindows, TheFirstWindowIsAtMost1360By900) {
  area = {0, 0, 2560, 1415};
  EXPECT_EQ(delegate->placement().frameOf(*delegate->newDoc()), (WindowFrame{600, 257.5, 1360, 900}));
}

TEST_F(DocumentWindows, OneWindowPerFileWhateverPathNamesIt) {
  fs::path dir = scratch("same");
  fs::copy_file(test::kFixtures / "outline.pdf", dir / "plan.pdf");
  fs::create_directory_symlink(dir, dir.parent_path() / (dir.filename().string() + "-link"));
  fs::path viaLink = dir.parent_path() / (dir.filename().string() + "-link") / "plan.pdf";

  delegate->openFiles({(dir / "plan.pdf").string()});
  ASSERT_EQ(delegate->docs().size(), 1u);
  // Still parked while the engine page loads: it counts as open all the same.
  delegate->openFiles(
      {(dir / "." / "plan.pdf").string(), viaLink.string(), (dir / "sub" / ".." / "plan.pdf").string()});
  EXPECT_EQ(delegate->docs().size(), 1u);
  ASSERT_TRUE(loaded(*delegate->docs()[0]));
  delegate->openFiles({viaLink.string()});
  EXPECT_EQ(delegate->docs().size(), 1u);
  fs::remove(dir.parent_path() / (dir.filename().string() + "-link"));
  fs::remove_all(dir);
}

TEST_F(DocumentWindows, ASingleEmptyWindowIsReused) {
  Doc* empty = delegate->newDoc().get();
  delegate->openFiles({(test::kFixtures / "outline.pdf").string(), test::kSample.string()});
  ASSERT_EQ(delegate->docs().size(), 2u);
  EXPECT_EQ(delegate->docs()[0].get(), empty);
  EXPECT_EQ(delegate->openingPath(*empty), (test::kFixtures / "outline.pdf").string());
  EXPECT_EQ(delegate->openingPath(*delegate->docs()[1]), test::kSample.string());
}

TEST_F(DocumentWindows, AnEmptyWindowBesideAnotherDocumentStaysEmpty) {
  delegate->openFiles({test::kSample.string()});
  Doc* blank = delegate->newDoc().get();
  delegate->openFiles({(test::kFixtures / "outline.pdf").string()});
  ASSERT_EQ(delegate->docs().size(), 3u);
  EXPECT_FALSE(delegate->openingPath(*blank));
  EXPECT_EQ(delegate->openingPath(*delegate->docs()[2]), (test::kFixtures / "outline.pdf").string());
}

// A file opened in the running application has its first sheet rendered while its window is built, for
// the stage a launch's window last had, or for a new tab, for the stage of its window's selected tab less
// the tab bar that shows only now: a window or tab whose stage is that one takes the render and asks for
// none of its own.
// Only a launch's window measures the stage; these measure nothing.
TEST_F(DocumentWindows, AFileOpenedInTheRunningApplicationHasItsSheetRenderedWhileItsWindowIsBuilt) {
  Tabs::setOpenInTabs(false, {});
  // An inverted drawing is left to the engine (an earlier walk of the menus may have left it on).
  struct Upright {
    bool inverted = InvertDrawing::shared().isOn();
    Upright() { InvertDrawing::shared().store(false); }
    ~Upright() { InvertDrawing::shared().store(inverted); }
  } upright;
  auto& store = FileSettingsStore::standard();
  const auto kept = store.object(firstsheet::stageChromeKey);
  store.set(firstsheet::stageChromeKey, std::optional<Json>());
  const auto handedOver = [](Doc& doc) {
    auto* paint = DocTestAccess::firstSheet(doc);
    return test::runUntil([&] { return !paint->showing(); }, 60);
  };

  delegate->openFiles({(test::kFixtures / "outline.pdf").string()});
  ASSERT_EQ(delegate->docs().size(), 1u);
  auto first = delegate->docs()[0];
  ASSERT_NE(DocTestAccess::firstSheet(*first), nullptr);
  ASSERT_TRUE(handedOver(*first));
  EXPECT_FALSE(store.object(firstsheet::stageChromeKey)) << "a window of the running application measured its stage";
  EXPECT_FALSE(FirstSheetPaint::aheadWaiting());

  // What the first window's stage leaves of it, as a launch would have remembered it.
  firstsheet::StageChrome chrome;
  chrome.width = first->window().get_width() - first->layout().stage().get_width();
  chrome.height = first->window().get_height() - first->layout().stage().get_height();
  store.set(firstsheet::stageChromeKey, std::optional<Json>(firstsheet::toJson(chrome)));

  delegate->openFiles({test::kSample.string()});
  ASSERT_EQ(delegate->docs().size(), 2u);
  auto second = delegate->docs()[1];
  auto* paint = DocTestAccess::firstSheet(*second);
  ASSERT_NE(paint, nullptr);
  EXPECT_TRUE(paint->tookRenderAhead());
  ASSERT_TRUE(handedOver(*second));
  EXPECT_EQ(second->window().get_width(), first->window().get_width());
  EXPECT_EQ(second->window().get_height(), first->window().get_height());
  EXPECT_EQ(paint->rendersAsked(), 0) << "the render made while the window was built fitted its stage";
  EXPECT_EQ(firstsheet::stageChromeFrom(store.object(firstsheet::stageChromeKey)), chrome);
  EXPECT_FALSE(FirstSheetPaint::aheadWaiting());

  // A new tab, for which its window shows the tab bar only now: the render is for the stage less the bar.
  Tabs::setOpenInTabs(true, delegate->docs());
  auto* front = Tabs::frontDocumentWindow(*delegate, nullptr);
  ASSERT_NE(front, nullptr);
  ASSERT_FALSE(front->tabs().tabBarVisible());
  delegate->openFiles({(test::kFixtures / "eight-sheets.pdf").string()});
  ASSERT_EQ(delegate->docs().size(), 3u);
  auto tab = delegate->docs()[2];
  ASSERT_EQ(&tab->window(), front);
  auto* tabPaint = DocTestAccess::firstSheet(*tab);
  ASSERT_NE(tabPaint, nullptr);
  EXPECT_TRUE(tabPaint->tookRenderAhead());
  ASSERT_TRUE(handedOver(*tab));
  EXPECT_TRUE(front->tabs().tabBarVisible());
  EXPECT_EQ(tabPaint->rendersAsked(), 0) << "the render made as the tab came fitted its stage";
  store.set(firstsheet::stageChromeKey, kept);
}

TEST_F(DocumentWindows, QuittingSavesTheSessionThenAsksTheFirstDirtyDocument) {
  // Windows of their own, not tabs of one.
  Tabs::setOpenInTabs(false, {});
  delegate->openFiles({(test::kFixtures / "outline.pdf").string(), test::kSample.string()});
  auto empty = delegate->newDoc();
  ASSERT_EQ(delegate->docs().size(), 3u);
  auto a = delegate->docs()[0], b = delegate->docs()[1];
  ASSERT_TRUE(loaded(*a));
  ASSERT_TRUE(loaded(*b));
  a->setDirty(true);
  b->setDirty(true);

  EXPECT_FALSE(delegate->requestQuit());
  EXPECT_FALSE(delegate->exitStatus());
  EXPECT_TRUE(a->showsSheet());
  EXPECT_FALSE(b->showsSheet());
  // Every document with a file, dirty or not, in window order; the empty window is left out.
  auto session = Session::decode(stored[std::string(Session::key)]);
  ASSERT_EQ(session.size(), 2u);
  EXPECT_EQ(session[0].path, (test::kFixtures / "outline.pdf").string());
  EXPECT_EQ(session[0].frame, delegate->placement().frameOf(*a));
  EXPECT_EQ(session[1].path, test::kSample.string());

  // Cancel leaves the document open; the next quit ends the application once nothing is dirty.
  for (auto* w : Gtk::Window::list_toplevels())
    if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w); d && d->get_visible()) d->response(1);
  ASSERT_TRUE(test::runUntil([&] { return !a->showsSheet(); }, 5));
  EXPECT_EQ(delegate->docs().size(), 3u);
  a->setDirty(false);
  b->setDirty(false);
  EXPECT_TRUE(delegate->requestQuit());
  EXPECT_EQ(delegate->exitStatus(), 0);
}

// The launch reopens the session; the user closes one window and then the other with the window
// manager's close button. Closing the last window brings up the welcome window; closing that ends the
// application and writes the session then: empty, so that the next launch reopens none of the files the
// user closed.
TEST_F(DocumentWindows, ClosingTheLastWindowEndsTheApplicationAndWritesTheSession) {
  Tabs::setOpenInTabs(false, {});
  Settings::setReopenDocuments(true);
  stored[std::string(Session::key)] = Json::array({
      Json{{"path", (test::kFixtures / "outline.pdf").string()}, {"frame", "{{100, 80}, {1000, 700}}"}},
      Json{{"path", test::kSample.string()}, {"frame", "{{200, 80}, {1000, 700}}"}},
  });
  const Json before = stored[std::string(Session::key)];
  delegate->launch();
  ASSERT_EQ(delegate->docs().size(), 2u);
  auto first = delegate->docs()[0], second = delegate->docs()[1];
  ASSERT_TRUE(loaded(*first));
  ASSERT_TRUE(loaded(*second));

  first->window().close();
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().size() == 1; }, 5));
  test::pump(0.1);
  EXPECT_FALSE(delegate->exitStatus());
  EXPECT_EQ(stored[std::string(Session::key)], before) << "the session is not written while the application runs";

  second->window().close();
  ASSERT_TRUE(test::runUntil([] { return Welcome::isVisible(); }, 5));
  EXPECT_FALSE(delegate->exitStatus());
  Welcome::dismiss();
  ASSERT_TRUE(test::runUntil([&] { return delegate->exitStatus().has_value(); }, 5));
  EXPECT_EQ(delegate->exitStatus(), 0);
  EXPECT_EQ(stored[std::string(Session::key)], Json::array());
  EXPECT_TRUE(Session::saved(delegate->defaults()).empty()) << "the next launch reopens nothing";
}

// A developer run ends without writing the session, whichever way it ends.
TEST_F(DocumentWindows, ADeveloperRunsLastWindowLeavesTheSessionAlone) {
  // A developer flag with no run of its own and no hard timeout.
  start({"--redact", (test::kFixtures / "outline.pdf").string()});
  ASSERT_TRUE(delegate->devMode());
  stored[std::string(Session::key)] = Json::array({Json{{"path", test::kSample.string()}, {"frame", ""}}});
  delegate->launch();
  ASSERT_EQ(delegate->docs().size(), 1u);
  delegate->docs()[0]->window().close();
  ASSERT_TRUE(test::runUntil([&] { return delegate->exitStatus().has_value(); }, 5));
  EXPECT_EQ(Session::saved(delegate->defaults()).size(), 1u);
}

TEST_F(DocumentWindows, ADeveloperRunQuitsAtOnceWithoutSavingTheSession) {
  start({"--outline"});
  auto doc = delegate->newDoc();
  doc->setDirty(true);
  EXPECT_TRUE(delegate->requestQuit());
  EXPECT_FALSE(doc->showsSheet());
  EXPECT_EQ(stored.count(std::string(Session::key)), 0u);
}

TEST_F(DocumentWindows, TheFocusedDocumentIsTheActiveWindowsElseTheFrontmostElseTheOldest) {
  // Windows of their own, not tabs of one.
  Tabs::setOpenInTabs(false, {});
  EXPECT_EQ(delegate->focusedDoc(), nullptr);
  auto first = delegate->newDoc();
  auto second = delegate->newDoc();
  first->window().present();
  ASSERT_TRUE(test::runUntil([&] { return first->window().is_active(); }, 10));
  EXPECT_EQ(delegate->focusedDoc(), first);
  second->window().present();
  ASSERT_TRUE(test::runUntil([&] { return second->window().is_active(); }, 10));
  EXPECT_EQ(delegate->focusedDoc(), second);

  // Another window of the application takes the focus: the most recently focused document window.
  Gtk::Window other;
  app->add_window(other);
  other.present();
  ASSERT_TRUE(test::runUntil([&] { return other.is_active(); }, 10));
  EXPECT_EQ(delegate->focusedDoc(), second);
  // With every document window hidden, the oldest document.
  first->window().hide();
  second->window().hide();
  test::pump(0.1);
  EXPECT_EQ(delegate->focusedDoc(), first);
  other.hide();
}

// The "theme" setting is decided in one place: GTK's own widgets and our drawing tokens agree.
TEST_F(DocumentWindows, TheLaunchGivesOurTokensTheAppearanceGtkShows) {
  auto settings = Gtk::Settings::get_default();
  settings->property_gtk_application_prefer_dark_theme() = true;  // the desktop prefers dark
  Settings::setTheme("auto");
  start({(test::kFixtures / "outline.pdf").string()});
  delegate->launch();
  EXPECT_TRUE(settings->property_gtk_application_prefer_dark_theme().get_value());
  EXPECT_TRUE(Theme::isDark()) << "the tokens follow the system as GTK does";

  Settings::setTheme("light");
  ThemeAppearance::apply(Settings::theme());
  EXPECT_FALSE(settings->property_gtk_application_prefer_dark_theme().get_value());
  EXPECT_FALSE(Theme::isDark());
  Settings::setTheme("auto");
}

TEST(Appearance, OnlyExactlyDarkPrefersTheDarkVariant) {
  test::shellApp();
  auto settings = Gtk::Settings::get_default();
  struct Case {
    std::string theme;
    bool before, after;
  };
  for (const auto& c : {Case{"dark", false, true}, Case{"Dark", true, false}, Case{"light", true, false},
                        Case{"", true, false}, Case{"auto", true, true}, Case{"auto", false, false}}) {
    settings->property_gtk_application_prefer_dark_theme() = c.before;
    Settings::setTheme(c.theme);
    ThemeAppearance::apply(Settings::theme());
    EXPECT_EQ(settings->property_gtk_application_prefer_dark_theme().get_value(), c.after) << c.theme;
  }
  Settings::setTheme("auto");
}

}  // namespace
