// Documents as tabs of one window: opening two files, the title and tab names, switching, moving a
// tab to a window of its own and merging it back through the menu's actions, the new-tab button's
// files, and closing tabs and windows with unsaved changes. Windows and tabs come and go without a
// critical or a wrapper warning from GTK: either would be a window or widget used after it was destroyed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "app/shell/Tabs.hpp"
#include "core/shell/Session.hpp"
#include "core/shell/WindowTitleText.hpp"
#include "platform/web/EngineWebContext.hpp"
#include "tests/support/WebProcesses.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// GTK's criticals, and glibmm's warnings about wrappers of windows already deleted, fail the test that
// raised them; they are printed as usual too.
void failOnTeardownWarnings() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const char* domain : {"Gtk", "Gdk", "GLib", "GLib-GObject", "glibmm", "gtkmm", static_cast<const char*>(nullptr)})
    g_log_set_handler(
        domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
        [](const gchar* from, GLogLevelFlags level, const gchar* message, gpointer) {
          g_log_default_handler(from, level, message, nullptr);
          const std::string text = message ? message : "";
          if ((level & G_LOG_LEVEL_CRITICAL) || text.find("C++ wrapper") != std::string::npos)
            ADD_FAILURE() << (from ? from : "") << ": " << text;
        },
        nullptr);
}

// How many of the web processes running now were not running `before`.
size_t tabsWebProcessesSince(const std::set<int>& before) {
  size_t started = 0;
  for (int pid : test::webProcesses()) started += before.count(pid) ? 0 : 1;
  return started;
}

// The web workers (pdf.js's, each a thread named "WebCore: Worker") running in the web processes that
// were not running `before`.
size_t tabsWorkersSince(const std::set<int>& before) {
  size_t workers = 0;
  for (int pid : test::webProcesses()) {
    if (before.count(pid)) continue;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
      std::ifstream in(task.path() / "comm");
      std::string name;
      std::getline(in, name);
      workers += name.rfind("WebCore: Worker", 0) == 0 ? 1 : 0;
    }
  }
  return workers;
}

class TabsWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    failOnTeardownWarnings();
    ShellTest::SetUp();
    Tabs::setOpenInTabs(true, {});
  }

  std::string describe() { return Tabs::describe(delegate->docs()); }

  // Two files open as tabs of one window, both shown and their markups read.
  std::pair<std::shared_ptr<Doc>, std::shared_ptr<Doc>> openTwo() {
    delegate->openFiles({outline.string(), test::kSample.string()});
    EXPECT_EQ(delegate->docs().size(), 2u);
    auto a = delegate->docs()[0], b = delegate->docs()[1];
    // Both models read: a later model message would otherwise reset a change mark set by a test.
    EXPECT_TRUE(test::runUntil(
        [&] { return a->pageCount() > 0 && b->pageCount() > 0 && a->mirror().modelRev() && b->mirror().modelRev(); }, 30));
    return {a, b};
  }

  // The unsaved-changes question shown now, or none.
  static std::string question() {
    for (auto* w : Gtk::Window::list_toplevels())
      if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w); d && d->get_visible()) return d->property_text().get_value();
    return "";
  }
  static std::string asking(const std::string& file) { return "Save changes to \u201C" + file + "\u201D?"; }

  // The unsaved-changes question shown now, answered.
  static bool answer(int response) {
    for (auto* w : Gtk::Window::list_toplevels())
      if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w); d && d->get_visible()) {
        d->response(response);
        return true;
      }
    return false;
  }

  // What a tab bar does when a tab is dropped: onto another window's tabs, or outside every window
  // (`to` none), where the notebook asks for a new window's tabs.
  static void dropTab(Doc& doc, Gtk::Notebook* to) {
    auto& from = doc.window().tabs().notebook();
    Gtk::Widget& view = doc.view();
    if (!to) {
      GtkNotebook* made = nullptr;
      g_signal_emit_by_name(from.gobj(), "create-window", view.gobj(), &made);
      ASSERT_TRUE(made);
      to = Glib::wrap(made);
    }
    GtkWidget* tab = from.get_tab_label(view)->gobj();
    g_object_ref(tab);
    g_object_ref(view.gobj());
    from.detach_tab(view);
    to->set_current_page(to->append_page(view, *Glib::wrap(tab)));
    g_object_unref(view.gobj());
    g_object_unref(tab);
  }

  const fs::path outline = test::kFixtures / "outline.pdf";
  static constexpr int kDontSave = 2;
};

TEST_F(TabsWindow, TheSecondFileOpensAsATabAndTheWindowFollowsTheSelectedTab) {
  auto [a, b] = openTwo();
  ASSERT_EQ(&a->window(), &b->window());
  auto& window = b->window();
  EXPECT_EQ(b->title(), "A-101 First Floor Plan.pdf" + std::string(WindowTitleText::separator) + "sheet 1 of " +
                            std::to_string(b->pageCount()));
  EXPECT_EQ(describe(), "[" + a->title() + ", " + b->title() + "*]");
  // The window's title is the selected tab's; the tab shows the file name only; the title label's
  // tooltip is the file's full path.
  EXPECT_EQ(window.get_title().raw(), b->title());
  EXPECT_EQ(window.tabs().tabText(*b), "A-101 First Floor Plan.pdf");
  EXPECT_EQ(window.title().label().get_text().raw(), b->title());
  EXPECT_EQ(window.title().label().get_tooltip_text().raw(), test::kSample.string());
  EXPECT_TRUE(window.tabs().tabBarVisible());

  delegate->buildMenu();
  app->activate_action("selectNextTab");
  EXPECT_EQ(describe(), "[" + a->title() + "*, " + b->title() + "]");
  EXPECT_EQ(window.get_title().raw(), a->title());
  EXPECT_EQ(window.title().label().get_tooltip_text().raw(), outline.string());
  EXPECT_EQ(delegate->focusedDoc(), a);
  app->activate_action("selectPreviousTab");
  EXPECT_EQ(delegate->focusedDoc(), b);

  // A title change of a tab in the back (the edited mark) keeps its tab's name and the window's title.
  a->setDirty(true);
  EXPECT_EQ(a->title().rfind(std::string(WindowTitleText::editedMark), 0), 0u);
  EXPECT_EQ(window.tabs().tabText(*a), "outline.pdf");
  EXPECT_EQ(window.get_title().raw(), b->title());
}

TEST_F(TabsWindow, MoveTabToNewWindowAndMergeAllWindowsThroughTheMenu) {
  auto [a, b] = openTwo();
  delegate->buildMenu();
  const std::string ta = a->title(), tb = b->title();

  app->activate_action("moveTabToNewWindow");
  EXPECT_NE(&a->window(), &b->window());
  EXPECT_EQ(describe(), "[" + ta + "*] [" + tb + "*]");
  EXPECT_TRUE(b->window().get_visible());
  EXPECT_FALSE(a->window().tabs().tabBarVisible());
  // A window of one tab has nothing to move.
  app->activate_action("moveTabToNewWindow");
  EXPECT_EQ(describe(), "[" + ta + "*] [" + tb + "*]");

  // Merging gathers every tab into the focused document's window, which keeps its tab selected.
  auto focused = delegate->focusedDoc();
  ASSERT_TRUE(focused);
  app->activate_action("mergeAllWindows");
  EXPECT_EQ(&a->window(), &b->window());
  auto other = focused == a ? b : a;
  EXPECT_EQ(describe(), "[" + focused->title() + "*, " + other->title() + "]");
  ASSERT_TRUE(test::runUntil([&] { return Gtk::Window::list_toplevels().size() >= 1; }, 1));
  int shown = 0;
  for (auto* w : Gtk::Window::list_toplevels())
    if (dynamic_cast<DocWindow*>(w) && w->get_visible()) ++shown;
  EXPECT_EQ(shown, 1);

  // Attaching a document to the window it is in already changes nothing.
  Tabs::attach(*other, focused->window());
  EXPECT_EQ(describe(), "[" + focused->title() + "*, " + other->title() + "]");
}

TEST_F(TabsWindow, ATabKeepsItsSheetWhenItGoesToTheBackAndToAnotherWindow) {
  auto [a, b] = openTwo();
  delegate->buildMenu();
  app->activate_action("selectNextTab");
  ASSERT_EQ(delegate->focusedDoc(), a);
  a->call("window.quova.goTo(1)");
  ASSERT_TRUE(test::runUntil([&] { return a->pageIndex() == 1; }, 20));

  app->activate_action("selectNextTab");
  ASSERT_EQ(delegate->focusedDoc(), b);
  test::pump(1.0);
  app->activate_action("selectPreviousTab");
  ASSERT_EQ(delegate->focusedDoc(), a);
  test::pump(1.5);
  EXPECT_EQ(a->pageIndex(), 1);

  app->activate_action("moveTabToNewWindow");
  ASSERT_NE(&a->window(), &b->window());
  test::pump(1.5);
  EXPECT_EQ(a->pageIndex(), 1);
  EXPECT_EQ(b->pageIndex(), 0);
}

TEST_F(TabsWindow, DraggingATabOutMakesAWindowOfItsOwnAndIntoAnotherWindowJoinsIt) {
  auto [a, b] = openTwo();
  auto first = a->sharedWindow();
  const std::string ta = a->title(), tb = b->title();

  dropTab(*b, nullptr);
  EXPECT_NE(&b->window(), first.get());
  EXPECT_EQ(describe(), "[" + ta + "*] [" + tb + "*]");
  EXPECT_TRUE(b->window().get_visible());
  EXPECT_EQ(b->window().get_title().raw(), tb);
  EXPECT_EQ(first->get_title().raw(), ta);
  EXPECT_FALSE(first->tabs().tabBarVisible());
  // The new window is a document window like any other: its tab commands and new-tab button work.
  EXPECT_TRUE(b->window().tabs().onNewTab);

  // Dropped onto the first window's tabs it joins them; the window it leaves empty closes.
  auto second = b->sharedWindow();
  dropTab(*b, &first->tabs().notebook());
  EXPECT_EQ(&b->window(), first.get());
  EXPECT_EQ(describe(), "[" + ta + ", " + tb + "*]");
  ASSERT_TRUE(test::runUntil([&] { return !second->get_visible(); }, 5));
  EXPECT_EQ(first->get_title().raw(), tb);

  // The moved document closes as a tab of its new window.
  EXPECT_TRUE(b->closeTab());
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().size() == 1; }, 5));
  EXPECT_EQ(describe(), "[" + ta + "*]");
  EXPECT_TRUE(first->get_visible());
}

TEST_F(TabsWindow, WithTheSettingOffEachDocumentHasAWindowOfItsOwn) {
  Tabs::setOpenInTabs(false, {});
  auto first = delegate->newDoc();
  auto second = delegate->newDoc();
  EXPECT_NE(&first->window(), &second->window());
  EXPECT_EQ(second->window().tabbingMode, "automatic");
  // Switching it on reaches the open windows at once without regrouping them; the next one joins.
  Tabs::setOpenInTabs(true, delegate->docs());
  EXPECT_EQ(first->window().tabbingMode, "preferred");
  EXPECT_NE(&first->window(), &second->window());
  auto third = delegate->newDoc();
  EXPECT_TRUE(&third->window() == &first->window() || &third->window() == &second->window());
}

// The tabs of one window share a web process, also where the views draw without hardware acceleration
// (as on a machine whose OpenGL is a software rasterizer): both engines open their documents, and the
// first, brought to the front, still draws after the second joined it.
TEST_F(TabsWindow, TheTabsOfAWindowShareOneWebProcess) {
  auto& context = EngineWebContext::shared();
  const bool accelerated = !context.drawsWithoutAcceleration();
  context.drawWithoutAcceleration(true);
  const auto before = test::webProcesses();
  auto [a, b] = openTwo();
  ASSERT_EQ(&a->window(), &b->window());
  EXPECT_EQ(tabsWebProcessesSince(before), 1u);
  a->present();
  a->call("window.quova.goTo(1)");
  EXPECT_TRUE(test::runUntil([&] { return a->pageIndex() == 1; }, 20));
  context.drawWithoutAcceleration(!accelerated);
}

// A tab in the back draws nothing (a hidden page paints no frames): a sheet asked for there is drawn
// once the tab shows, not given up at the drawing's limit as one that cannot be drawn. In the back it keeps the drawing of the sheet it shows only.
TEST_F(TabsWindow, ASheetAskedForInATabInTheBackIsDrawnOnceTheTabShows) {
  auto [a, b] = openTwo();
  ASSERT_EQ(delegate->focusedDoc(), b);
  a->call("window.quova.goTo(1)");
  // Longer than a sheet's drawing may take: a drawing that waited in the back would be given up by now.
  test::pump(16.0);
  std::optional<Json> drawn;
  const std::string count =
      "JSON.stringify([document.querySelectorAll('canvas.paper').length, document.querySelectorAll('.sheet-problem').length])";
  a->evaluateJSON(count, [&](std::optional<Json> v) { drawn = v.value_or(Json()); });
  ASSERT_TRUE(test::runUntil([&] { return drawn.has_value(); }, 10));
  ASSERT_TRUE(drawn->is_array());
  EXPECT_LE((*drawn)[0].get<int>(), 1);
  a->present();
  ASSERT_TRUE(test::runUntil([&] { return a->pageIndex() == 1; }, 30));
  drawn.reset();
  a->evaluateJSON("JSON.stringify([document.querySelector('.sheet[data-index=\"1\"] canvas.paper') ? 1 : 0, "
                  "document.querySelectorAll('.sheet-problem').length])",
                  [&](std::optional<Json> v) { drawn = v.value_or(Json()); });
  ASSERT_TRUE(test::runUntil([&] { return drawn.has_value(); }, 10));
  ASSERT_TRUE(drawn->is_array());
  EXPECT_EQ((*drawn)[0].get<int>(), 1);
  EXPECT_EQ((*drawn)[1].get<int>(), 0);
}

// A tab in the back gives back its sheets' drawing worker (about 20 MB each) and keeps its model: with
// both documents idle, the window's web process runs each document's reading worker and the front
// tab's drawing worker only. Chosen again, the tab's sheet is drawn and its markups are the ones it had.
TEST_F(TabsWindow, ATabInTheBackLetsItsDrawingWorkerGoAndKeepsItsModel) {
  const auto before = test::webProcesses();
  delegate->openFiles({test::kSample.string(), (test::kFixtures / "pdfa-mixed.pdf").string()});
  ASSERT_EQ(delegate->docs().size(), 2u);
  auto a = delegate->docs()[0], b = delegate->docs()[1];
  ASSERT_TRUE(test::runUntil([&] { return a->mirror().modelRev() && b->mirror().modelRev() && !b->markups().empty(); }, 30));
  std::optional<Json> drawn;
  auto sheetDrawn = [&] {
    drawn.reset();
    b->evaluateJSON("JSON.stringify([document.querySelector('.sheet[data-index=\"0\"] canvas.paper') ? 1 : 0, "
                    "document.querySelectorAll('.sheet-problem').length])",
                    [&](std::optional<Json> v) { drawn = v.value_or(Json()); });
    return test::runUntil([&] { return drawn.has_value(); }, 10) && drawn->is_array() && (*drawn)[0] == 1;
  };
  // Its sheet and its strip drawn: a drawing still under way when the tab goes to the back waits there
  // with its worker until the tab shows.
  ASSERT_TRUE(test::runUntil([&] { return b->filmstrip().visibleThumbnailsShown() && sheetDrawn(); }, 30));
  delegate->buildMenu();
  // The drawing with markups goes to the back.
  app->activate_action("selectNextTab");
  ASSERT_EQ(delegate->focusedDoc(), a);
  const auto markups = b->markups().size();
  const auto rev = b->mirror().modelRev();
  ASSERT_GT(markups, 0u);
  // The workers that read text and the front tab's drawing worker go after a few idle seconds; the front
  // tab's drawing worker is replaced at once, the back tab's is not: three workers, for 6 s on end
  // (longer than a worker's idle time, so a drawing worker of the back tab's would have come back).
  double since = -1;
  EXPECT_TRUE(test::runUntil([&] {
    if (tabsWorkersSince(before) != 3) since = -1;
    else if (since < 0) since = g_get_monotonic_time() / 1e6;
    return since >= 0 && g_get_monotonic_time() / 1e6 - since > 6;
  }, 60)) << tabsWorkersSince(before) << " workers";

  app->activate_action("selectPreviousTab");
  ASSERT_EQ(delegate->focusedDoc(), b);
  EXPECT_TRUE(test::runUntil(sheetDrawn, 30));
  ASSERT_TRUE(drawn && drawn->is_array());
  EXPECT_EQ((*drawn)[1], 0);
  EXPECT_EQ(b->markups().size(), markups);
  EXPECT_EQ(b->mirror().modelRev(), rev);
}

// Documents in windows of their own run a web process each.
TEST_F(TabsWindow, DocumentsInWindowsOfTheirOwnRunAWebProcessEach) {
  Tabs::setOpenInTabs(false, {});
  const auto before = test::webProcesses();
  delegate->openFiles({outline.string(), test::kSample.string()});
  ASSERT_EQ(delegate->docs().size(), 2u);
  auto a = delegate->docs()[0], b = delegate->docs()[1];
  ASSERT_NE(&a->window(), &b->window());
  ASSERT_TRUE(test::runUntil([&] { return a->pageCount() > 0 && b->pageCount() > 0; }, 30));
  EXPECT_EQ(tabsWebProcessesSince(before), 2u);
}

TEST_F(TabsWindow, TheNewTabButtonsFilesOpenOnceEachInTheAnchorWindow) {
  fs::path dir = fs::temp_directory_path() / ("quova-tabs-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (auto name : {"one.pdf", "two.pdf"}) fs::copy_file(outline, dir / name);
  fs::create_symlink(dir / "one.pdf", dir / "link.pdf");

  Tabs::setOpenInTabs(false, {});
  auto anchor = delegate->newDoc();
  delegate->openIn(*anchor, dir / "one.pdf");
  auto elsewhere = delegate->newDoc();
  ASSERT_NE(&anchor->window(), &elsewhere->window());
  // The open file, by another form of its path, comes forward; the new one joins the anchor's window.
  delegate->openInNewTabs({(dir / "link.pdf").string(), (dir / "two.pdf").string()}, &anchor->window());
  ASSERT_EQ(delegate->docs().size(), 3u);
  auto added = delegate->docs()[2];
  EXPECT_EQ(&added->window(), &anchor->window());
  EXPECT_EQ(delegate->openingPath(*added), (dir / "two.pdf").string());
  EXPECT_EQ(anchor->window().tabs().count(), 2u);
  fs::remove_all(dir);
}

TEST_F(TabsWindow, ClosingADirtyTabAsksForThatDocumentOnly) {
  auto [a, b] = openTwo();
  auto window = a->sharedWindow();
  a->setDirty(true);
  EXPECT_FALSE(a->closeTab());
  EXPECT_EQ(question(), asking("outline.pdf"));
  EXPECT_EQ(window->tabs().count(), 2u);
  ASSERT_TRUE(answer(kDontSave));
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().size() == 1; }, 5));
  EXPECT_EQ(delegate->docs()[0], b);
  EXPECT_TRUE(window->get_visible());
  EXPECT_EQ(describe(), "[" + b->title() + "*]");
}

TEST_F(TabsWindow, ClosingTheWindowAsksEachDirtyTabInTurn) {
  auto [a, b] = openTwo();
  auto window = a->sharedWindow();
  a->setDirty(true);
  b->setDirty(true);
  window->close();
  ASSERT_TRUE(test::runUntil([&] { return !question().empty(); }, 5));
  EXPECT_EQ(question(), asking("outline.pdf"));
  EXPECT_EQ(window->tabs().selected(), a);
  ASSERT_TRUE(answer(kDontSave));
  // The next one is asked once the first has closed.
  ASSERT_TRUE(test::runUntil([&] { return question() == asking("A-101 First Floor Plan.pdf"); }, 5));
  EXPECT_EQ(delegate->docs().size(), 1u);
  ASSERT_TRUE(answer(kDontSave));
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().empty(); }, 5));
  EXPECT_FALSE(window->get_visible());
}

TEST_F(TabsWindow, CancellingTheQuestionKeepsTheWindowAndItsOtherTabs) {
  auto [a, b] = openTwo();
  auto window = a->sharedWindow();
  b->setDirty(true);
  window->close();
  // The clean tab closes; the dirty one asks.
  ASSERT_TRUE(test::runUntil([&] { return question() == asking("A-101 First Floor Plan.pdf"); }, 5));
  ASSERT_TRUE(answer(1));
  ASSERT_TRUE(test::runUntil([&] { return question().empty(); }, 5));
  test::pump(0.2);
  EXPECT_EQ(delegate->docs().size(), 1u);
  EXPECT_EQ(delegate->docs()[0], b);
  EXPECT_TRUE(window->get_visible());
}

TEST_F(TabsWindow, QuittingAsksEachDirtyTabInTurnAndACancelStopsIt) {
  auto [a, b] = openTwo();
  a->setDirty(true);
  b->setDirty(true);

  EXPECT_FALSE(delegate->requestQuit());
  EXPECT_EQ(question(), asking("outline.pdf"));
  EXPECT_EQ(a->window().tabs().selected(), a);
  ASSERT_TRUE(answer(kDontSave));
  // Once the first has closed the quit goes on with the next, which comes to the front.
  ASSERT_TRUE(test::runUntil([&] { return question() == asking("A-101 First Floor Plan.pdf"); }, 5));
  EXPECT_EQ(b->window().tabs().selected(), b);
  // The session is the one saved when the quit began, with both documents.
  EXPECT_EQ(Session::decode(stored[std::string(Session::key)]).size(), 2u);

  // Cancelling ends the quit: the document stays open and nothing more is asked.
  ASSERT_TRUE(answer(1));
  test::pump(0.3);
  EXPECT_EQ(question(), "");
  EXPECT_FALSE(delegate->exitStatus());
  ASSERT_EQ(delegate->docs().size(), 1u);

  // A new quit asks again and ends the application once it is answered.
  EXPECT_FALSE(delegate->requestQuit());
  EXPECT_EQ(question(), asking("A-101 First Floor Plan.pdf"));
  ASSERT_TRUE(answer(kDontSave));
  ASSERT_TRUE(test::runUntil([&] { return delegate->exitStatus().has_value(); }, 5));
  EXPECT_EQ(delegate->exitStatus(), 0);
}

}  // namespace
