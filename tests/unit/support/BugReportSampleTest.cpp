// A bug report about the sample drawing, written with this computer's real facts and read back: its
// diagnostics describe the drawing and hold no path of the home folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "core/document/DiskFile.hpp"
#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/support/AppLog.hpp"
#include "core/support/BugReport.hpp"
#include "core/support/MachineFacts.hpp"
#include "platform/pdf/PdfPageSizes.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// A one-page PDF of 612 × 792 pt turned by `rotate` degrees; poppler rebuilds its missing cross-reference.
std::string sampleTestPdf(int rotate) {
  return "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
         "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
         "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " +
         std::to_string(rotate) + " >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
}

TEST(BugReportPagesTest, PageSizesAreTakenAsPopplerShowsThem) {
  test::TempFolder folder("bugreport-pages");
  struct Case {
    int rotate;
    BugReport::PageSize size;
  } cases[] = {{0, {612, 792}}, {90, {792, 612}}, {180, {612, 792}}, {270, {792, 612}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotate);
    auto file = folder.write("turned-" + std::to_string(c.rotate) + ".pdf", sampleTestPdf(c.rotate));
    auto read = PdfPageSizes::read(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->first, 1);
    EXPECT_EQ(read->second, (std::vector<BugReport::PageSize>{c.size}));
  }
  EXPECT_FALSE(PdfPageSizes::read(folder.write("not.pdf", "plain text")));
  EXPECT_FALSE(PdfPageSizes::read(folder / "missing.pdf"));
}

TEST(BugReportSampleTest, DiagnosticsOfTheSampleDrawingHoldNoPathOfTheHomeFolder) {
  // A home of the test's own, with the sample drawing in a folder of it, a save log that names it, a
  // setting that names it, and an error line that names it.
  test::TempFolder home("bugreport-home");
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", home.path().c_str(), 1);
  const fs::path sample = fs::path(QUOVA_SOURCE_DIR) / "resources" / "Samples" / "A-101 First Floor Plan.pdf";
  const fs::path drawing = home.path() / "Drawings" / "A-101 First Floor Plan.pdf";
  fs::create_directories(drawing.parent_path());
  fs::copy_file(sample, drawing);
  home.write("Drawings/.quova/A-101 First Floor Plan.pdf.log.jsonl",
             "{\"file\":\"" + drawing.string() + "\",\"by\":\"Ann\"}\n");
  InMemorySettingsStore settings;
  settings.set("toolDefaults", Json{{"stamp", {{"image", (home.path() / "Stamps" / "approved.png").string()}}}});
  AppLog::clear();
  AppLog::record({AppLog::Clock::now(), "warning", "Gtk", "Could not load " + drawing.string()});

  auto doc = BugReport::documentFacts(BugReport::OpenDocument{drawing, 1, false}, PdfPageSizes::read);
  ASSERT_TRUE(doc);
  auto sources = MachineFacts::sources({{1920, 1200, 1}}, &settings);
  EXPECT_EQ(sources.home, home.path().string());
  BugReport::Draft draft;
  draft.title = "Sample drawing";
  draft.document = drawing;
  auto written = BugReport::write(draft, doc, sources, home.path() / "Reports");
  ASSERT_TRUE(written) << written.error();

  const std::string text = DiskFile::read(written->dir / "diagnostics.txt").value_or("");
  EXPECT_NE(text.find("\n== Document ==\nFile: A-101 First Floor Plan.pdf\nSize: "), std::string::npos) << text;
  EXPECT_NE(text.find(" (" + std::to_string(fs::file_size(sample)) + " bytes)\nPages: 1\nPage sizes: 36 × 24 in\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n== Document log (.quova/A-101 First Floor Plan.pdf.log.jsonl, last 1 lines) ==\n"
                      "{\"file\":\"(path left out)\",\"by\":\"Ann\"}\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\ntoolDefaults: {\"stamp\":{\"image\":\"(path left out)\"}}\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" warning Gtk: Could not load (path left out)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nOS: Linux "), std::string::npos) << text;
  EXPECT_NE(text.find("\nDisplays: 1: 1920 × 1200 pt @1x\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(home.path().string()), std::string::npos) << text;
  EXPECT_EQ(DiskFile::read(written->dir / "report.txt").value_or("").find(home.path().string()), std::string::npos);
  // QUOVA_KEEP_REPORT names a file to keep the text in, for reading it by eye.
  if (const char* keep = std::getenv("QUOVA_KEEP_REPORT")) std::ofstream(keep) << text;
  ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace quova
