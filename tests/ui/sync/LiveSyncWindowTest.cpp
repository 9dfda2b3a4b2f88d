// Two document windows on copies of one drawing linked to a project of the sync server the test starts
// (server/main.mjs on a loopback port, its member made with server/admin.mjs and an invite code): a
// markup drawn in one with the X server's pointer shows in the other's Markups List; with the server
// stopped, a change waits in the first one's queue (the status band and the link file say so), survives
// closing the window, and reaches the other once the server runs again. No token is written out.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/sync/DocSync.hpp"
#include "core/sync/SyncLink.hpp"
#include "platform/sync/SyncStore.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/sync/SyncTestServer.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class LiveSyncWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(test::unlockTestKeyring(), 0); }

  void SetUp() override { test::startGtk(); }

  void TearDown() override {
    for (auto* doc : {&a, &b})
      if (*doc) (*doc)->window().destroy();
    a.reset();
    b.reset();
    test::pump(0.1);
    sync.stop();
    if (!server.empty()) SyncStore::forget(server);
  }

  // Starts the server on `port` ("0": a free one); its address.
  void startServer(const std::string& port) {
    sync.start(port);
    server = sync.address();
  }

  std::string statusOf(Doc& doc) { return doc.statusRightText(); }

  static bool listHasContents(Doc& doc, const std::string& type) {
    for (const auto& row : doc.list().model().all())
      if (json::str(row, "type") == type) return true;
    return false;
  }

  test::TempFolder folder{"quova-livesync"};
  test::SyncTestServer sync{folder.path()};
  std::string server;
  std::shared_ptr<Doc> a;
  std::shared_ptr<Doc> b;
};

}  // namespace

TEST_F(LiveSyncWindow, AMarkupDrawnInOneWindowReachesTheOtherAndOfflineWorkWaitsForTheServer) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  startServer("0");
  const auto [token, project] = sync.member("Ann");
  ASSERT_FALSE(token.empty());
  ASSERT_TRUE(SyncStore::setToken(token, server));

  // Two copies of one drawing, each linked to the project.
  const fs::path fileA = folder.path() / "a" / "A-101.pdf";
  const fs::path fileB = folder.path() / "b" / "A-101.pdf";
  fs::create_directories(fileA.parent_path());
  fs::create_directories(fileB.parent_path());
  ASSERT_TRUE(test::makeSheets(fileA, 1));
  fs::copy_file(fileA, fileB);
  SyncLink link;
  link.server = server;
  link.project = project;
  link.projectName = "Tower A";
  link.path = "A-101.pdf";
  ASSERT_TRUE(SyncLinkFile::save(link, fileA));
  ASSERT_TRUE(SyncLinkFile::save(link, fileB));

  testing::internal::CaptureStderr();
  b = test::openWindow(fileB, 1000, 700);
  ASSERT_TRUE(test::drawingRead(*b));
  a = test::openWindow(fileA, 1500, 800);
  ASSERT_TRUE(test::drawingRead(*a));
  for (auto* doc : {&a, &b})
    ASSERT_TRUE(test::runUntil([&] { return statusOf(**doc).find("\u25CF Tower A") != std::string::npos; }, 30))
        << statusOf(**doc);

  // A rectangle drawn in A with the pointer shows in B's Markups List.
  a->window().present();
  a->call("window.quova.fit('page')");
  test::pump(0.5);
  test::PointerSheet sheet(*a, input);
  ASSERT_TRUE(sheet.calibrate());
  a->call("window.quova.setTool('rect', {sticky: false})");
  ASSERT_TRUE(test::runUntil([&] { return a->tool() == "rect"; }, 10));
  test::pump(0.2);
  ASSERT_TRUE(sheet.measure());
  sheet.drag(150, 150, 320, 260);
  ASSERT_TRUE(test::runUntil([&] { return a->markups().size() == 1; }, 10)) << "A has the rectangle";
  const std::string drawn = json::str(a->markups().front(), "id").value_or("");
  EXPECT_TRUE(test::runUntil([&] { return listHasContents(*b, "rect"); }, 20)) << "B's Markups List shows it";
  EXPECT_TRUE(test::runUntil([&] { return test::markupWithId(*b, drawn) != nullptr; }, 5));

  // The server stops: a change made in A waits in its queue, and the band says so.
  sync.stop();
  ASSERT_TRUE(test::runUntil([&] { return statusOf(*a).find("\u25CB Tower A") != std::string::npos; }, 30)) << statusOf(*a);
  a->call("window.quova.applyEdits([{ op: 'put', markup: { id: 'offline-note', type: 'text', page: 0, "
          "geometry: { rect: [150, 300, 320, 340] }, contents: 'Drawn offline' } }])");
  ASSERT_TRUE(test::runUntil(
      [&] { return statusOf(*a).find("\u25CB Tower A \u00B7 1 pending \u00B7 offline") != std::string::npos; }, 20))
      << statusOf(*a);
  const auto kept = SyncLinkFile::read(fileA);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->queue.empty()) << "the link file keeps the change";
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.3);
    EXPECT_TRUE(test::capturePng(a->window(), fs::path(captures) / "live-sync-offline-band.png"));
  }
  EXPECT_EQ(test::markupWithId(*b, "offline-note"), nullptr);

  // A closes without saving and opens again; the server runs again on its port; B gets the change.
  a->window().destroy();
  a.reset();
  test::pump(0.3);
  a = test::openWindow(fileA, 1500, 800);
  ASSERT_TRUE(test::drawingRead(*a));
  startServer(sync.port());
  EXPECT_TRUE(test::runUntil([&] { return test::markupWithId(*b, "offline-note") != nullptr; }, 40))
      << "B gets the change made offline";
  EXPECT_TRUE(test::runUntil([&] { return test::markupWithId(*a, "offline-note") && test::markupWithId(*a, drawn); }, 20))
      << "the reopened A has its own change back and the project's markup";
  EXPECT_TRUE(test::runUntil([&] { return statusOf(*a).find("\u25CF Tower A") != std::string::npos; }, 20)) << statusOf(*a);
  EXPECT_TRUE(test::runUntil([&] { auto l = SyncLinkFile::read(fileA); return l && l->queue.empty(); }, 20))
      << "the queue empties once the server has the change";
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find(token), std::string::npos) << "no token on standard error";
}
