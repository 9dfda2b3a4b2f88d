// The document tools' frame on a real document window and engine: the progress panel of a long
// operation, stopped with Escape; a quick operation that shows nothing; the panel hung from a sheet the
// window shows; alerts; the waits for the engine; and files handed to the engine by address.
#include <filesystem>

#include "app/doctools/DocToolsFrame.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTest.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// An engine operation that waits for `wait` ms, or until its cancel script runs, and says which.
constexpr const char* kDocToolsWaitBody =
    "const stopped = await new Promise((resolve) => {"
    "  window.__docToolsStop = () => resolve(true);"
    "  setTimeout(() => resolve(false), wait);"
    "});"
    "return JSON.stringify({ ok: true, stopped, cancelScript: !!window.__docToolsCancelRan });";
// Cancel scripts: one that only marks that it ran (the operation goes on to its end), one that stops it.
constexpr const char* kDocToolsCancelMark = "window.__docToolsCancelRan = true";
constexpr const char* kDocToolsCancel = "window.__docToolsCancelRan = true; window.__docToolsStop && window.__docToolsStop()";

struct DocToolsAnswer {
  bool came = false;
  std::optional<Json> value;
  std::optional<std::string> error;
};

class DocToolsWindow : public uitest::UiTest {
 protected:
  void SetUp() override {
    doc = Doc::create(1000, 700);
    doc->window().present();
    ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }, 60));
  }
  void TearDown() override {
    test::closeDialogs();
    for (auto* w : Gtk::Window::list_toplevels())
      if (w != &doc->window() && w->get_visible()) w->hide();
    doc->window().destroy();
    doc.reset();
    test::pump(0.05);
  }
  // The answer is shared with the callback: the engine may answer after the test is over (an operation
  // of a window that went), and then writes into nothing of the test's.
  DocTools::Done answerInto(const std::shared_ptr<DocToolsAnswer>& answer) {
    return [answer](std::optional<Json> value, std::optional<std::string> error) {
      *answer = {true, std::move(value), std::move(error)};
    };
  }
  // QUOVA_CAPTURE_DIR=<folder> keeps a picture of the panel as it stands for a look.
  void capture(Gtk::Widget& widget, const std::string& name) {
    if (const char* folder = g_getenv("QUOVA_CAPTURE_DIR")) {
      test::pump(0.4);
      EXPECT_TRUE(test::capturePng(widget, fs::path(folder) / name)) << name;
    }
  }

  std::shared_ptr<Doc> doc;
};

TEST_F(DocToolsWindow, ALongOperationShowsItsPanelEscapeStopsItAndTheAnswerEndsIt) {
  auto answer = std::make_shared<DocToolsAnswer>();
  DocTools::withProgress(*doc, "Combining", kDocToolsCancelMark, kDocToolsWaitBody, {{"wait", 2000}}, answerInto(answer));
  auto panel = DocTools::running(*doc);
  ASSERT_TRUE(panel);
  ASSERT_TRUE(test::runUntil([&] { return panel->panel().get_mapped() && panel->panel().is_active(); }, 10));
  EXPECT_EQ(panel->label().get_text(), "Combining\u2026");
  EXPECT_EQ(panel->panel().get_transient_for(), &doc->window());
  capture(panel->panel(), "progress-panel.png");

  // The engine's progress messages reach the panel through the window's router.
  doc->receive({{"type", "docToolsProgress"}, {"done", 2}, {"total", 5}, {"file", "b.pdf"}});
  EXPECT_EQ(panel->label().get_text(), "Combining file 3 of 5\u2026 (after b.pdf)");
  EXPECT_DOUBLE_EQ(panel->bar().get_fraction(), 0.4);
  capture(panel->panel(), "progress-counted.png");

  input().tap(GDK_KEY_Escape);
  EXPECT_EQ(panel->label().get_text(), "Stopping\u2026");
  EXPECT_EQ(test::evaluate(*doc, "JSON.stringify({ ran: !!window.__docToolsCancelRan })"), Json::parse(R"({"ran":true})"))
      << "the cancel script reached the engine";
  // The panel waits for the operation's own answer.
  if (!answer->came) {
    EXPECT_TRUE(panel->panel().get_visible());
    capture(panel->panel(), "progress-stopping.png");
  }
  ASSERT_TRUE(test::runUntil([&] { return answer->came; }, 10));
  EXPECT_FALSE(answer->error);
  EXPECT_EQ(DocTools::parse(answer->value), Json::parse(R"({"ok":true,"stopped":false,"cancelScript":true})"));
  EXPECT_TRUE(panel->isFinished());
  EXPECT_FALSE(panel->panel().get_visible());
  EXPECT_EQ(DocTools::running(*doc), nullptr);
  // A message after the end changes nothing.
  doc->receive({{"type", "docToolsProgress"}, {"done", 4}, {"total", 5}});
  EXPECT_EQ(panel->label().get_text(), "Stopping\u2026");
}

TEST_F(DocToolsWindow, AQuickOperationNeverMapsItsPanelAndHandsBackTheEnginesAnswer) {
  struct Case {
    const char* body;
    std::optional<Json> value;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"return JSON.stringify({ pages: n + 1 });", Json(R"({"pages":3})"), std::nullopt},
      {"return 7;", Json(7), std::nullopt},
      {"throw new Error('No pages to combine.');", std::nullopt, "Error: No pages to combine."},
  };
  for (const auto& c : cases) {
    auto answer = std::make_shared<DocToolsAnswer>();
    DocTools::withProgress(*doc, "Reducing", kDocToolsCancel, c.body, {{"n", 2}}, answerInto(answer));
    auto panel = DocTools::running(*doc);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(test::runUntil([&] { return answer->came; }, 10)) << c.body;
    EXPECT_EQ(answer->value, c.value) << c.body;
    EXPECT_EQ(answer->error, c.error) << c.body;
    // Past the moment the panel would have been put up.
    test::pump(0.5);
    EXPECT_FALSE(panel->isShown()) << c.body;
    EXPECT_FALSE(panel->panel().get_mapped()) << c.body;
  }
}

TEST_F(DocToolsWindow, ThePanelHangsFromTheSheetTheWindowShows) {
  Gtk::Label text("Combine Files");
  Sheet dialog(&doc->window(), "Combine Files", text);
  dialog.set_default_size(400, 200);
  dialog.begin();
  ASSERT_TRUE(test::runUntil([&] { return dialog.get_mapped(); }, 10));

  auto answer = std::make_shared<DocToolsAnswer>();
  DocTools::withProgress(*doc, "Combining", kDocToolsCancel, kDocToolsWaitBody, {{"wait", 60000}}, answerInto(answer));
  auto panel = DocTools::running(*doc);
  ASSERT_TRUE(test::runUntil([&] { return panel->panel().get_mapped(); }, 10));
  EXPECT_EQ(panel->panel().get_transient_for(), &dialog);
  // Steps without a label show the title; the Cancel button stops the operation as Escape does.
  doc->receive({{"type", "docToolsProgress"}, {"done", 0}, {"total", 0}, {"step", 1}, {"steps", 4}});
  EXPECT_EQ(panel->label().get_text(), "Combining\u2026");
  EXPECT_DOUBLE_EQ(panel->bar().get_fraction(), 0.25);
  panel->cancelButton().activate();
  ASSERT_TRUE(test::runUntil([&] { return answer->came; }, 10));
  EXPECT_EQ(json::boolean(DocTools::parse(answer->value), "stopped"), true);
  EXPECT_FALSE(panel->panel().get_visible());
  EXPECT_TRUE(dialog.get_visible()) << "the dialog that started it stays";
  dialog.end(0);
}

TEST_F(DocToolsWindow, ThePanelOfAWindowThatGoesWhileItsOperationRunsEndsWithIt) {
  auto other = Doc::create(900, 600);
  other->window().present();
  ASSERT_TRUE(test::runUntil([&] { return other->isReady(); }, 60));
  auto answer = std::make_shared<DocToolsAnswer>();
  DocTools::withProgress(*other, "Reducing", kDocToolsCancel, kDocToolsWaitBody, {{"wait", 60000}}, answerInto(answer));
  auto panel = DocTools::running(*other);
  ASSERT_TRUE(test::runUntil([&] { return panel->panel().get_mapped(); }, 10));
  other->window().destroy();
  other.reset();
  EXPECT_TRUE(panel->isFinished());
  EXPECT_FALSE(panel->panel().get_visible());
  test::pump(0.5);
  EXPECT_FALSE(panel->panel().get_visible()) << "whether or not the engine's answer comes";
  panel->cancelled();  // nothing to ask once the document has gone
  EXPECT_EQ(panel->label().get_text(), "Stopping\u2026");
}

TEST_F(DocToolsWindow, AnAlertIsASheetUnlessTheWindowShowsOne) {
  DocTools::alert(*doc, "Couldn't combine the files", "b.pdf is not a PDF.");
  auto* shown = test::oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(test::title(shown), "Couldn't combine the files");
  EXPECT_EQ(test::detail(shown), "b.pdf is not a PDF.");
  EXPECT_EQ(shown->get_transient_for(), &doc->window());
  EXPECT_TRUE(shown->get_modal());

  // With that alert still up, the next one stands on its own, modal for the application.
  DocTools::alert(*doc, "Couldn't reduce the file", "The engine stopped.");
  ASSERT_TRUE(test::runUntil([] { return test::dialogs().size() == 2; }, 5));
  Gtk::MessageDialog* second = nullptr;
  for (auto* d : test::dialogs())
    if (test::title(d) == "Couldn't reduce the file") second = d;
  ASSERT_TRUE(second);
  EXPECT_EQ(second->get_transient_for(), nullptr);
  EXPECT_TRUE(second->get_modal());
  test::closeDialogs();
  EXPECT_TRUE(test::dialogs().empty());
}

TEST_F(DocToolsWindow, TheWaitsRunOnceTheEngineIsReadyAndHasADocumentOpen) {
  test::TempFolder dir("quova-doctools");
  bool ready = false;
  DocTools::whenReady(*doc, [&] { ready = true; });
  EXPECT_TRUE(ready) << "a ready page runs it at once";

  bool opened = false;
  DocTools::whenOpened(*doc, [&] { opened = true; });
  test::pump(0.5);
  EXPECT_FALSE(opened) << "no document yet";
  const fs::path file = dir / "plan.pdf";
  test::writeFile(file, test::pdfBytes(2, "plan"));
  doc->open(file);
  EXPECT_TRUE(test::runUntil([&] { return opened; }, 30));

  // A window that goes while they wait is neither kept alive nor waited for.
  const int live = Doc::liveCount();
  auto other = Doc::create(900, 600);
  bool otherOpened = false, otherReady = false;
  DocTools::whenReady(*other, [&] { otherReady = true; });
  DocTools::whenOpened(*other, [&] { otherOpened = true; });
  other->window().destroy();
  other.reset();
  test::pump(0.5);
  EXPECT_EQ(Doc::liveCount(), live);
  EXPECT_FALSE(otherOpened);
  EXPECT_FALSE(otherReady);
}

TEST_F(DocToolsWindow, FilesGoToTheEngineByAddressAndComeBackThroughTheSafeReplace) {
  test::TempFolder dir("quova-doctools");
  const fs::path input = dir / "in.pdf";
  const fs::path output = dir / "out.pdf";
  test::writeFile(input, test::pdfBytes(3, "input"));
  test::writeFile(output, test::pdfBytes(1, "before"));
  const std::string first = DocTools::docURL(*doc, input);
  const std::string second = DocTools::docURL(*doc, input);
  EXPECT_NE(first, second) << "every call registers anew";
  EXPECT_TRUE(first.starts_with("quova-doc://doc/")) << first;
  EXPECT_EQ(doc->schemes().name(first), "in.pdf");
  EXPECT_EQ(doc->schemes().name(second), "in.pdf");

  // The engine reads the input by either address and writes it whole to the output's.
  constexpr const char* copy =
      "const bytes = await (await fetch(from)).arrayBuffer();"
      "const sent = await fetch(to + '?file', { method: 'PUT', body: put === 'pdf' ? bytes : 'not a PDF' });"
      "return sent.status;";
  const std::string out = DocTools::docURL(*doc, output);
  EXPECT_EQ(test::callIn(doc->web(), copy, {{"from", second}, {"to", out}, {"put", "pdf"}}), Json(200));
  EXPECT_EQ(test::readFile(output), test::readFile(input));
  EXPECT_EQ(test::readFile(SafeReplace::backupPath(output)), test::pdfBytes(1, "before")) << "the earlier file is kept";
  EXPECT_TRUE(test::commandOutput("qpdf --check '" + output.string() + "'")) << "the output is a sound PDF";

  // Bytes that are no PDF replace nothing.
  EXPECT_EQ(test::callIn(doc->web(), copy, {{"from", first}, {"to", out}, {"put", "text"}}), Json(500));
  EXPECT_EQ(test::readFile(output), test::readFile(input));
}

}  // namespace
