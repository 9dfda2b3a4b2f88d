// Saving a signed or certified drawing in a real window: the engine's plan leads to the certified or the
// signed question as a sheet, a question is not asked over another sheet, and the answers act on the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/document/Doc.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that comparisons are byte for byte. A file that can't be opened gives an
// empty string.
std::string guardReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SaveGuardWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::startGtk(); }
  // Open questions are closed before the window they belong to is destroyed, and the pump lets GTK
  // finish that work. The temporary folder is a member, so it outlives the document.
  void TearDown() override {
    test::closeDialogs();
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.05);
  }
  // A drawing made by tests/support/make-signed-drawing.mjs, opened with one markup added to it.
  void openEdited(const std::string& name, const std::string& kind) {
    file = folder / name;
    // The kind is left unquoted on purpose: "certified 1" has to reach the script as two
    // arguments, while the paths are quoted because they may hold spaces.
    const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-signed-drawing.mjs' " + kind +
                             " '" + file.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    // Taken before the window opens, so it holds the bytes as signed, against which each test
    // compares the file after saving.
    before = guardReadAll(file);
    doc = test::openWindow(file, 1000, 700);
    ASSERT_TRUE(test::drawingRead(*doc, 1));
    doc->call("window.quova.applyEdits([{ op: 'put', markup: { id: 'sq', type: 'rect', page: 0, "
              "geometry: { rect: [60, 60, 160, 130] } } }])");
    // The edit is made in the page and reaches the document later. Saving before it is dirty would
    // test a drawing without changes.
    ASSERT_TRUE(test::runUntil([&] { return doc->isDirty(); }, 10));
  }
  // Leaves a picture in the build folder for people to look at; no test compares it.
  static void capture(Gtk::Widget& widget, const std::string& name) {
    const auto captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
    fs::create_directories(captures);
    WidgetCapture::savePng(widget, captures / name);
  }
  test::TempFolder folder{"quova-saveguard"};
  fs::path file;
  std::string before;
  std::shared_ptr<Doc> doc;
};

}  // namespace

TEST_F(SaveGuardWindowTest, aCertifiedDrawingAsksBeforeSavingAndCancelLeavesTheFile) {
  openEdited("certified.pdf", "certified 1");
  // True here doesn't mean the file was written, since the question is still to be answered. The
  // tests read the outcome from isDirty() and the file's bytes.
  ASSERT_TRUE(doc->save());
  Gtk::MessageDialog* question = test::oneDialog();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(test::title(question), "\u201C" "certified.pdf\u201D is certified");
  EXPECT_EQ(test::detail(question),
            "This document is certified to allow no changes.\n\n"
            "Save a Copy\u2026 writes your changes to a new file and leaves the certified file as it is.");
  test::pump(0.3);
  capture(*question, "saveguard-certified-question.png");

  // A second save while the question is up is not asked again: it counts as cancelled.
  ASSERT_TRUE(doc->save());
  test::pump(0.5);
  EXPECT_EQ(test::dialogs().size(), 1u);

  question->response(1);  // Cancel
  ASSERT_TRUE(test::runUntil([] { return test::dialogs().empty(); }, 5));
  // Gives a write wrongly started by the answer time to show up before the file is compared.
  test::pump(0.3);
  EXPECT_TRUE(doc->isDirty());
  EXPECT_EQ(guardReadAll(file), before);
}

TEST_F(SaveGuardWindowTest, aSignedDrawingThatMustBeWrittenWholeIsSavedAnywayWhenTheUserSaysSo) {
  openEdited("signed.pdf", "spooled");
  ASSERT_TRUE(doc->save());
  Gtk::MessageDialog* question = test::oneDialog();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(test::title(question), "\u201C" "signed.pdf\u201D is digitally signed");
  const std::string detail = test::detail(question);
  // Compared only up to the opening parenthesis, after which the particular reason follows.
  EXPECT_TRUE(detail.starts_with("Saving this way will invalidate the signature: these changes mean the file has to be "
                                 "written again ("))
      << detail;
  EXPECT_NE(detail.find("invalidates its digital signatures"), std::string::npos) << detail;
  test::pump(0.3);
  capture(*question, "saveguard-signed-question.png");

  question->response(0);  // Save Anyway
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  // The whole file is written again, so this asks only that the bytes changed, not that the old
  // ones remain at the start.
  EXPECT_NE(guardReadAll(file), before);
}

// Level 3 of a certification permits annotations, whereas level 1 in the first test permits no
// changes. The same rectangle therefore saves here without a question.
TEST_F(SaveGuardWindowTest, markupsOnADrawingCertifiedForThemAreSavedWithoutAQuestion) {
  openEdited("annotations.pdf", "certified 3");
  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  // Checked once the document is clean: a question still waiting for its answer would have kept it
  // dirty.
  EXPECT_TRUE(test::dialogs().empty());
  const std::string after = guardReadAll(file);
  // Growth is required first, as an unchanged file would pass the prefix comparison below. If the
  // file had 1000 bytes before, the new one must be longer and its first 1000 bytes identical,
  // which keeps the signed range intact.
  ASSERT_GT(after.size(), before.size());
  EXPECT_EQ(after.substr(0, before.size()), before);  // appended after the certification's bytes
}
