// A document window linked to a project of the sync server the test starts, with collaborators joined
// by the test client (tests/support/sync-client.mjs): the presence log, the status band's avatars and a
// click on one with the X server's pointer, the chip of the sixth, the Markups List's dot, and a
// markup's history as the server recorded two edits.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/sync/DocPresence.hpp"
#include "app/sync/DocSync.hpp"
#include "app/sync/PresenceAvatarsView.hpp"
#include "core/sync/SyncLink.hpp"
#include "platform/sync/SyncStore.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/sync/SyncTestServer.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class PresenceWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(test::unlockTestKeyring(), 0); }

  void SetUp() override { test::startGtk(); }

  void TearDown() override {
    for (auto& feed : feeds) feed.close();
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.1);
    for (int pid : pids) ::kill(pid, SIGTERM);
    sync.stop();
    if (!server.empty()) SyncStore::forget(server);
    g_unsetenv("QUOVA_PRESENCE_LOG");
  }

  // Runs a command in the background with its output in `out`; its process id.
  int background(const std::string& command, const fs::path& out, const std::string& input = "/dev/null") {
    // A pipe is opened for reading and writing, so that the shell does not wait for its writer.
    const auto pid = test::commandOutput(command + " >'" + out.string() + "' 2>&1 <>'" + input + "' & echo $!");
    EXPECT_TRUE(pid);
    pids.push_back(pid ? std::stoi(*pid) : -1);
    return pids.back();
  }

  void startServer() {
    sync.start();
    server = sync.address();
  }

  // Collaborators joined by the test client, fed commands through a pipe; the client's output file.
  fs::path joinClients(const std::string& token, const std::string& project, const std::string& people) {
    const int n = static_cast<int>(feeds.size());
    const fs::path pipe = folder.path() / ("client-" + std::to_string(n) + ".in");
    const fs::path out = folder.path() / ("client-" + std::to_string(n) + ".out");
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    background("node '" QUOVA_SOURCE_DIR "/tests/support/sync-client.mjs' --server '" + server + "' --token='" + token +
                   "' --document '" + project + "/A-101.pdf' --seconds 300 --join '" + people + "'",
               out, pipe.string());
    feeds.emplace_back(pipe);
    return out;
  }

  void tell(std::size_t client, const std::string& command) {
    feeds.at(client) << command << std::endl;
  }

  test::TempFolder folder{"quova-presence"};
  test::SyncTestServer sync{folder.path()};
  std::vector<int> pids;
  std::vector<std::ofstream> feeds;
  std::string server;
  std::shared_ptr<Doc> doc;
};

}  // namespace

TEST_F(PresenceWindow, CollaboratorsShowInTheBandAndAClickOnAnAvatarGoesToTheirSheet) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  startServer();
  const auto [annToken, project] = sync.member("Ann");
  const auto adaToken = sync.member("Ada Byron").first;
  ASSERT_FALSE(annToken.empty());
  ASSERT_TRUE(SyncStore::setToken(annToken, server));

  const fs::path file = folder.path() / "A-101.pdf";
  ASSERT_TRUE(test::makeSheets(file, 3));
  SyncLink link;
  link.server = server;
  link.project = project;
  link.projectName = "Tower A";
  link.path = "A-101.pdf";
  ASSERT_TRUE(SyncLinkFile::save(link, file));

  g_setenv("QUOVA_PRESENCE_LOG", "", TRUE);
  testing::internal::CaptureStderr();
  doc = test::openWindow(file, 1300, 800);
  ASSERT_TRUE(test::drawingRead(*doc, 3));
  ASSERT_TRUE(test::runUntil([&] { return doc->statusRightText().find("\u25CF Tower A") != std::string::npos; }, 30))
      << doc->statusRightText();
  auto& presence = doc->sync().presence();
  auto& avatars = presence.avatars();
  EXPECT_FALSE(avatars.get_visible()) << "no one else yet";

  joinClients(adaToken, project, R"([{"name": "Ada", "page": 0, "selection": []}])");
  const auto adaOn = [&](int page) {
    return presence.clients().size() == 1 && presence.clients()[0].name == "Ada" && presence.clients()[0].page == page;
  };
  ASSERT_TRUE(test::runUntil([&] { return adaOn(0) && avatars.get_mapped(); }, 90));
  EXPECT_EQ(avatars.summary(), "Ada \u2014 Sheet 1");
  tell(0, R"({"page": 2})");
  ASSERT_TRUE(test::runUntil([&] { return adaOn(2); }, 20));
  EXPECT_EQ(avatars.summary(), "Ada \u2014 Sheet 3");

  doc->window().present();
  ASSERT_EQ(doc->pageIndex(), 0);
  EXPECT_TRUE(test::clickUntil(input, avatars, [&] { return doc->pageIndex() == 2; })) << "the window went to Ada's sheet";

  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("[presence] Ada sheet 1\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[presence] Ada sheet 3\n"), std::string::npos) << log;
}

TEST_F(PresenceWindow, SixCollaboratorsGiveAChipTheSettingHidesThemAndTheHistoryListsTwoEdits) {
  startServer();
  const auto [annToken, project] = sync.member("Ann");
  const auto adaToken = sync.member("Ada Byron").first;
  ASSERT_TRUE(SyncStore::setToken(annToken, server));
  const fs::path file = folder.path() / "A-101.pdf";
  ASSERT_TRUE(test::makeSheets(file, 3));
  SyncLink link;
  link.server = server;
  link.project = project;
  link.projectName = "Tower A";
  link.path = "A-101.pdf";
  ASSERT_TRUE(SyncLinkFile::save(link, file));

  doc = test::openWindow(file, 1300, 800);
  ASSERT_TRUE(test::drawingRead(*doc, 3));
  ASSERT_TRUE(test::runUntil([&] { return doc->statusRightText().find("\u25CF Tower A") != std::string::npos; }, 30));
  auto& presence = doc->sync().presence();
  auto& avatars = presence.avatars();

  joinClients(adaToken, project,
              R"([{"name": "Ada Byron", "page": 1, "selection": ["m1"]}, {"name": "Bo Chen", "page": 0, "selection": ["m1"]},)"
              R"( {"name": "Cy", "page": 2, "idle": true}, {"name": "Di-Anne Roe", "colour": "#FFD426"}, {"name": ""},)"
              R"( {"name": "Flo", "page": 1}])");
  // Six collaborators join through one node client: on a loaded machine that can take a while.
  ASSERT_TRUE(test::runUntil([&] { return presence.clients().size() == 6 && avatars.get_mapped(); }, 90));
  EXPECT_EQ(avatars.layout().shown, 4u);
  EXPECT_EQ(avatars.extraText(), "+2");

  // Two edits of one markup by Ada; the window selects it, and the history lists both in the server's order.
  tell(0, R"({"put": {"id": "m1", "type": "rect", "page": 0, "geometry": {"rect": [50, 50, 150, 120]}, "contents": "Level 2 slab"}})");
  tell(0, R"({"put": {"id": "m1", "type": "rect", "page": 0, "geometry": {"rect": [50, 50, 150, 120]}, "contents": "Level 3 slab"}})");
  ASSERT_TRUE(test::runUntil([&] {
    const Json* m = test::markupWithId(*doc, "m1");
    return m && json::str(*m, "contents") == "Level 3 slab";
  }, 20));
  // The collaborators' places arrive one by one: once all are in, the first listed wins the dot.
  auto dotOwner = [&]() -> std::string {
    const auto& dots = doc->list().presenceDots();
    const auto it = dots.find("m1");
    return it == dots.end() ? std::string() : it->second.second;
  };
  EXPECT_TRUE(test::runUntil([&] { return dotOwner() == "Ada Byron"; }, 10)) << "the first listed wins the dot: " << dotOwner();

  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.5);
    EXPECT_TRUE(test::capturePng(doc->window(), fs::path(captures) / "presence-six-collaborators.png"));
  }

  doc->call("window.quova.select(['m1'])");
  ASSERT_TRUE(test::runUntil([&] { return doc->selection() == std::vector<std::string>{"m1"}; }, 10));
  presence.showSyncHistory();
  ASSERT_TRUE(test::runUntil([&] { return presence.shownHistory() != nullptr; }, 20));
  EXPECT_EQ(presence.shownHistory()->title(), "History of this markup");
  const std::regex lines("rev 1 \u00B7 [^\n]+ \u00B7 Ada Byron \u00B7 set \u201CLevel 2 slab\u201D\n"
                         "rev 2 \u00B7 [^\n]+ \u00B7 Ada Byron \u00B7 set \u201CLevel 3 slab\u201D");
  EXPECT_TRUE(std::regex_match(presence.historyText(), lines)) << presence.historyText();
  presence.shownHistory()->answer(ListAlert::first);
  test::pump(0.2);

  // With the setting off the clients are kept and nothing shows; on again, they show at once.
  DocPresence::setShowCollaborators(false);
  presence.applyPresenceVisibility();
  EXPECT_FALSE(avatars.get_visible());
  EXPECT_EQ(presence.clients().size(), 6u);
  EXPECT_TRUE(doc->list().presenceDots().empty());
  DocPresence::setShowCollaborators(true);
  presence.applyPresenceVisibility();
  EXPECT_TRUE(avatars.get_visible());
  EXPECT_EQ(avatars.collaborators().size(), 6u);
}
