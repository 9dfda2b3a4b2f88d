// The Sync menu on a drawing connected to a project of the sync server the test starts (server/main.mjs on
// a loopback port): Update Sheets from Project asks the server for the project's issue and is enabled only while
// the drawing is linked; Disconnect Document unlinks it (no link file, no offline folder, no more of the
// project's markups); Forget This Computer's Servers leaves no token in the keyring, asked with the
// keyring's own tool. Tools shared through the Tool Chest window's Project Tools pull-down reach the other
// member's Tool Chest, toolbar and command palette, and leave them when removed. A sheet inserted through
// Sheets ▸ Insert Pages… while the server is down waits beside the drawing and reaches the other member
// once the server is back. A set window moved from a linked file to an unlinked one lists no project tools.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/chest/ToolChestWindow.hpp"
#include "app/document/Doc.hpp"
#include "app/layout/ToolbarView.hpp"
#include "app/palette/CommandPalette.hpp"
#include "core/chest/ProjectTools.hpp"
#include "core/foundation/Settings.hpp"
#include "core/layout/ToolChestMenu.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "app/sync/DocSync.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/sync/SyncLink.hpp"
#include "core/sync/SyncQueueStore.hpp"
#include "platform/sync/SyncStore.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
#include "tests/ui/sync/SyncTestServer.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class SyncMenuWindow : public test::ShellTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(test::unlockTestKeyring(), 0); }

  void SetUp() override {
    test::ShellTest::SetUp();
    for (const auto& s : SyncStore::servers()) SyncStore::forget(s);
    sync.start();
    server = sync.address();
  }

  void TearDown() override {
    test::ShellTest::TearDown();
    for (const auto& s : SyncStore::servers()) SyncStore::forget(s);
    SyncStore::forget(server);
    sync.stop();
  }

  bool enabled(const std::string& id) {
    delegate->menus().refresh();
    return delegate->menus().bar()->enabled(id);
  }

  // Chooses a Sync menu item with the pointer once the menus enable it; the menu's popover is captured
  // under `capture` first when captures are asked for.
  void chooseSyncItem(test::Input& input, Doc& doc, const std::string& id, const std::string& title,
                      const std::string& capture = "") {
    ASSERT_TRUE(test::runUntil([&] { return enabled(id); }, 20)) << title;
    GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(doc.window().gobj()), "Sync");
    ASSERT_NE(menu, nullptr);
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR"); captures && !capture.empty()) {
      test::pump(0.3);
      EXPECT_TRUE(test::capturePng(*Glib::wrap(menu), fs::path(captures) / capture));
    }
    GtkWidget* item = test::menuItem(menu, title);
    ASSERT_NE(item, nullptr) << title;
    test::clickWidget(input, *Glib::wrap(item));
  }

  // The token another process finds in the keyring for the server.
  static std::string keyringToken(const std::string& server) {
    return test::trimmedOutput(
        test::commandOutput("secret-tool lookup service com.brenmoor.Quova.sync account '" + server + "' 2>/dev/null"));
  }

  // A copy of a one-sheet drawing in its own folder, linked to the project.
  fs::path linkedCopy(const std::string& folderName, const std::string& project) {
    const fs::path file = folder.path() / folderName / "A-101.pdf";
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(test::makeSheets(file, 1));
    SyncLink link;
    link.server = server;
    link.project = project;
    link.projectName = "Tower A";
    link.path = "A-101.pdf";
    EXPECT_TRUE(SyncLinkFile::save(link, file));
    return file;
  }

  static bool live(Doc& doc) { return doc.statusRightText().find("\u25CF Tower A") != std::string::npos; }

  test::TempFolder folder{"quova-sync-menu"};
  test::SyncTestServer sync{folder.path()};
  std::string server;
};

}  // namespace

TEST_F(SyncMenuWindow, UpdateSheetsAsksAboutTheProjectsIssueAndDisconnectUnlinksTheDrawing) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  const auto [token, project] = sync.member("Ann");
  ASSERT_FALSE(token.empty());
  ASSERT_TRUE(SyncStore::setToken(token, server));
  SyncStore::remember(server);
  const fs::path fileA = linkedCopy("a", project);
  const fs::path fileB = linkedCopy("b", project);

  auto b = openActive(fileB);
  ASSERT_TRUE(b);
  auto a = openActive(fileA);
  ASSERT_TRUE(a);
  for (auto* doc : {a.get(), b.get()}) ASSERT_TRUE(test::runUntil([&] { return live(*doc); }, 30)) << doc->statusRightText();
  // Offline sheets kept beside the drawing, as a "syncPersist" of the engine leaves them.
  SyncStore::applyInserts(Json{{"ins-1", "JVBERi0xLjcK"}}, *a->sync().link(), fileA);
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(SyncQueueStore::folder(fileA) / "index.json"); }, 10));

  // Update Sheets from Project asks the server for the project's issue of the drawing, which has none yet.
  chooseSyncItem(input, *a, "syncPull", "Update Sheets from Project", "sync-menu-connected.png");
  ASSERT_TRUE(test::runUntil([&] { return a->sync().shownPrompt() != nullptr; }, 30));
  EXPECT_EQ(a->sync().shownPrompt()->title(), "Couldn't download the project's sheet");
  a->sync().shownPrompt()->answer(ListAlert::first);
  ASSERT_TRUE(test::runUntil([&] { return a->sync().shownPrompt() == nullptr; }, 10));

  // Disconnect Document: no link file, no offline folder, no sync text, and Update Sheets is disabled.
  chooseSyncItem(input, *a, "syncDisconnectDoc", "Disconnect Document");
  ASSERT_TRUE(test::runUntil([&] { return !a->sync().link(); }, 10));
  EXPECT_TRUE(test::runUntil([&] { return !fs::exists(SyncQueueStore::folder(fileA)); }, 10)) << "the offline folder goes";
  EXPECT_FALSE(fs::exists(SyncLinkFile::path(fileA))) << "the link file goes";
  EXPECT_FALSE(a->sync().statusText());
  EXPECT_FALSE(enabled("syncPull"));
  EXPECT_TRUE(enabled("syncDisconnectDoc")) << "a drawing stays disconnectable, whatever its link";

  // A markup B makes reaches the server and not A.
  b->call("window.quova.applyEdits([{ op: 'put', markup: { id: 'after-disconnect', type: 'text', page: 0, "
          "geometry: { rect: [100, 100, 200, 140] }, contents: 'From B' } }])");
  ASSERT_TRUE(test::runUntil([&] { auto l = SyncLinkFile::read(fileB); return l && l->head > 0 && l->queue.empty(); }, 30))
      << "the server has B's markup";
  test::pump(2.0);
  EXPECT_EQ(test::markupWithId(*a, "after-disconnect"), nullptr);
  EXPECT_FALSE(fs::exists(SyncLinkFile::path(fileA))) << "nothing links the drawing again";
}

TEST_F(SyncMenuWindow, ForgetThisComputersServersLeavesNoTokenInTheKeyring) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  const std::string other = "https://sync.example.org";
  for (const auto& s : {server, other}) {
    ASSERT_TRUE(SyncStore::setToken("tok-forget-" + s, s));
    SyncStore::remember(s);
  }
  ASSERT_FALSE(keyringToken(other).empty());
  const fs::path file = folder.path() / "A-101.pdf";
  ASSERT_TRUE(test::makeSheets(file, 1));
  auto doc = openActive(file);
  ASSERT_TRUE(doc);

  chooseSyncItem(input, *doc, "syncForget", "Forget This Computer's Servers");
  EXPECT_TRUE(test::runUntil([] { return SyncStore::servers().empty(); }, 10));
  for (const auto& s : {server, other}) {
    EXPECT_EQ(keyringToken(s), "") << s;
    EXPECT_FALSE(SyncStore::token(s)) << s;
  }
  SyncStore::forget(other);
}

namespace {

GtkFileChooser* shownFilePanel() {
  for (auto* window : Gtk::Window::list_toplevels())
    if (window->get_visible() && GTK_IS_FILE_CHOOSER(window->gobj())) return GTK_FILE_CHOOSER(window->gobj());
  return nullptr;
}

// The inserts the queue folder's index lists.
std::size_t queuedInserts(const fs::path& file) {
  const auto text = test::readFile(SyncQueueStore::folder(file) / "index.json");
  if (!text) return 0;
  const auto index = Json::parse(*text, nullptr, false);
  return index.is_object() && index.contains("inserts") && index["inserts"].is_object() ? index["inserts"].size() : 0;
}

}  // namespace

TEST_F(SyncMenuWindow, ASheetInsertedWhileTheServerIsDownReachesTheOtherMemberOnceItIsBack) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  const auto [token, project] = sync.member("Ann");
  ASSERT_FALSE(token.empty());
  ASSERT_TRUE(SyncStore::setToken(token, server));
  const fs::path fileA = linkedCopy("a", project);
  const fs::path fileB = linkedCopy("b", project);
  auto b = openActive(fileB);
  ASSERT_TRUE(b);
  auto a = openActive(fileA);
  ASSERT_TRUE(a);
  for (auto* doc : {a.get(), b.get()}) ASSERT_TRUE(test::runUntil([&] { return live(*doc); }, 30)) << doc->statusRightText();
  EXPECT_TRUE(a->sync().sheetsAllowed()) << "a member who may change the project may change its sheets while live";

  // The server goes: A is offline.
  sync.stop();
  ASSERT_TRUE(test::runUntil([&] { return a->statusRightText().find("\u25CB Tower A") != std::string::npos; }, 30))
      << a->statusRightText();

  // Sheets ▸ Insert Pages… on A, a one-sheet PDF chosen in the open panel.
  const fs::path other = folder.path() / "S-001.pdf";
  ASSERT_TRUE(test::makeSheets(other, 1));
  GtkWidget* menu = test::openBarMenu(input, GTK_WIDGET(a->window().gobj()), "Sheets");
  ASSERT_NE(menu, nullptr);
  GtkWidget* item = test::menuItem(menu, "Insert Pages…");
  ASSERT_NE(item, nullptr);
  test::clickWidget(input, *Glib::wrap(item));
  GtkFileChooser* panel = nullptr;
  ASSERT_TRUE(test::runUntil([&] { return (panel = shownFilePanel()) != nullptr; }, 10)) << "the open panel";
  ASSERT_TRUE(test::chooseInDialog(panel, other));
  gtk_dialog_response(GTK_DIALOG(panel), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(test::runUntil([&] { return a->pageCount() == 2; }, 60));
  // The insert waits beside the drawing, and the status counts it.
  ASSERT_TRUE(test::runUntil([&] { return queuedInserts(fileA) == 1; }, 20)) << "the offline folder keeps the sheet";
  EXPECT_NE(a->statusRightText().find("pending \u00B7 offline"), std::string::npos) << a->statusRightText();
  EXPECT_EQ(b->pageCount(), 1);
  const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
  if (captures) {
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(a->window(), fs::path(captures) / "sync-sheet-inserted-offline.png"));
  }

  // The server is back on its port, and the user turns to B: B gets the sheet and keeps it in its file;
  // A's folder empties. (A drawing that isn't shown draws nothing, so it finishes taking the sheet,
  // drawn and saved, once it shows.)
  sync.start(sync.port());
  b->window().tabs().select(*b);
  b->window().present();
  ASSERT_TRUE(test::runUntil([&] { return b->pageCount() == 2; }, 60)) << "B has the sheet";
  EXPECT_TRUE(test::runUntil([&] { return !fs::exists(SyncQueueStore::folder(fileA)); }, 30)) << "A's offline folder goes";
  const std::string pagesOfB = "qpdf --show-npages '" + fileB.string() + "'";
  EXPECT_TRUE(test::runUntil([&] { return test::trimmedOutput(test::commandOutput(pagesOfB)) == "2"; }, 60))
      << "B saved the sheet it took";
  EXPECT_TRUE(test::runUntil([&] { return !b->isDirty(); }, 10));
  if (captures) {
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(b->window(), fs::path(captures) / "sync-sheet-taken.png"));
  }
  EXPECT_TRUE(test::runUntil([&] { return live(*a) && a->statusRightText().find("pending") == std::string::npos; }, 30))
      << a->statusRightText();
}

namespace {

// The Project Tools pull-down's rows as text, "(off)" after a disabled one.
std::vector<std::string> projectMenuRows(ToolChestWindow& window) {
  std::vector<std::string> rows;
  for (auto* row = window.projectMenu().get_first_child(); row; row = row->get_next_sibling()) {
    if (auto* button = dynamic_cast<Gtk::Button*>(row)) rows.push_back(button->get_label().raw() + (row->get_sensitive() ? "" : " (off)"));
    else if (auto* label = dynamic_cast<Gtk::Label*>(row)) rows.push_back(label->get_text().raw() + " (off)");
  }
  return rows;
}

Gtk::Button* projectMenuButton(ToolChestWindow& window, const std::string& title) {
  for (auto* row = window.projectMenu().get_first_child(); row; row = row->get_next_sibling())
    if (auto* button = dynamic_cast<Gtk::Button*>(row); button && button->get_label().raw() == title) return button;
  return nullptr;
}

std::vector<std::string> paletteToolIds(Doc& doc) {
  std::vector<std::string> ids;
  CommandPalette::toggle(doc);
  if (!test::runUntil([&] { return CommandPalette::shown(doc) != nullptr; }, 10)) return ids;
  for (const auto& entry : CommandPalette::shown(doc)->catalog())
    if (entry.id.starts_with("project:")) ids.push_back(entry.id);
  CommandPalette::shown(doc)->close(false);
  test::runUntil([&] { return CommandPalette::shown(doc) == nullptr; }, 10);
  return ids;
}

}  // namespace

TEST_F(SyncMenuWindow, ToolsSharedThroughTheToolChestReachTheOtherMemberAndLeaveWhenRemoved) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  Settings::setToolChest({{{"name", "Red box"}, {"type", "rect"}, {"set", "Walls"}, {"style", {{"stroke", "#FF0000"}}}},
                          {{"name", "Door cloud"}, {"type", "cloud"}, {"set", "Walls"}, {"style", {{"stroke", "#E00000"}}}}});
  const auto [token, project] = sync.member("Ann");
  ASSERT_FALSE(token.empty());
  ASSERT_TRUE(SyncStore::setToken(token, server));
  auto b = openActive(linkedCopy("b", project));
  ASSERT_TRUE(b);
  auto a = openActive(linkedCopy("a", project));
  ASSERT_TRUE(a);
  for (auto* doc : {a.get(), b.get()}) ASSERT_TRUE(test::runUntil([&] { return live(*doc); }, 30)) << doc->statusRightText();

  ToolChestWindow::show(*a, false);
  auto* window = ToolChestWindow::open();
  ASSERT_NE(window, nullptr);
  std::vector<std::string> asked;
  window->alertShown = [&](Gtk::MessageDialog& d) {
    asked.push_back(d.property_text().get_value());
    d.response(Gtk::ResponseType::ACCEPT);
  };
  ToolChestModel::SetRef walls;
  for (const auto& set : window->model().sets())
    if (set->name == "Walls") walls = set;
  ASSERT_TRUE(walls);
  window->select(ToolChestModel::ofSet(walls));
  test::pump(0.3);
  test::clickWidget(input, window->projectButton());
  ASSERT_TRUE(test::runUntil([&] { return window->projectMenu().get_mapped(); }, 10));
  EXPECT_EQ(projectMenuRows(*window), std::vector<std::string>{"Share \u201CWalls\u201D with Project\u2026"});
  auto* share = projectMenuButton(*window, "Share \u201CWalls\u201D with Project\u2026");
  ASSERT_NE(share, nullptr);
  test::clickWidget(input, *share);
  ASSERT_TRUE(test::runUntil([&] { return !asked.empty(); }, 10));
  EXPECT_EQ(asked.front(), "Share 2 tools with Tower A?");

  // B's Tool Chest menu of the toolbar, its palette and (once B shows it) the Tool Chest window list them.
  ASSERT_TRUE(test::runUntil([&] { return b->sync().projectTools().size() == 2; }, 30));
  const std::string listing = ToolChestMenu::listing(b->toolbar().chestItems());
  EXPECT_NE(listing.find("Project Tools"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Walls \u25B8 Door cloud"), std::string::npos) << listing;
  EXPECT_EQ(paletteToolIds(*b), (std::vector<std::string>{"project:Walls/Red box", "project:Walls/Door cloud"}));

  // A's pull-down lists them for removal; Remove All Project Tools takes them from B as well.
  ASSERT_TRUE(test::runUntil([&] { return a->sync().projectTools().size() == 2; }, 30));
  test::pump(0.3);
  test::clickWidget(input, window->projectButton());
  ASSERT_TRUE(test::runUntil([&] { return window->projectMenu().get_mapped() && projectMenuRows(*window).size() > 1; }, 10));
  EXPECT_EQ(projectMenuRows(*window),
            (std::vector<std::string>{"Share \u201CWalls\u201D with Project\u2026", "Remove from Project Tools (off)",
                                      "Walls \u25B8 Red box", "Walls \u25B8 Door cloud", "Remove All Project Tools"}));
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    for (auto* up = window->projectMenu().get_parent(); up; up = up->get_parent())
      if (dynamic_cast<Gtk::Popover*>(up)) {
        EXPECT_TRUE(test::capturePng(*up, fs::path(captures) / "sync-toolchest-project-tools.png"));
        break;
      }
  }
  auto* removeAll = projectMenuButton(*window, "Remove All Project Tools");
  ASSERT_NE(removeAll, nullptr);
  test::clickWidget(input, *removeAll);
  EXPECT_TRUE(test::runUntil([&] { return b->sync().projectTools().empty(); }, 30)) << "the tools leave B";
  EXPECT_TRUE(paletteToolIds(*b).empty());
  EXPECT_EQ(ToolChestMenu::listing(b->toolbar().chestItems()).find("Project Tools"), std::string::npos);
  window->sheet().end(0);
  test::pump(0.2);
  Settings::setToolChest({});
}

// A set window whose first file is linked to the project lists the project's tools; moved with the
// pointer to the set's unlinked file, its toolbar's Tool Chest menu, Tools ▸ Tool Chest and the palette
// list none, also after the engine had time to report anything of the project it left.
TEST_F(SyncMenuWindow, ASetWindowMovedFromALinkedFileToAnUnlinkedOneListsNoProjectTools) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  const auto [token, project] = sync.member("Ann");
  ASSERT_FALSE(token.empty());
  ASSERT_TRUE(SyncStore::setToken(token, server));
  const fs::path set = folder.path() / "Tower";
  fs::create_directories(set);
  ASSERT_TRUE(test::makeSheets(set / "A-101.pdf", 1));
  SyncLink link;
  link.server = server;
  link.project = project;
  link.projectName = "Tower A";
  link.path = "A-101.pdf";
  ASSERT_TRUE(SyncLinkFile::save(link, set / "A-101.pdf"));
  ASSERT_TRUE(test::makeSheets(set / "A-102.pdf", 1));

  auto doc = delegate->newDoc();
  doc->window().present();
  doc->set().open(set);
  ASSERT_TRUE(test::runUntil([&] { return doc->url() == set / "A-101.pdf" && doc->isReady(); }, 60));
  ASSERT_TRUE(test::runUntil([&] { return live(*doc); }, 30)) << doc->statusRightText();
  const Json shared = Json::array({{{"name", "Red box"}, {"type", "rect"}, {"set", "Walls"}, {"style", {{"stroke", "#FF0000"}}}}});
  std::optional<std::string> failed;
  doc->pageAsync(ProjectTools::call("share"), Json{{"arg", shared}},
                 [&](std::optional<Json>, std::optional<std::string> error) { failed = error; });
  ASSERT_TRUE(test::runUntil([&] { return doc->sync().projectTools().size() == 1; }, 30)) << failed.value_or("");
  ASSERT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
  delegate->menus().refresh();
  EXPECT_NE(ToolChestMenu::listing(doc->toolbar().chestItems()).find("Project Tools"), std::string::npos);
  EXPECT_NE(delegate->menus().bar()->filled("chest").find("Red box"), std::string::npos) << delegate->menus().bar()->filled("chest");
  EXPECT_EQ(paletteToolIds(*doc), std::vector<std::string>{"project:Walls/Red box"});

  // The set's second file, chosen in the side pane.
  auto& sidebar = doc->sidebar();
  ASSERT_TRUE(test::runUntil([&] { return sidebar.view().get_mapped() && sidebar.cell(1) && sidebar.cell(1)->get_mapped(); }, 10));
  test::clickWidget(input, *sidebar.cell(1));
  ASSERT_TRUE(test::runUntil([&] { return doc->url() == set / "A-102.pdf" && doc->isReady(); }, 60));
  test::pump(1.5);
  EXPECT_FALSE(doc->sync().link());
  EXPECT_TRUE(doc->sync().projectTools().empty());
  EXPECT_EQ(ToolChestMenu::listing(doc->toolbar().chestItems()).find("Project Tools"), std::string::npos)
      << ToolChestMenu::listing(doc->toolbar().chestItems());
  delegate->menus().refresh();
  EXPECT_EQ(delegate->menus().bar()->filled("chest").find("Red box"), std::string::npos) << delegate->menus().bar()->filled("chest");
  EXPECT_TRUE(paletteToolIds(*doc).empty());
}
