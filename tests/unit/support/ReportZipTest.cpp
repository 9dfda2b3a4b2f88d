// A report's zip written with libzip and read back: flat entries with the files' bytes, a document named
// like a report file beside that file, and failures that leave nothing behind.
#include "platform/support/ReportZip.hpp"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.hpp"
#include "tests/unit/support/ZipReading.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// Builds by hand the record that BugReport::zipEntries takes, with its files written under
// Reports/<id> in the temporary folder. The document is passed through unchecked, so a test can
// name one that does not exist.
BugReport::Written zipTestReport(const test::TempFolder& work, std::optional<fs::path> document) {
  BugReport::Written w;
  w.id = "2026-03-05-1407-000A";
  w.dir = work / "Reports" / w.id;
  // The screenshot is given with its length, 10, because its bytes end in two NULs. Built from the
  // literal alone, the string would stop at the first NUL and hold 8 bytes.
  w.files = {work.write("Reports/" + w.id + "/report.txt", "Quova PDF bug report\n"),
             work.write("Reports/" + w.id + "/report.json", "{\"id\":\"2026-03-05-1407-000A\"}\n"),
             work.write("Reports/" + w.id + "/screenshot.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)),
             work.write("Reports/" + w.id + "/crash.ips", "Crashed thread: 0\n")};
  w.document = document;
  return w;
}

TEST(ReportZipTest, TheZipHoldsTheReportsFilesAndTheDocumentFlat) {
  test::TempFolder work("report-zip");
  std::string drawing = "%PDF-1.7\n";
  // The numbers jump about (7919, then 5831 for i = 2) and repeat only after 10007 lines, so the
  // text is large and varied but still compresses well.
  for (int i = 0; i < 20000; ++i) drawing += std::to_string(i * 7919 % 10007) + " 0 obj\n";
  const fs::path document = work.write("Jobs/Tower/report.txt", drawing);
  auto written = zipTestReport(work, document);
  // The destination starts as a file that is no zip. readZip gives an empty listing for such a
  // file, so the comparison below holds only if the write replaces it.
  const fs::path zip = work.write("private/quova-report-x.zip", "an older file in the way");

  auto made = ReportZip::write(BugReport::zipEntries(written), zip);
  ASSERT_TRUE(made) << made.error();
  // A listing is a vector, so the order counts too: the report's files as listed, then the
  // document. Both sides have a report.txt, and it is the document's entry that gets the other
  // name.
  const test::ZipListing want{{"report.txt", "Quova PDF bug report\n"},
                              {"report.json", "{\"id\":\"2026-03-05-1407-000A\"}\n"},
                              {"screenshot.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
                              {"crash.ips", "Crashed thread: 0\n"},
                              {"report (document).txt", drawing}};
  EXPECT_EQ(test::readZip(zip), want);
  // Entries stored without compression would make the zip at least as large as the drawing.
  EXPECT_LT(fs::file_size(zip), drawing.size() / 2) << "the entries are compressed";
}

TEST(ReportZipTest, AFailedZipLeavesNothingAndSaysWhatFailed) {
  test::TempFolder work("report-zip");
  struct Case {
    std::string what;
    std::optional<fs::path> document;
    fs::path dest;
  } cases[] = {
      {"a document that is gone", work / "gone.pdf", work / "out.zip"},
      {"a folder that does not exist", std::nullopt, work / "missing" / "out.zip"},
      {"a folder in the document's place", work.path(), work / "out.zip"},
  };
  // The same four report files are written again for each case. Only the document and the
  // destination differ, so a failure comes from one of these.
  for (const auto& c : cases) {
    auto made = ReportZip::write(BugReport::zipEntries(zipTestReport(work, c.document)), c.dest);
    ASSERT_FALSE(made) << c.what;
    EXPECT_FALSE(made.error().empty()) << c.what;
    EXPECT_FALSE(fs::exists(c.dest)) << c.what;
  }
}

}  // namespace
}  // namespace quova
