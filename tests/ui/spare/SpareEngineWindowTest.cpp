// The spare engine page of a running application: the next document takes it and behaves as one with a
// fresh page (its sheets, markups, settings pushed once, the split view, a save), and it goes with memory pressure, with
// the last document, and when the next document would run in another web process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/document/FirstSheetPaint.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/layout/SplitView.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/shell/Tabs.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/web/EngineWebContext.hpp"
#include "platform/web/SpareEngine.hpp"
#include "tests/support/DocTestAccess.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class SpareEngineWindow : public test::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    dir = fs::temp_directory_path() / ("quova-spare-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    drawnWatch.clear();
    ShellTest::TearDown();
    fs::remove_all(dir);
  }

  // A one-sheet drawing carrying `count` markups.
  fs::path drawing(const std::string& name, int count) {
    fs::path file = dir / name;
    std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-markups.mjs' " +
                       std::to_string(count) + " '" + file.string() + "' >/dev/null";
    EXPECT_EQ(std::system(make.c_str()), 0);
    return file;
  }

  // A document of the application on `file`, once its model has been read and its first sheet drawn.
  std::shared_ptr<Doc> opened(const fs::path& file, size_t markups) {
    auto doc = delegate->newDoc();
    auto drawn = std::make_shared<bool>(false);
    drawnWatch.push_back(doc->messages().add({"sheetDrawn"}, [drawn](const Json&, const std::string&) { *drawn = true; }));
    delegate->openIn(*doc, file);
    EXPECT_TRUE(test::runUntil([&] { return doc->url() == file && doc->markups().size() == markups && *drawn; }, 60))
        << file << ": " << doc->markups().size() << " markups, drawn " << *drawn;
    return doc;
  }

  static bool spareReady() {
    return test::runUntil([] { return SpareEngine::shared().view() && SpareEngine::shared().ready(); }, 60);
  }

  static int callsNamed(Doc& doc, const std::string& name) {
    int n = 0;
    for (const auto& call : test::recordedCalls(doc))
      if (json::str(call, "name") == name) ++n;
    return n;
  }

  fs::path dir;
  std::vector<Subscription> drawnWatch;
};

TEST_F(SpareEngineWindow, TheNextDocumentTakesTheSparePageAndOpensSavesAndReadsAsWithAFreshOne) {
  auto first = opened(test::kSample, 0);
  EXPECT_EQ(callsNamed(*first, "setReadOnly"), 1);
  ASSERT_TRUE(spareReady()) << "a spare engine page once the first document's sheet is drawn";
  WebKitWebView* spare = SpareEngine::shared().view();
  // The spare page is loaded as one, so that it starts pdf.js's workers only with its document.
  const std::string spareUri = webkit_web_view_get_uri(spare) ? webkit_web_view_get_uri(spare) : "";
  EXPECT_NE(spareUri.find("?spare"), std::string::npos) << spareUri;

  fs::path file = drawing("M-201.pdf", 5);
  auto second = opened(file, 5);
  EXPECT_EQ(second->web(), spare) << "the second document took the spare page";
  EXPECT_EQ(second->pages().size(), 1u);
  EXPECT_EQ(second->pageCount(), 1);
  EXPECT_TRUE(second->isReady());
  EXPECT_FALSE(second->isDirty());
  // The document's own set-up reached the page it took, once, as it reaches a fresh page.
  EXPECT_EQ(callsNamed(*second, "setReadOnly"), 1);
  EXPECT_EQ(callsNamed(*second, "setAuthor"), callsNamed(*first, "setAuthor"));
  // What the window shows of the drawing on the page it took, for the developer to look at.
  const fs::path shots = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(shots);
  EXPECT_TRUE(test::runUntil(
      [&] { return ScreenshotRun::capture(second->window(), (shots / "spare-second-document.png").string()).has_value(); },
      10));
  // The first document is untouched by it.
  EXPECT_EQ(first->url(), test::kSample);
  EXPECT_EQ(first->markups().size(), 0u);

  // An edit and a save on the page it took; the saved file read again holds the markup.
  second->call(
      "window.quova.applyEdits([{ op: 'put', markup: { id: 'spare-len-1', type: 'measureLength', page: 0,"
      " subject: 'Door', geometry: { points: [[0, 0], [144, 0]] } } }])");
  ASSERT_TRUE(test::runUntil([&] { return second->isDirty() && second->markups().size() == 6; }, 30));
  ASSERT_TRUE(second->save());
  ASSERT_TRUE(test::runUntil([&] { return !second->isDirty(); }, 30));
  // The split view seeds its second pane from the page the document took.
  auto& split = second->split();
  split.open(SplitOrientation::vertical);
  ASSERT_TRUE(test::runUntil([&] { return split.state().seeded && split.secondDrawn().has_value(); }, 60));
  EXPECT_EQ(test::callIn(split.second(), "return window.quova.model.onPage(0).length"), Json(6));
  split.close();
  // Another spare is made after the second document's sheet; the third takes it.
  ASSERT_TRUE(spareReady());
  WebKitWebView* next = SpareEngine::shared().view();
  EXPECT_NE(next, spare);
  fs::path copy = dir / "M-201 copy.pdf";
  fs::copy_file(file, copy);
  auto third = opened(copy, 6);
  EXPECT_EQ(third->web(), next);
  EXPECT_NE(test::markupOfType(third->markups(), "measureLength"), nullptr);
}

// A file opened in the running application has its first sheet painted natively in its first frame: the
// spare page it takes is put in its stage, and told of the document, only after that frame, so that the
// frame waits for neither; its title names the file already. Nothing of the document is lost meanwhile.
TEST_F(SpareEngineWindow, AFileOpenedInTheRunningApplicationTakesTheSpareAfterItsFirstFrame) {
  auto first = opened(test::kSample, 0);
  ASSERT_TRUE(spareReady());
  WebKitWebView* spare = SpareEngine::shared().view();
  fs::path file = drawing("M-301.pdf", 3);
  auto drawn = std::make_shared<bool>(false);
  delegate->openFiles({file.string()});
  ASSERT_EQ(delegate->docs().size(), 2u);
  auto doc = delegate->docs().back();
  drawnWatch.push_back(doc->messages().add({"sheetDrawn"}, [drawn](const Json&, const std::string&) { *drawn = true; }));
  ASSERT_EQ(doc->web(), spare) << "the document took the spare page";
  auto* paint = DocTestAccess::firstSheet(*doc);
  ASSERT_NE(paint, nullptr);
  EXPECT_TRUE(paint->tookRenderAhead());
  // Built, not yet drawn: the stage holds a stand-in, and the page has not been told of the document.
  EXPECT_NE(doc->layout().stageContent().gobj(), GTK_WIDGET(spare));
  EXPECT_FALSE(doc->isReady());
  EXPECT_NE(doc->title().find("M-301.pdf"), std::string::npos) << "the title names the file the sheet is of: " << doc->title();

  ASSERT_TRUE(test::runUntil([&] { return doc->url() == file && doc->markups().size() == 3 && *drawn; }, 60))
      << doc->markups().size() << " markups, drawn " << *drawn;
  EXPECT_EQ(doc->layout().stageContent().gobj(), GTK_WIDGET(spare)) << "the page took the stand-in's place";
  EXPECT_TRUE(doc->isReady());
  EXPECT_EQ(callsNamed(*doc, "setReadOnly"), 1);
  ASSERT_TRUE(test::runUntil([&] { return !paint->showing(); }, 30)) << "the native sheet handed over to the page";
}

TEST_F(SpareEngineWindow, ADocumentInAWindowOfItsOwnLeavesTheSpareOfAnotherProcess) {
  struct TabsSetting {
    bool before = Tabs::openInTabs();
    std::vector<std::shared_ptr<Doc>> none;
    ~TabsSetting() { Tabs::setOpenInTabs(before, none); }
  } restore;
  Tabs::setOpenInTabs(true, delegate->docs());
  auto first = opened(test::kSample, 0);
  ASSERT_TRUE(spareReady());
  // Held here, so that no view made later can stand at its address.
  GObjectPtr<WebKitWebView> held(WEBKIT_WEB_VIEW(g_object_ref(SpareEngine::shared().view())));
  WebKitWebView* spare = held.get();
  EXPECT_EQ(EngineWebContext::processGroup(spare), EngineWebContext::processGroup(first->web()));
  // The spare shares the first document's process; a document that opens in a window of its own
  // starts its own process, and the spare goes.
  Tabs::setOpenInTabs(false, delegate->docs());
  auto second = opened(test::kSample, 0);
  EXPECT_NE(second->web(), spare);
  EXPECT_NE(EngineWebContext::processGroup(second->web()), EngineWebContext::processGroup(first->web()));
  EXPECT_TRUE(second->isReady());
  EXPECT_EQ(callsNamed(*second, "setReadOnly"), 1);
  EXPECT_NE(SpareEngine::shared().view(), spare);
}

TEST_F(SpareEngineWindow, TheSpareGoesWithTheLastDocumentAndWhenMemoryRunsLow) {
  struct Case {
    const char* what;
    std::function<void(std::shared_ptr<Doc>&)> act;
  };
  // Memory last: after the warning no spare is made for a while.
  const Case cases[] = {
      {"the last document closes",
       [](std::shared_ptr<Doc>& doc) {
         doc->close();
         test::runUntil([&] { return !doc->window().get_visible(); }, 10);
       }},
      {"memory runs low",
       [](std::shared_ptr<Doc>&) {
         GMemoryMonitor* monitor = g_memory_monitor_dup_default();
         ASSERT_NE(monitor, nullptr);
         g_signal_emit_by_name(monitor, "low-memory-warning", G_MEMORY_MONITOR_WARNING_LEVEL_LOW);
         g_object_unref(monitor);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      auto doc = opened(test::kSample, 0);
      ASSERT_TRUE(spareReady());
      c.act(doc);
      EXPECT_EQ(SpareEngine::shared().view(), nullptr);
    }
    closeAll();
    start({});
  }
}

}  // namespace
