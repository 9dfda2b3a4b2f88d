// A bug report about the drawing a window shows, with the facts the application gathers: the window's
// drawing as poppler reads it, the private X display's one screen and the settings, written to a report
// folder and read back.
#include <gtest/gtest.h>

#include "app/document/Doc.hpp"
#include "app/support/BugReportFacts.hpp"
#include "core/document/DiskFile.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

TEST(BugReportWindow, TheSampleDrawingsWindowGivesItsFactsToTheDiagnostics) {
  test::startGtk();
  test::TempFolder work("bugreport-window");
  // The copy lies in the temporary folder, so its full path holds that folder's path, which the
  // last check looks for.
  const fs::path drawing = work / "A-101 First Floor Plan.pdf";
  fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "resources" / "Samples" / "A-101 First Floor Plan.pdf", drawing);

  // Neither a null document nor a window with no drawing opened gives facts.
  EXPECT_FALSE(BugReportFacts::document(nullptr));
  auto empty = Doc::create(900, 700);
  EXPECT_FALSE(BugReportFacts::document(empty.get()));

  auto doc = test::openWindow(drawing, 1200, 800);
  // The page count and sizes below come from the drawing as read, so the test stops here if
  // reading fails.
  ASSERT_TRUE(test::drawingRead(*doc));
  auto facts = BugReportFacts::document(doc.get());
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->name, "A-101 First Floor Plan.pdf");
  EXPECT_EQ(facts->url, drawing);
  EXPECT_EQ(facts->bytes, fs::file_size(drawing));
  EXPECT_EQ(facts->pages, 1);
  // Sizes are in points, 72 to the inch: 2592 / 72 = 36 and 1728 / 72 = 24, the "36 × 24 in"
  // expected in the text below.
  EXPECT_EQ(facts->sizes, (std::vector<BugReport::PageSize>{{2592, 1728}}));
  EXPECT_FALSE(facts->unsaved);

  auto sources = BugReportFacts::sources();
  EXPECT_EQ(sources.settings.size(), BugReport::settingKeys().size());
  BugReport::Draft draft;
  draft.title = "The sample drawing";
  draft.document = drawing;
  auto written = BugReport::write(draft, facts, sources, work / "Reports");
  ASSERT_TRUE(written) << written.error();
  // An unreadable file becomes empty text, which fails the searches for expected lines and doesn't
  // throw.
  const std::string text = DiskFile::read(written->dir / "diagnostics.txt").value_or("");
  EXPECT_NE(text.find("\nDisplays: 1: 1920 × 1200 pt @1x\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nFile: A-101 First Floor Plan.pdf\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nPages: 1\nPage sizes: 36 × 24 in\nUnsaved changes: no\n"), std::string::npos) << text;
  // The drawing was only copied and opened, never saved here, so this section holds its
  // placeholder.
  EXPECT_NE(text.find("\n== Document log ==\nnone yet (the document hasn't been saved by Quova PDF)\n"),
            std::string::npos)
      << text;
  // Both the draft and the facts carry the full path, yet the diagnostics may show only the file
  // name.
  EXPECT_EQ(text.find(work.path().string()), std::string::npos) << text;
}

}  // namespace
}  // namespace quova
