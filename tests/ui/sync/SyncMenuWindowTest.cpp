// The Sync menu on a drawing connected to a project of the sync server the test starts (server/main.mjs on
// a loopback port): Update Sheets from Project asks about the project's issue and is enabled only while
// the drawing is linked; Disconnect Document unlinks it (no link file, no offline folder, no more of the
// project's markups); Forget This Computer's Servers leaves no token in the keyring, asked with the
// keyring's own tool.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "app/sync/DocSync.hpp"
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

  // Uploads `file` to the project at `path` as a member with `token`, the way another member's copy would.
  void upload(const fs::path& file, const std::string& token, const std::string& project, const std::string& path) {
    const std::string said = test::trimmedOutput(test::commandOutput(
        "node -e \"const fs = require('fs'); fetch(process.argv[1] + '/api/v1/projects/' + process.argv[2] + "
        "'/documents?path=' + encodeURIComponent(process.argv[3]), {method: 'PUT', headers: {Authorization: 'Bearer ' + "
        "process.argv[4]}, body: fs.readFileSync(process.argv[5])}).then((r) => console.log(r.status))\" '" +
        server + "' '" + project + "' '" + path + "' '" + token + "' '" + file.string() + "'"));
    ASSERT_EQ(said, "200");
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
  upload(fileA, token, project, "A-101.pdf");

  auto b = openActive(fileB);
  ASSERT_TRUE(b);
  auto a = openActive(fileA);
  ASSERT_TRUE(a);
  for (auto* doc : {a.get(), b.get()}) ASSERT_TRUE(test::runUntil([&] { return live(*doc); }, 30)) << doc->statusRightText();
  // Offline sheets kept beside the drawing, as a "syncPersist" of the engine leaves them.
  SyncStore::applyInserts(Json{{"ins-1", "JVBERi0xLjcK"}}, *a->sync().link(), fileA);
  ASSERT_TRUE(test::runUntil([&] { return fs::exists(SyncQueueStore::folder(fileA) / "index.json"); }, 10));

  // Update Sheets from Project: the project's issue of the drawing matches its one sheet.
  chooseSyncItem(input, *a, "syncPull", "Update Sheets from Project", "sync-menu-connected.png");
  ASSERT_TRUE(test::runUntil([&] { return a->sync().shownPrompt() != nullptr; }, 30));
  EXPECT_EQ(a->sync().shownPrompt()->title(), "Update 1 sheet from the project?");
  a->sync().shownPrompt()->answer(ListAlert::first + 1);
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
