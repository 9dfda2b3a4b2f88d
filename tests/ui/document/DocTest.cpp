// A document window with the real web view and engine, driven through its engine messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/document/Doc.hpp"
#include "app/foundation/InvertDrawingBand.hpp"
#include "core/compare/Comparison.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Exercises the document window along two paths. Some tests hand a message straight to receive()
// and check the window's state on the next line; others go through the engine's page, whose
// answers arrive on the main loop, so they wait with runUntil before checking. Each test gets its
// own window from SetUp, and the tests that care what the window told the engine read it back
// through recordedCalls().
class DocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the window exists, so that the setting is in place for its earliest engine calls
    // too.
    g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
    test::startGtk();
    doc = Doc::create(1200, 800);
    doc->window().present();
  }
  void TearDown() override {
    // The window goes first, while doc still keeps its owner alive; the short pump then lets
    // leftover main loop work run before the next test starts.
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.05);
  }
  Json recordedCalls() { return test::recordedCalls(*doc); }
  std::shared_ptr<Doc> doc;
};
}  // namespace

TEST_F(DocTest, BodiesThatAreNoMessagesChangeNothing) {
  // In turn: a bare string, an array, an object without a type, and one whose type is a number.
  // The index of 3 differs from a new window's 0, so acting on it would show.
  for (const char* text : {"\"page\"", "[\"page\"]", "{\"index\":3}", "{\"type\":7,\"index\":3}"}) {
    doc->receive(Json::parse(text));
    EXPECT_EQ(doc->pageIndex(), 0) << text;
    EXPECT_FALSE(doc->isDirty()) << text;
  }
}

TEST_F(DocTest, PageAndDirtyFlagsWithMissingKeys) {
  doc->receive({{"type", "page"}, {"index", 2}, {"count", 5}});
  EXPECT_EQ(doc->pageIndex(), 2);
  EXPECT_EQ(doc->pageCount(), 5);
  // Missing keys count as 0; the 2 and 5 of the message before must not linger.
  doc->receive({{"type", "page"}});
  EXPECT_EQ(doc->pageIndex(), 0);
  EXPECT_EQ(doc->pageCount(), 0);
  EXPECT_EQ(doc->statusLeftText(), "") << "no sheet to tell of";

  // Without a "dirty" key the markups message means dirty; only an explicit false, as in the last
  // message here, leaves the window unmarked.
  doc->receive({{"type", "markups"}});
  EXPECT_TRUE(doc->isDirty());
  doc->receive({{"type", "saved"}});
  EXPECT_FALSE(doc->isDirty());
  doc->receive({{"type", "markups"}, {"dirty", false}});
  EXPECT_FALSE(doc->isDirty());
}

TEST_F(DocTest, SelectionCountInTheStatusBand) {
  doc->receive({{"type", "selection"}, {"ids", {"a", "b", "c", "d", "e"}}});
  EXPECT_EQ(doc->selection().size(), 5u);
  EXPECT_EQ(doc->statusRightText(), "5 selected");
  // No ids means an empty selection, which also has to clear the "5 selected" note.
  doc->receive({{"type", "selection"}});
  EXPECT_TRUE(doc->selection().empty());
  EXPECT_EQ(doc->statusRightText(), "");
}

TEST_F(DocTest, CompareStateFollowsTheMessage) {
  // pageIndex counts from 0, so 1 reads as sheet 2, and with no name in the message the band says
  // "other file". Keys the window doesn't know stay in the state.
  doc->receive({{"type", "compare"}, {"active", true}, {"pageIndex", 1}, {"extra", "kept"}});
  ASSERT_NE(doc->comparison().state(), nullptr);
  EXPECT_EQ((*doc->comparison().state())["extra"], "kept");
  EXPECT_NE(doc->statusLeftText().find("comparing with sheet 2 of other file"), std::string::npos);
  doc->receive({{"type", "compare"}});
  EXPECT_EQ(doc->comparison().state(), nullptr);
}

TEST_F(DocTest, BandsKeepTheirHeightsAndTheWindowItsMinimum) {
  // The height is 0 until the first layout; the pump after it lets the sizes settle before they
  // are compared.
  ASSERT_TRUE(test::runUntil([&] { return doc->statusBand().get_height() > 0; }));
  test::pump(0.3);
  EXPECT_EQ(doc->statusBand().get_height(), Doc::bandHeight);
  EXPECT_EQ(doc->toolbar().get_height(), ToolbarView::height);
  int w = 0, h = 0;
  // This reads the minimum size asked for, not the 1200 by 800 the window was created with.
  doc->window().get_size_request(w, h);
  EXPECT_EQ(w, 820);
  EXPECT_EQ(h, 480);
}

TEST_F(DocTest, TwoOpensBeforeReadyOpenOnlyTheSecondOnce) {
  // Neither call waits for the page, so the second file has to replace the first while it is still
  // parked.
  doc->open(test::kFixtures / "no-pages.pdf");
  doc->open(test::kFixtures / "outline.pdf");
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2; }));
  EXPECT_EQ(doc->url(), test::kFixtures / "outline.pdf");
  int opens = 0;
  std::string ready;
  for (const auto& call : recordedCalls()) {
    if (call["name"] == "open") {
      ++opens;
      EXPECT_EQ(call["args"][0], DocumentSchemeHandler::url(*doc->docID()));
    }
  }
  EXPECT_EQ(opens, 1);
  // Once the sheets' records are in (before them, only which of how many).
  EXPECT_TRUE(test::runUntil([&] { return doc->statusLeftText() == "Sheet 1 of 2  \u00B7  No scale"; }))
      << doc->statusLeftText();
}

TEST_F(DocTest, PageAsyncHandsBackValuesAndEngineErrors) {
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady(); }));
  struct Outcome {
    bool done = false;
    std::optional<Json> value;
    std::optional<std::string> error;
  };
  // The callback fills a local by reference, so run waits here for the answer; out.done tells the
  // caller whether one came.
  auto run = [&](const std::string& body, const Json& args) {
    Outcome out;
    doc->pageAsync(body, args, [&out](std::optional<Json> v, std::optional<std::string> e) {
      out.value = std::move(v);
      out.error = std::move(e);
      out.done = true;
    });
    test::runUntil([&] { return out.done; });
    return out;
  };
  // 40 + 1 + 1 + 0 = 42. Were the null d to arrive as undefined, the sum would be 142.
  auto sum = run("return a + b.length + (c.k ? 1 : 0) + (d === null ? 0 : 100)",
                 {{"a", 40}, {"b", {1}}, {"c", {{"k", true}}}, {"d", nullptr}});
  ASSERT_TRUE(sum.done);
  EXPECT_EQ(sum.value, Json(42));
  // The quotes, the backslash and the "');" would break a script they were pasted into unescaped;
  // typeof shows that false arrives as a boolean, not as text.
  auto text = run("return map['0'] + ' ' + typeof flag", {{"map", {{"0", "A-101 \"Plan\" \\ ');"}}}, {"flag", false}});
  EXPECT_EQ(text.value, Json("A-101 \"Plan\" \\ '); boolean"));
  // A body that returns nothing is a success without a value, so both optionals stay empty.
  auto nothing = run("const x = 1;", Json::object());
  EXPECT_FALSE(nothing.value.has_value());
  EXPECT_FALSE(nothing.error.has_value());
  auto failed = run("throw new Error('No document is open.')", Json::object());
  ASSERT_TRUE(failed.error.has_value());
  EXPECT_NE(failed.error->find("No document is open."), std::string::npos);
  EXPECT_EQ(failed.error->find("quova-res://"), std::string::npos);
}

TEST_F(DocTest, PageWorkAskedWhileThePageLoadsRunsOnceItIsReadyInTheOrderAsked) {
  // If the page were ready already, the calls below would no longer test waiting.
  ASSERT_FALSE(doc->isReady()) << "asked while the engine's page still loads";
  std::vector<std::string> answers;
  for (int i = 0; i < 3; ++i)
    doc->pageAsync("return typeof window.quova.getModel + ' ' + n", {{"n", i}},
                   [&answers](std::optional<Json> v, std::optional<std::string> e) {
                     // An error or a missing value is pushed as text too, so the count still
                     // reaches 3 and the comparison shows what went wrong.
                     answers.push_back(e ? "error " + *e : v && v->is_string() ? v->get<std::string>() : "none");
                   });
  ASSERT_TRUE(test::runUntil([&] { return answers.size() == 3; }));
  EXPECT_EQ(answers, (std::vector<std::string>{"function 0", "function 1", "function 2"}));
}

TEST_F(DocTest, ReadySendsTheSettingsInOrderBeforeTheParkedFileOpens) {
  doc->open(test::kFixtures / "outline.pdf");
  ASSERT_TRUE(test::runUntil([&] { return doc->pageCount() == 2; }));
  std::vector<std::string> names;
  for (const auto& call : recordedCalls()) names.push_back(call.value("name", ""));
  const std::vector<std::string> order = {"setShellCapabilities", "setReadOnly", "setStageInsets", "setAuthor",
                                          "setSnap", "setEditingOptions", "setAutosave", "setDocumentName", "open"};
  // Matches the names as a subsequence: other calls may come between, but at moves on only when
  // the next expected name turns up. If setSnap came only before setAuthor, at would stop at 4.
  size_t at = 0;
  for (const auto& name : names)
    if (at < order.size() && name == order[at]) ++at;
  EXPECT_EQ(at, order.size()) << "calls: " << Json(names).dump();
  // The author's name arrives whole, whatever its characters.
  for (const auto& call : recordedCalls())
    if (call.value("name", "") == "setAuthor") {
      EXPECT_TRUE(call["args"][0].is_string());
    }
}

TEST_F(DocTest, StatusBandCarriesTheInvertButtonAndTheRightPaneFollowsItsPanes) {
  ASSERT_TRUE(test::runUntil([&] { return doc->statusBand().get_width() > 0; }));
  EXPECT_NE(InvertDrawingBand::findBandButton(&doc->statusBand()), nullptr);
  // With the Properties and the Markups List both shown in the column, the right pane is shown.
  EXPECT_EQ(doc->rightPane().get_visible(), Settings::inspectorVisible() || Settings::listVisible());
}
