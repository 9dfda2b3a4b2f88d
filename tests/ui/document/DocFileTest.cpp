// Opening, recovering, closing: a real document window over real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/document/Doc.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/document/Autosave.hpp"
#include "tests/support/DocTestAccess.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DocFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
    g_unsetenv("QUOVA_RECOVER");
    test::startGtk();
    dir = fs::path(g_get_tmp_dir()) / ("quova-docfile-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "S-201.pdf";
    fs::copy_file(test::kFixtures / "outline.pdf", file);
    doc = Doc::create(1100, 760);
    doc->window().present();
  }
  void TearDown() override {
    g_unsetenv("QUOVA_RECOVER");
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.05);
    fs::remove_all(dir);
  }
  // An autosave copy of the document, newer than the file, holding other bytes (the sample sheet).
  fs::path makeAutosave() {
    auto copy = Autosave::write(readAll(fs::path(QUOVA_SOURCE_DIR) / "resources/Samples/A-101 First Floor Plan.pdf"), file);
    EXPECT_TRUE(copy.has_value());
    fs::last_write_time(file, fs::last_write_time(*copy) - std::chrono::minutes(5));
    return *copy;
  }
  Json recordedOpens() {
    Json opens = Json::array();
    for (const auto& c : test::recordedCalls(*doc))
      if (c.value("name", "") == "open") opens.push_back(c["args"]);
    return opens;
  }
  fs::path dir, file;
  std::shared_ptr<Doc> doc;
};
}  // namespace

TEST_F(DocFileTest, RecoverOpensAPrivateCopyAndSavesToTheDocument) {
  auto autosave = makeAutosave();
  g_setenv("QUOVA_RECOVER", "recover", TRUE);
  doc->open(file);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 1; }));  // the sample sheet: one page
  EXPECT_TRUE(doc->recoveredFromAutosave());
  EXPECT_EQ(doc->url(), file);
  // Saves go to the document, the engine reads a copy in a private folder, marked as recovered.
  EXPECT_EQ(doc->schemes().document(*doc->docID()), file);
  auto opens = recordedOpens();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0][1], (Json{{"recovered", true}}));
  EXPECT_TRUE(fs::exists(autosave));
}

TEST_F(DocFileTest, DiscardDeletesTheCopyAndOpensTheFile) {
  auto autosave = makeAutosave();
  g_setenv("QUOVA_RECOVER", "discard", TRUE);
  doc->open(file);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2; }));
  EXPECT_FALSE(doc->recoveredFromAutosave());
  EXPECT_FALSE(fs::exists(autosave));
  auto opens = recordedOpens();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0][0], DocumentSchemeHandler::url(*doc->docID()));
  EXPECT_EQ(opens[0].dump().find("recovered"), std::string::npos);
}

TEST_F(DocFileTest, WithoutAnAnswerTheUserIsAskedAndRecoverLoadsTheCopy) {
  makeAutosave();
  doc->open(file);
  ASSERT_TRUE(test::runUntil([&] { return DocTestAccess::sheet(*doc) != nullptr; }));
  EXPECT_EQ(doc->url(), file);  // the window already names the file
  DocTestAccess::sheet(*doc)->response(1000);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 1; }));
  EXPECT_TRUE(doc->recoveredFromAutosave());
}

TEST_F(DocFileTest, ClosingACleanWindowRemovesItsAutosave) {
  doc->open(file);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2; }));
  auto copy = Autosave::write(readAll(file), file);
  ASSERT_TRUE(copy.has_value());
  bool closed = false;
  doc->setClosedHandler([&](Doc&) { closed = true; });
  EXPECT_TRUE(doc->shouldClose());
  doc->close();
  ASSERT_TRUE(test::runUntil([&] { return closed; }));
  EXPECT_FALSE(fs::exists(*copy));
}

TEST_F(DocFileTest, AClosedWindowFreesItsDocument) {
  doc->open(file);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2; }));
  const int before = Doc::liveCount();
  std::weak_ptr<Doc> weak = doc;
  // Nothing but its owner holds a document strongly: panes, the message proxy and callbacks hold it weakly.
  doc->close();
  doc.reset();
  test::pump(0.3);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(Doc::liveCount(), before - 1);
}

TEST_F(DocFileTest, DontSaveClosesADirtyWindowAndCancelKeepsIt) {
  doc->open(file);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2; }));
  doc->call("window.quova.applyEdits([{ op: 'put', markup: { id: 'r1', type: 'rect', page: 0, "
            "geometry: { rect: [40, 40, 140, 100] } } }])");
  ASSERT_TRUE(test::runUntil([&] { return doc->isDirty(); }));
  bool closed = false;
  doc->setClosedHandler([&](Doc&) { closed = true; });

  doc->window().close();  // the window's close button
  ASSERT_TRUE(test::runUntil([&] { return DocTestAccess::sheet(*doc) != nullptr; }));
  DocTestAccess::sheet(*doc)->response(1);  // Cancel
  test::pump(0.2);
  EXPECT_FALSE(closed);
  EXPECT_TRUE(doc->isDirty());

  doc->window().close();
  ASSERT_TRUE(test::runUntil([&] { return DocTestAccess::sheet(*doc) != nullptr; }));
  DocTestAccess::sheet(*doc)->response(2);  // Don't Save
  ASSERT_TRUE(test::runUntil([&] { return closed; }));
  EXPECT_FALSE(doc->isDirty());
  EXPECT_EQ(readAll(file), readAll(test::kFixtures / "outline.pdf"));
}

TEST_F(DocFileTest, SaveAsThatFailsKeepsTheOldFileAndTarget) {
  doc->open(file);
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2; }));
  const auto id = *doc->docID();
  doc->saveAs(false, dir / "elsewhere.pdf");
  EXPECT_EQ(doc->url(), dir / "elsewhere.pdf");
  doc->receive({{"type", "saveFailed"}, {"message", "The disk is full."}, {"status", 500}});
  EXPECT_EQ(doc->url(), file);
  EXPECT_EQ(doc->schemes().document(id), file);
}

// A drawing that can't take its changes appended is written whole; when the user asked for nothing
// that needs that, the status band says so, with the engine's reason. A save that asked for it doesn't.
TEST_F(DocFileTest, ARewriteTheUserDidNotAskForIsNotedInTheStatusBand) {
  // The sheet as a plot spooler leaves it: a line before the header, the offsets counted from there.
  auto spooled = [&](const char* name) {
    fs::path path = dir / name;
    std::ofstream(path, std::ios::binary) << "PLOT JOB 7\r\n" << readAll(test::kFixtures / "outline.pdf");
    return path;
  };
  // Opens the drawing in `window`, adds a square and saves it with `save`; whether the save was answered.
  auto addAndSave = [](Doc& window, const fs::path& file, const std::string& save) {
    std::vector<std::string> types;
    auto watching = window.messages().watch([&](const std::string& type) { types.push_back(type); });
    window.open(file);
    if (!test::drawingRead(window, 2)) return false;
    window.call("window.quova.applyEdits([{ op: 'put', markup: { id: 'sq', type: 'rect', page: 0, "
                "geometry: { rect: [60, 60, 160, 130] } } }])");
    if (!test::runUntil([&] { return window.isDirty(); }, 10)) return false;
    window.call(save);
    auto saved = [&] { return std::count(types.begin(), types.end(), "saved") == 1 && !window.isDirty(); };
    return test::runUntil(saved, 30);
  };

  auto asked = Doc::create(1100, 760);
  asked->window().present();
  ASSERT_TRUE(addAndSave(*asked, spooled("asked.pdf"), "window.quova.save({ rewrite: true })"));
  test::pump(0.2);
  EXPECT_EQ(asked->statusRightText(), "") << "a rewrite the save asked for needs no note";
  EXPECT_EQ(readAll(dir / "asked.pdf").substr(0, 5), "%PDF-");
  asked->window().destroy();

  ASSERT_TRUE(addAndSave(*doc, spooled("S-202.pdf"), "window.quova.save()"));
  EXPECT_EQ(doc->statusRightText(),
            "Rewrote the whole file. The file has 12 bytes before its PDF header.");
  EXPECT_EQ(std::string(doc->statusRight().get_text()), doc->statusRightText()) << "the band shows it";
  // With QUOVA_CAPTURE_DIR set, the window is captured while it shows the note.
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    // A window still being laid out can't be captured yet.
    const std::string shot = (fs::path(captures) / "rewrite-note.png").string();
    EXPECT_TRUE(test::runUntil([&] { return ScreenshotRun::capture(doc->window(), shot).has_value(); }, 3));
  }
}
