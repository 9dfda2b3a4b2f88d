// The Detect Revisions sheet against readings held by the test: a failed reading, Cancel while the
// reading is still out (its answer then changes nothing), and what Apply hands on for a set.
#include <gtest/gtest.h>

#include "app/foundation/Sheet.hpp"
#include "app/revisions/DetectRevisionsSheet.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;

namespace {

// The fixture plays the sheet's host. A read request is parked in `pending` instead of being
// answered, while applied arguments and log lines are collected, so each test chooses when and how
// the reading ends. `ended` and `refreshes` count the sheet's callbacks.
class DetectRevisionsSheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::startGtk(); }

  void SetUp() override {
    parent = std::make_unique<Gtk::Window>();
    parent->set_default_size(600, 400);
    parent->present();
  }

  void TearDown() override {
    // The sheet goes before its parent, since it was built on `*parent`; the pump then lets GTK
    // work off what the closing queued.
    sheet.reset();
    parent->destroy();
    parent.reset();
    test::pump(0.05);
  }

  // A sheet whose reading waits in `pending` until the test answers it.
  void open(bool set) {
    DetectRevisionsSheet::Host host;
    host.read = [this](DetectRevisionsSheet::Answer done) { pending = std::move(done); };
    host.apply = [this](const Json& args) { applied.push_back(args); };
    host.log = [this](const std::string& line) { logged.push_back(line); };
    // The 2 is the number of files, which reaches the text only for a set: "of 2 files" appears
    // with `set` true and not with false.
    sheet = std::make_shared<DetectRevisionsSheet>(*parent, std::move(host), set, 2);
    sheet->onEnded = [this] { ++ended; };
    sheet->onRefreshed = [this] { ++refreshes; };
    sheet->start();
    // A failed ASSERT here returns from `open` only; the calling test would still run on.
    ASSERT_TRUE(test::runUntil([&] { return sheet->window().get_visible(); }, 10));
  }

  std::unique_ptr<Gtk::Window> parent;
  std::shared_ptr<DetectRevisionsSheet> sheet;
  DetectRevisionsSheet::Answer pending;
  std::vector<Json> applied;
  std::vector<std::string> logged;
  int ended = 0;
  int refreshes = 0;
};

TEST_F(DetectRevisionsSheetTest, AFailedReadingSaysWhyAndKeepsApplyDisabled) {
  open(false);
  EXPECT_EQ(sheet->summary().get_text(), "Reading the title blocks\u2026");
  EXPECT_FALSE(sheet->applyButton().get_sensitive());
  ASSERT_TRUE(pending);
  pending(std::nullopt, "The page has gone.");
  ASSERT_TRUE(test::runUntil([&] { return refreshes > 0; }, 5));
  EXPECT_EQ(sheet->summary().get_text(), "Couldn't read the title blocks: The page has gone.");
  EXPECT_EQ(sheet->applyButton().get_label(), "Apply 0 Revisions");
  EXPECT_FALSE(sheet->applyButton().get_sensitive());
  EXPECT_EQ(logged, (std::vector<std::string>{"[detectrevisions] 0 proposals:  error The page has gone."}));
}

TEST_F(DetectRevisionsSheetTest, CancelWhileReadingClosesAtOnceAndTheLateAnswerChangesNothing) {
  open(true);
  EXPECT_EQ(sheet->summary().get_text(), "Reading the title blocks of 2 files\u2026");
  sheet->cancelAction();
  test::pump(0.1);
  EXPECT_EQ(ended, 1);
  ASSERT_TRUE(pending);
  // The late answer is well formed and holds a row, so zero refreshes can only come from the sheet
  // having ended.
  pending(Json::parse(R"({"rows":[{"number":"A"}],"sheets":[]})"), std::nullopt);
  test::pump(0.1);
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(applied.empty());
  EXPECT_TRUE(logged.empty()) << "the answer to a closed sheet is dropped";
}

TEST_F(DetectRevisionsSheetTest, ApplyHandsOnTheSetsArgumentsAndCloses) {
  open(true);
  // " B " is trimmed, the row without a number is dropped, and the sheet's "b" is matched to "B"
  // whatever its case. That leaves one revision on one sheet, and page 0 is shown as Sheet 1.
  pending(Json::parse(R"({"rows":[{"number":" B ","description":"Permit"},{"number":""}],
                          "sheets":[{"page":0,"numbers":["b"],"file":"A.pdf","key":"/s/A.pdf","filePage":0}]})"),
          std::nullopt);
  ASSERT_TRUE(test::runUntil([&] { return refreshes > 0; }, 5));
  EXPECT_EQ(sheet->sheetsLine().get_text(), "Sheets: A.pdf \u00B7 Sheet 1 \u2192 B");
  EXPECT_TRUE(sheet->summary().get_text().raw().starts_with("Found 1 revision on 1 of 1 sheet in 1 file. ")) << sheet->summary().get_text();
  ASSERT_TRUE(sheet->applyButton().get_sensitive());
  sheet->applyAction();
  test::pump(0.1);
  EXPECT_EQ(ended, 1);
  ASSERT_EQ(applied.size(), 1u);
  // The arguments carry the row's spelling "B" for the sheet too, fill the missing date with "",
  // and leave out `file`; `key` and `filePage` tell where the sheet lies.
  EXPECT_EQ(applied[0], Json::parse(R"({"rows":[{"number":"B","description":"Permit","date":"","use":true}],
                                         "sheets":[{"page":0,"numbers":["B"],"key":"/s/A.pdf","filePage":0}]})"));
}

}  // namespace
