// A linked drawing in a real document window: it connects when its first sheets arrive and the keyring
// holds its server's token (never writing the token out), and the engine's sync messages keep the link
// file, the status band's sync text, the project's tools and the notices, shown one at a time in the
// order they came.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/pagetools/ImagePages.hpp"
#include "app/sync/DocSync.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/navigation/SheetCommands.hpp"
#include "core/sync/SyncLink.hpp"
#include "platform/sync/SyncStore.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
#include "tests/ui/sync/SyncTestServer.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// A loopback port where no server listens: the engine's connection is refused at once.
constexpr const char* kDocSyncServer = "http://127.0.0.1:2";
// The connecting test searches the captured standard error for this exact text, so it must be a
// string that nothing else would print.
constexpr const char* kDocSyncToken = "tok-DocSyncWindow-5f2a";

// Each test gets its own folder with a one-sheet drawing and a link file beside it. Opening is
// left to the test, because whether the keyring holds a token has to be settled before the window
// loads the drawing.
class DocSyncWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(test::unlockTestKeyring(), 0); }

  void SetUp() override {
    // Set before GTK starts and before open() makes a document, so that it is in the environment
    // by the time an engine runs.
    g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
    test::startGtk();
    drawing = folder.path() / "A-101.pdf";
    // The source folder macro is a string literal joined to its neighbours at compile time. The
    // single quotes keep a path with spaces one shell word.
    ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sheets.mjs' 1 '" + drawing.string() + "' >/dev/null"));
    SyncLink link;
    link.server = kDocSyncServer;
    link.project = "p1";
    link.projectName = "Tower A";
    link.path = "Arch/A-101.pdf";
    // The tests measure against these starting values: head 4 must survive a message that arrives
    // without a link, the one queue entry is the "1 pending" in the status band, and docRev 2 is
    // what the first syncPersist step replaces with 5.
    link.head = 4;
    link.queue = Json::array({"AAE="});
    link.docRev = 2;
    ASSERT_TRUE(SyncLinkFile::save(link, drawing));
  }

  // This runs even when SetUp or open() failed, hence the check on doc. The window goes before the
  // last reference to its document, and the loop then runs briefly so that work left by the
  // closing is done before the next test. The token is dropped last, since the keyring outlives
  // the fixture.
  void TearDown() override {
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.05);
    SyncStore::forget(kDocSyncServer);
  }

  // Call this after the token is set or forgotten. A failed wait ends open() itself and not the
  // calling test, but doc is already set by then.
  void open() {
    doc = Doc::create(1200, 800);
    doc->window().present();
    doc->open(drawing);
    ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 1 && doc->isReady(); }, 60));
    test::pump(0.3);
  }

  test::TempFolder folder{"quova-docsync"};
  fs::path drawing;
  std::shared_ptr<Doc> doc;
};

}  // namespace

TEST_F(DocSyncWindow, WithoutATokenTheLinkedDrawingStaysUnlinkedAndSaysNothing) {
  SyncStore::forget(kDocSyncServer);
  open();
  // Nothing happening gives no event to wait for, so the loop runs for a fixed second, in which a
  // connection could have shown itself.
  test::pump(1.0);
  EXPECT_FALSE(doc->sync().link());
  EXPECT_EQ(doc->statusRightText().find("Tower A"), std::string::npos) << doc->statusRightText();
  doc->receive({{"type", "syncPersist"}, {"head", 99}});
  EXPECT_EQ(SyncLinkFile::read(drawing)->head, 4) << "a message without a link changes nothing on disk";
}

TEST_F(DocSyncWindow, ALinkedDrawingConnectsAndItsMessagesKeepTheLinkTheStatusAndTheTools) {
  ASSERT_TRUE(SyncStore::setToken(kDocSyncToken, kDocSyncServer));
  // Capture starts before the window opens, so that whatever is written while connecting is
  // searched too.
  testing::internal::CaptureStderr();
  open();
  // It connects once the first sheets reach the panes; no server answers there, so the engine reports
  // the drawing offline.
  const bool linked = test::runUntil([&] { return doc->sync().link().has_value(); }, 20);
  // Both results are kept and asserted after the capture has ended. An ASSERT here would leave the
  // test with standard error still captured.
  const bool reported = test::runUntil([&] {
    const auto& status = doc->sync().status();
    // There is no status until the first one arrives, so it is tested before it is read.
    return status && json::str(*status, "state") == "offline";
  }, 20);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find(kDocSyncToken), std::string::npos) << "no token on standard error";
  ASSERT_TRUE(linked);
  EXPECT_TRUE(reported) << "the engine was asked to connect: " << said;
  // The hollow circle marks a project that is offline; the filled one, further down, marks it
  // live.
  EXPECT_NE(doc->statusRightText().find("\u25CB Tower A \u00B7 1 pending \u00B7 offline"), std::string::npos)
      << "the link's queued change is pending: " << doc->statusRightText();

  // The count now follows the message: 3 pending, although SetUp queued a single change.
  doc->receive({{"type", "syncStatus"}, {"state", "offline"}, {"pending", 3}});
  EXPECT_NE(doc->statusRightText().find("\u25CB Tower A \u00B7 3 pending \u00B7 offline"), std::string::npos)
      << doc->statusRightText();
  // The same question gets opposite answers by state: an insert travels while offline, and is
  // refused once the status below says live without mentioning sheet changes.
  EXPECT_EQ(doc->sync().sheetEdit("insert"), SyncSession::SheetEdit::travels);
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.3);
    EXPECT_TRUE(test::capturePng(doc->window(), fs::path(captures) / "sync-status-band.png"));
  }
  doc->receive({{"type", "syncStatus"}, {"state", "live"}, {"pending", 0}});
  EXPECT_NE(doc->statusRightText().find("\u25CF Tower A"), std::string::npos) << doc->statusRightText();
  EXPECT_EQ(doc->sync().sheetEdit("insert"), SyncSession::SheetEdit::refused) << "a live status that tells of no sheet changes";
  {
    // A picture dropped on the sheets is refused with the reason, and no sheet is added.
    const fs::path png = drawing.parent_path() / "photo.png";
    // An opaque 40 by 20 pixel picture with 8 bits a sample. Without an alpha channel, the last
    // byte of the fill colour has no effect.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 40, 20);
    gdk_pixbuf_fill(pixbuf, 0x336699ff);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, png.c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
    const long long sheets = doc->pageCount();
    EXPECT_FALSE(ImagePages::dropped(*doc, {png}, -1));
    Gtk::MessageDialog* refusal = nullptr;
    // The document's own window is a top-level too, so the dialog is recognised by its type,
    // visibility and title. The result of the wait is ignored because the pointer is asserted
    // right after it.
    test::runUntil(
        [&] {
          for (auto* w : Gtk::Window::list_toplevels())
            if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w);
                d && d->get_visible() && d->property_text().get_value().raw() == SheetCommands::refusedTitle)
              refusal = d;
          return refusal != nullptr;
        },
        10);
    ASSERT_NE(refusal, nullptr) << "the refusal says why";
    refusal->response(Gtk::ResponseType::OK);
    // Time for a sheet that was wrongly accepted to turn up before the count is compared.
    test::pump(0.5);
    EXPECT_EQ(doc->pageCount(), sheets);
  }

  // The engine's counters and queue reach the link file.
  struct Step {
    Json message;
    std::int64_t head;
    Json queue;
    std::optional<std::int64_t> docRev;
  };
  // Each row starts from the file the row before it left. The first sets all three values. The
  // second has no head and a null docRev, so 9 and 5 stay while the queue is replaced. The third
  // has no queue, which empties the stored one instead of keeping it.
  const Step steps[] = {
      {{{"type", "syncPersist"}, {"head", 9}, {"queue", {"AAI=", 0}}, {"docRev", 5}}, 9, Json::array({"AAI=", 0}), 5},
      {{{"type", "syncPersist"}, {"docRev", nullptr}, {"queue", {"AAM="}}}, 9, Json::array({"AAM="}), 5},
      {{{"type", "syncPersist"}, {"head", 10}}, 10, Json::array(), 5},
  };
  for (const auto& step : steps) {
    doc->receive(step.message);
    // Read from disk with no turn of the main loop in between, so receive() must have written the
    // file before it returns.
    const auto kept = SyncLinkFile::read(drawing);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->head, step.head) << step.message.dump();
    EXPECT_EQ(kept->queue, step.queue) << step.message.dump();
    EXPECT_EQ(kept->docRev, step.docRev) << step.message.dump();
    EXPECT_EQ(kept->projectName, "Tower A");
  }

  // The project's tools are kept for offline use, removed when the server keeps none, and every
  // message tells the settings' observers.
  int told = 0;
  // Registered after the messages above, so that the count of 2 at the end covers just the two
  // projectTools messages: one that stores the tools and one that removes them.
  auto observer = NotificationCenter::defaultCenter().observe(std::string(Settings::didChange), [&](const Notification&) { ++told; });
  const std::string key = Settings::projectToolsKey(kDocSyncServer, "p1");
  // The nested braces make "tools" an array holding one object with an id. With one pair fewer it
  // would be the object itself.
  doc->receive({{"type", "projectTools"}, {"available", true}, {"tools", {{{"id", "t1"}}}}, {"server", kDocSyncServer},
                {"project", "p1"}, {"pseq", 3}});
  EXPECT_EQ(doc->sync().projectTools().size(), 1u);
  EXPECT_EQ(Settings::projectTools()[key]["pseq"], 3);
  doc->receive({{"type", "projectTools"}, {"available", false}, {"server", kDocSyncServer}, {"project", "p1"}});
  EXPECT_TRUE(doc->sync().projectTools().empty());
  EXPECT_FALSE(Settings::projectTools().contains(key));
  EXPECT_EQ(told, 2);
}

TEST_F(DocSyncWindow, NoticesAreShownOneAtATimeInTheOrderTheyCame) {
  ASSERT_TRUE(SyncStore::setToken(kDocSyncToken, kDocSyncServer));
  open();
  // All three notices carry the level "readOnly". The two with a known code still get that code's
  // title, and the one with an empty code gets the read-only title, so the code counts before the
  // level.
  const char* codes[] = {"meta_superseded", "", "undo_skipped"};
  for (const char* code : codes)
    doc->receive({{"type", "syncNotice"}, {"notice", {{"code", code}, {"message", std::string("m ") + code}, {"level", "readOnly"}}}});
  const std::vector<std::string> titles{"Your change was replaced", "This sync server is read-only", "That change can't be undone"};
  for (const auto& title : titles) {
    // All three were sent before this loop, so the later ones have to wait. Answering the one on
    // show is what lets the next appear.
    ASSERT_TRUE(test::runUntil([&] { return doc->sync().shownNotice() && doc->sync().shownNotice()->window().is_visible(); }, 10))
        << title;
    EXPECT_EQ(doc->sync().shownNotice()->title(), title);
    doc->sync().shownNotice()->answer(ListAlert::first);
  }
  test::pump(0.3);
  EXPECT_EQ(doc->sync().waitingNotices(), 0u);
}

TEST_F(DocSyncWindow, ANewIssueOffersUpdatingAndNewSheetsOfferUploadingAndEachFailureIsTold) {
  ASSERT_TRUE(SyncStore::setToken(kDocSyncToken, kDocSyncServer));
  open();
  ASSERT_TRUE(test::runUntil([&] { return doc->sync().link().has_value(); }, 20));
  // Matching the title as well as the visibility keeps a prompt that was just answered from
  // passing for the next one. The prompt is fetched anew at each poll because it changes between
  // polls.
  auto shown = [&](const std::string& title) {
    return test::runUntil([&] {
      auto* prompt = doc->sync().shownPrompt();
      return prompt && prompt->title() == title && prompt->window().is_visible();
    }, 20);
  };
  // "Update Sheets" asks the engine for the project's issue; the server can't be reached, which is told.
  auto capture = [&](const char* name) {
    // Call this after shown() has succeeded, since it uses the prompt without checking that there
    // is one.
    if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
      test::pump(0.3);
      EXPECT_TRUE(test::capturePng(doc->sync().shownPrompt()->window(), fs::path(captures) / name));
    }
  };
  // The link file holds docRev 2, so 3 is a later issue than the one this copy has.
  doc->receive({{"type", "syncVersion"}, {"by", "Ann"}, {"docRev", 3}});
  ASSERT_TRUE(shown("A new issue of this sheet was uploaded"));
  capture("sync-new-issue.png");
  doc->sync().shownPrompt()->answer(ListAlert::first);
  ASSERT_TRUE(shown("Couldn't download the project's sheet"));
  doc->sync().shownPrompt()->answer(ListAlert::first);

  // Sheets slip-sheeted in by the user are offered for upload; the failed upload is told.
  doc->receive({{"type", "slipSheet"}, {"replaced", 1}});
  ASSERT_TRUE(shown("Upload the new sheets to Tower A?"));
  capture("sync-upload-offer.png");
  doc->sync().shownPrompt()->answer(ListAlert::first);
  ASSERT_TRUE(shown("Upload failed"));
  doc->sync().shownPrompt()->answer(ListAlert::first);
  EXPECT_TRUE(test::runUntil([&] { return !doc->sync().shownPrompt(); }, 5));
}

namespace {

// A developer run under "--sync-shell-test", whose page script hands "devSync" messages to the window.
class DocSyncDevMessage : public test::ShellTest {
 protected:
  // What window.__devSyncOptions was given last, as JSON text ("" before any).
  std::string answer(Doc& doc) {
    // The page keeps the options as JSON text. Wrapping that text in an object brings it back as a
    // plain string, and an undefined value becomes an empty one, so callers can poll until it is
    // filled.
    auto seen = test::evaluate(doc, "JSON.stringify({ seen: window.__devSyncSeen === undefined ? '' : window.__devSyncSeen })");
    return seen && seen->contains("seen") && (*seen)["seen"].is_string() ? (*seen)["seen"].get<std::string>() : std::string();
  }
  test::TempFolder folder{"quova-devsync"};
};

}  // namespace

TEST_F(DocSyncDevMessage, LinkOptionsAndUnlinkInADeveloperRunOnlyWithTheSwitch) {
  const fs::path drawing = folder.path() / "S-201.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sheets.mjs' 1 '" + drawing.string() + "' >/dev/null"));
  // The run without the switch comes first, on the same drawing, while no link file exists yet;
  // finding none afterwards shows that the message was ignored.
  for (const bool withSwitch : {false, true}) {
    start(withSwitch ? std::vector<std::string>{"--sync-shell-test", "--outline"} : std::vector<std::string>{"--outline"});
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, drawing);
    ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 1 && doc->isReady(); }, 60));
    // The comma expression installs the function but evaluates to '[]', which gives evaluate()
    // JSON text to read instead of a function.
    test::evaluate(*doc, "(window.__devSyncOptions = (o) => { window.__devSyncSeen = JSON.stringify(o); }, '[]')");
    doc->receive({{"type", "devSync"}, {"phase", "link"}, {"server", "https://s"}, {"project", "p1"}, {"path", "S-201.pdf"}});
    if (!withSwitch) {
      EXPECT_FALSE(SyncLinkFile::read(drawing)) << "a run without the switch changes nothing";
      continue;
    }
    const auto link = SyncLinkFile::read(drawing);
    ASSERT_TRUE(link);
    // The link message gave no project name, so this one is filled in by the receiving side.
    EXPECT_EQ(link->projectName, "Test");
    // Offline sheets in the queue folder are listed by name, sorted.
    const fs::path queue = folder.path() / ".quova" / "S-201.pdf.sync-queue";
    fs::create_directories(queue);
    // Written out of order, so that the sorted list below proves the sorting. Each temporary
    // stream closes at the end of its statement, so the files are complete before the options are
    // asked for.
    for (const char* name : {"insert-b.pdf", "index.json", "insert-a.pdf"}) std::ofstream(queue / name) << "x";
    doc->receive({{"type", "devSync"}, {"phase", "options"}});
    ASSERT_TRUE(test::runUntil([&] { return !answer(*doc).empty(); }, 10));
    const Json options = Json::parse(answer(*doc));
    EXPECT_EQ(options["queueFiles"], Json::array({"index.json", "insert-a.pdf", "insert-b.pdf"}));
    EXPECT_EQ(options["token"], "");
    EXPECT_EQ(options["project"], "p1");
    EXPECT_FALSE(options.contains("projectName"));

    doc->receive({{"type", "devSync"}, {"phase", "unlink"}});
    EXPECT_TRUE(test::runUntil([&] { return !fs::exists(SyncLinkFile::path(drawing)) && !fs::exists(queue); }, 10));
    doc->receive({{"type", "devSync"}, {"phase", "options"}});
    // Without a link the page is handed null, which is kept as the text "null". The earlier answer
    // was an object, so it can't satisfy this wait.
    EXPECT_TRUE(test::runUntil([&] { return answer(*doc) == "null"; }, 10)) << answer(*doc);
  }
}
