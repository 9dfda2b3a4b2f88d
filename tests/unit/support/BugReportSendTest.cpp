// How a written report goes out, as texts: the zip's flat entry names, the upload's body byte for byte,
// the reading of the server's answer, the mail and the mailto: link, the alerts, and the record of a
// sent report in report.json and the settings.
#include <gtest/gtest.h>

#include "core/document/DiskFile.hpp"
#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/foundation/Json.hpp"
#include "core/support/BugReportSend.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using BugReport::Clock;

BugReport::Written sendTestWritten(std::optional<fs::path> document, bool crash = false) {
  BugReport::Written w;
  w.id = "2026-03-05-1407-000A";
  w.dir = "/r/2026-03-05-1407-000A";
  for (const char* name : {"report.txt", "report.json", "screenshot.png", "diagnostics.txt"}) w.files.push_back(w.dir / name);
  if (crash) w.files.push_back(w.dir / "crash.ips");
  w.document = document;
  w.draft.document = document;
  return w;
}

TEST(BugReportSendTest, TheZipIsFlatAndADocumentNamedLikeAReportFileGetsAnotherName) {
  struct Case {
    std::optional<fs::path> document;
    bool crash;
    std::string documentEntry;  // empty: no document
  } cases[] = {
      {std::nullopt, false, ""},
      {"/work/A-101 First Floor Plan.pdf", false, "A-101 First Floor Plan.pdf"},
      {"/work/report.txt", false, "report (document).txt"},
      {"/work/report.json", false, "report (document).json"},
      {"/work/crash.ips", true, "crash (document).ips"},
      {"/work/crash.ips", false, "crash.ips"},
      {"/work/diagnostics.txt", false, "diagnostics (document).txt"},
  };
  for (const auto& c : cases) {
    auto entries = BugReport::zipEntries(sendTestWritten(c.document, c.crash));
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    std::vector<std::string> want{"report.txt", "report.json", "screenshot.png", "diagnostics.txt"};
    if (c.crash) want.push_back("crash.ips");
    if (c.document) want.push_back(c.documentEntry);
    EXPECT_EQ(names, want) << (c.document ? c.document->string() : "no document");
    if (c.document) {
      EXPECT_EQ(entries.back().file, *c.document);
    }
    EXPECT_EQ(entries.front().file, fs::path("/r/2026-03-05-1407-000A/report.txt"));
  }
}

TEST(BugReportSendTest, TheUploadBodyHasTheReportPartThenTheBundlePart) {
  const std::string body = BugReport::uploadBody("quova-B0UND", "{\"id\":\"X\"}", std::string("PK\x03\x04\0z", 6), "X");
  const std::string want = std::string(
                               "--quova-B0UND\r\n"
                               "Content-Disposition: form-data; name=\"report\"\r\n"
                               "Content-Type: application/json\r\n"
                               "\r\n"
                               "{\"id\":\"X\"}\r\n"
                               "--quova-B0UND\r\n"
                               "Content-Disposition: form-data; name=\"bundle\"; filename=\"quova-report-X.zip\"\r\n"
                               "Content-Type: application/zip\r\n"
                               "\r\n") +
                           std::string("PK\x03\x04\0z", 6) + "\r\n--quova-B0UND--\r\n";
  EXPECT_EQ(body, want);

  const std::string boundary = BugReport::newBoundary();
  EXPECT_TRUE(boundary.starts_with("quova-")) << boundary;
  EXPECT_EQ(boundary.size(), 6u + 36u);
  EXPECT_EQ(boundary.find_first_of("abcdef", 6), std::string::npos) << boundary;
  EXPECT_NE(boundary, BugReport::newBoundary());
  EXPECT_EQ(BugReport::userAgent("0.1.0", "Linux Debian GNU/Linux 12 (bookworm), kernel 6.1.0"),
            "Quova/0.1.0 (Linux Debian GNU/Linux 12 (bookworm), kernel 6.1.0; Quova PDF)");
}

TEST(BugReportSendTest, OnlyAShortPrintableIdOfAJsonObjectIsAReference) {
  const std::string longest(64, 'R'), tooLong(65, 'R');
  struct Case {
    std::string answer;
    std::string reference;
  } cases[] = {
      {R"({"id":"R-42"})", "R-42"},
      {R"({"id":"R-42","extra":[1,2]})", "R-42"},
      {"", ""},
      {"Thanks!", ""},
      {R"({"id":42})", ""},
      {R"({"id":""})", ""},
      {R"([{"id":"R-42"}])", ""},
      {R"({"ref":"R-42"})", ""},
      {"{\"id\":\"" + longest + "\"}", longest},
      {"{\"id\":\"" + tooLong + "\"}", ""},
      {R"({"id":"R-42\nFake line"})", ""},
      {R"({"id":"R-\u00e9"})", ""},
      {R"({"id":"R-42")", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BugReport::serverReference(c.answer), c.reference) << c.answer;
  for (int status : {200, 201, 299}) EXPECT_TRUE(BugReport::accepted(status)) << status;
  for (int status : {0, 199, 300, 404, 500}) EXPECT_FALSE(BugReport::accepted(status)) << status;
}

TEST(BugReportSendTest, TheMailtoLinkEncodesEverythingButUnreservedCharactersAndCutsTheBody) {
  EXPECT_EQ(BugReport::percentEncode("Az09-._~ /?&=%\u00e9\u2014"), "Az09-._~%20%2F%3F%26%3D%25%C3%A9%E2%80%94");
  EXPECT_EQ(BugReport::mailtoLink("support@brenmoor.com", "Quova PDF bug: Crash", "Line 1\nLine 2"),
            "mailto:support@brenmoor.com?subject=Quova%20PDF%20bug%3A%20Crash&body=Line%201%0ALine%202");

  // The cut counts characters, not bytes: 6001 two-byte characters keep 6000.
  std::string body;
  for (int i = 0; i < 6001; ++i) body += "\u00e9";
  const std::string link = BugReport::mailtoLink("s@x", "t", body);
  std::string want = "mailto:s@x?subject=t&body=";
  for (int i = 0; i < 6000; ++i) want += "%C3%A9";
  EXPECT_EQ(link, want);
  EXPECT_EQ(BugReport::mailtoLink("s@x", "t", std::string(6000, 'a')), "mailto:s@x?subject=t&body=" + std::string(6000, 'a'));
}

TEST(BugReportSendTest, TheMailCarriesTheReportAndItsFilesButNotItsRecord) {
  EXPECT_EQ(BugReport::mailBody("Quova PDF bug report X\n"),
            "Quova PDF bug report X\n\n\u2014\nSent from Quova PDF's Help \u25B8 Report a Bug\u2026\n");
  EXPECT_EQ(BugReport::attachBody(std::string("Quova PDF report X.zip"), "BODY"),
            "Please attach \u201CQuova PDF report X.zip\u201D from your Desktop: it holds the screenshot, diagnostics and "
            "files.\n\nBODY");
  EXPECT_EQ(BugReport::attachBody(std::nullopt, "BODY"), "BODY");
  EXPECT_EQ(BugReport::attachBody(std::string("Quova PDF report X.zip"), "BODY", false),
            "Please attach \u201CQuova PDF report X.zip\u201D from your home folder: it holds the screenshot, "
            "diagnostics and files.\n\nBODY");

  auto args = BugReport::mailArguments(sendTestWritten(fs::path("/work/A.pdf")), "support@brenmoor.com", "SUBJ", "BODY");
  const std::vector<std::string> want{"xdg-email", "--subject", "SUBJ", "--body", "BODY",
                                      "--attach", "/r/2026-03-05-1407-000A/report.txt",
                                      "--attach", "/r/2026-03-05-1407-000A/screenshot.png",
                                      "--attach", "/r/2026-03-05-1407-000A/diagnostics.txt",
                                      "--attach", "/work/A.pdf", "support@brenmoor.com"};
  EXPECT_EQ(args, want);
}

TEST(BugReportSendTest, TheAlertsSayWhatHappenedAndNeverThatAMailWasSent) {
  struct Case {
    std::string reference, reply, text;
  } sent[] = {
      {"R-42", "ann@example.com", "Its reference is R-42. We'll reply to ann@example.com."},
      {"R-42", "", "Its reference is R-42. Thank you."},
      {"", "ann@example.com", "We'll reply to ann@example.com."},
      {"", "", "Thank you."},
  };
  for (const auto& c : sent) {
    auto alert = BugReport::sentAlert(c.reference, c.reply);
    EXPECT_EQ(alert.title, "Report sent");
    EXPECT_EQ(alert.text, c.text);
  }
  auto zipped = BugReport::attachAlert(std::string("Quova PDF report X.zip"), "support@brenmoor.com");
  EXPECT_EQ(zipped.title, "Attach the report to the email");
  EXPECT_EQ(zipped.text, "Your mail app has a message to support@brenmoor.com ready. The report is saved on your "
                         "Desktop as \u201CQuova PDF report X.zip\u201D: attach it to that message, then send it.");
  // Without a Desktop folder the zip is in the home folder, and the text says so.
  EXPECT_EQ(BugReport::attachAlert(std::string("Quova PDF report X.zip"), "support@brenmoor.com", false).text,
            "Your mail app has a message to support@brenmoor.com ready. The report is saved in your home folder as "
            "\u201CQuova PDF report X.zip\u201D: attach it to that message, then send it.");
  auto notZipped = BugReport::attachAlert(std::nullopt, "support@brenmoor.com");
  EXPECT_EQ(notZipped.title, "The report couldn't be zipped");
  EXPECT_EQ(notZipped.text, "Your mail app has a message to support@brenmoor.com ready. Attach the files from the "
                            "report's folder (Reveal shows it).");
}

TEST(BugReportSendTest, ASentReportIsRecordedInItsFolderAndTheSettingsExceptInADeveloperRun) {
  test::TempFolder work("bugreport-send");
  const fs::path document = work.write("report.txt", "a document named like a report file");
  BugReport::Draft draft;
  draft.title = "Layers";
  draft.document = document;
  BugReport::Sources sources;
  sources.machine.os = "Linux Test OS 1, kernel 6.1.0-test";
  auto written = BugReport::write(draft, std::nullopt, sources, work / "Reports");
  ASSERT_TRUE(written) << written.error();
  const auto sentAt = Clock::from_time_t(1'772'719'620);

  struct Case {
    std::string via;
    std::optional<std::string> ref;
    bool devMode;
    double offeredBefore;
    std::string line;
    double lastSent, offered;
  } cases[] = {
      {"online", "R-42", false, 0, "[bugreport] sent " + written->id + " via online as R-42", 1'772'719'620, 1'772'719'620},
      {"mailto+zip", std::nullopt, false, 1'900'000'000, "[bugreport] sent " + written->id + " via mailto+zip",
       1'772'719'620, 1'900'000'000},
      {"email", std::nullopt, true, 5, "[bugreport] sent " + written->id + " via email", 0, 5},
  };
  for (const auto& c : cases) {
    InMemorySettingsStore settings;
    if (c.offeredBefore) settings.set(BugReport::kCrashOfferedKey, c.offeredBefore);
    EXPECT_EQ(BugReport::markSent(*written, c.via, c.ref, &settings, c.devMode, sentAt), c.line);
    EXPECT_EQ(settings.number(BugReport::kLastSentKey), c.lastSent) << c.via;
    EXPECT_EQ(settings.number(BugReport::kCrashOfferedKey), c.offered) << c.via;

    Json record = Json::parse(DiskFile::read(written->dir / "report.json").value_or(""), nullptr, false);
    EXPECT_EQ(json::str(record, "via"), c.via);
    EXPECT_EQ(json::str(record, "serverId"), c.ref);
    EXPECT_EQ(json::str(record, "created"), "2026-03-05T14:07:00Z");
    EXPECT_EQ(json::str(record, "os"), "Linux Test OS 1, kernel 6.1.0-test");
    EXPECT_EQ(json::str(record, "title"), "Layers");
    EXPECT_EQ(json::strings(record, "files"),
              (std::vector<std::string>{"report.txt", "report.json", "diagnostics.txt", "report (document).txt"}));
  }
}

}  // namespace
}  // namespace quova
