// Sending a written report for real: zipped in the private temporary folder and posted to a report
// server on the loopback address, or handed to xdg-email, or opened as a mailto: link. The mail app is a
// recording program registered for mailto: links in this process's own XDG folders, which xdg-email and
// GIO really launch; it appends each link it gets to a file.
#include "platform/support/ReportDelivery.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/document/DiskFile.hpp"
#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/foundation/Json.hpp"
#include "platform/files/PrivateTemp.hpp"
#include "platform/support/ReportZip.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/unit/support/ReportServer.hpp"
#include "tests/unit/support/ZipReading.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// The process's own desktop: XDG folders with the recording mail program as the mailto: handler and a
// Desktop folder. GLib reads these folders once, so they are made once for the process.
struct DeliveryDesktop {
  test::TempFolder root{"report-delivery"};
  fs::path record = root / "mail-record";
  fs::path desktop = root / "Desktop";

  DeliveryDesktop() {
    fs::create_directories(desktop);
    const fs::path program = root.write("bin/record-mail", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.string() + "'\n");
    ::chmod(program.c_str(), 0755);
    root.write("data/applications/quova-test-mail.desktop",
               "[Desktop Entry]\nType=Application\nName=Recording Mail\nExec=" + program.string() +
                   " %u\nMimeType=x-scheme-handler/mailto;\n");
    root.write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=quova-test-mail.desktop\n");
    root.write("config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop.string() + "\"\n");
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // xdg-email's plain desktop, which asks the XDG folders for the handler when there is a display.
    ::unsetenv("XDG_CURRENT_DESKTOP");
    ::unsetenv("MAILER");
    ::setenv("DISPLAY", ":4242", 1);
  }
};

DeliveryDesktop& deliveryDesktop() {
  static DeliveryDesktop made;
  return made;
}

class ReportDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desk = &deliveryDesktop();
    fs::remove(desk->record);
    ::unsetenv("QUOVA_REPORT_ENDPOINT");
    ::unsetenv("QUOVA_REPORT_NO_MAIL");
  }
  void TearDown() override {
    ::unsetenv("QUOVA_REPORT_ENDPOINT");
    ::unsetenv("QUOVA_REPORT_NO_MAIL");
  }

  // A report about a small drawing, with a reply address when given.
  BugReport::Written report(const std::string& email = "") {
    BugReport::Draft draft;
    draft.title = "Layers";
    draft.happened = "The layers pane is empty";
    draft.email = email;
    draft.document = work.write("Jobs/A-101 First Floor Plan.pdf", "%PDF-1.7\n% a drawing\n%%EOF\n");
    BugReport::Sources sources;
    sources.machine.os = "Linux Test OS 1, kernel 6.1.0-test";
    auto written = BugReport::write(draft, std::nullopt, sources, work / "Reports");
    EXPECT_TRUE(written) << written.error();
    return written.value_or(BugReport::Written{});
  }

  // Delivers and waits until the delivery has been recorded; the way, or empty when it never was.
  std::string deliver(const BugReport::Written& written, std::uint64_t limit = BugReportConfig::maxUploadBytes) {
    auto host = std::make_shared<ReportDelivery::Host>();
    host->settings = &settings;
    host->devMode = devMode;
    host->maxUploadBytes = limit;
    host->sent = [this](const BugReport::AlertText& t) { alerts.push_back(t.title + " | " + t.text); };
    host->attach = [this](const BugReport::AlertText& t, const fs::path& item) {
      alerts.push_back(t.title + " | " + t.text);
      revealed = item;
    };
    std::string via;
    host->ended = [&via](const std::string& way) { via = way; };
    testing::internal::CaptureStderr();
    ReportDelivery::deliver(written, host);
    test::runUntil([&] { return !via.empty(); }, 30);
    // The mail program is started, not waited for.
    test::runUntil([&] { return fs::exists(desk->record); }, via.starts_with("mailto") ? 10 : 0);
    errors = testing::internal::GetCapturedStderr();
    return via;
  }

  Json record(const BugReport::Written& written) {
    return Json::parse(DiskFile::read(written.dir / "report.json").value_or(""), nullptr, false);
  }
  std::vector<std::string> links() {
    std::vector<std::string> out;
    std::ifstream in(desk->record);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::vector<std::string> names(const test::ZipListing& zip) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : zip) out.push_back(name);
    return out;
  }
  // Upload zips left in the private temporary folder.
  std::vector<fs::path> leftZips() {
    std::vector<fs::path> out;
    if (auto dir = PrivateTemp::folder())
      for (const auto& e : fs::directory_iterator(*dir))
        if (e.path().extension() == ".zip") out.push_back(e.path());
    return out;
  }

  DeliveryDesktop* desk = nullptr;
  test::TempFolder work{"report-delivery-work"};
  InMemorySettingsStore settings;
  bool devMode = false;
  std::vector<std::string> alerts;
  fs::path revealed;
  std::string errors;
  const std::vector<std::string> flat{"report.txt", "report.json", "diagnostics.txt", "A-101 First Floor Plan.pdf"};
};

TEST_F(ReportDeliveryTest, AnUploadTheServerTakesIsRecordedWithItsReference) {
  test::ReportServer server;
  struct Case {
    std::string path, email;
    std::optional<std::string> serverId;
    std::string alert, line;
  } cases[] = {
      {"/created", "ann@example.com", "R-42", "Report sent | Its reference is R-42. We'll reply to ann@example.com.",
       " via online as R-42\n"},
      {"/empty", "", std::nullopt, "Report sent | Thank you.", " via online\n"},
      {"/long", "", std::nullopt, "Report sent | Thank you.", " via online\n"},
      {"/huge", "", std::nullopt, "Report sent | Thank you.", " via online\n"},
  };
  for (const auto& c : cases) {
    ::setenv("QUOVA_REPORT_ENDPOINT", server.url(c.path).c_str(), 1);
    alerts.clear();
    server.received.clear();
    auto written = report(c.email);
    const auto json = DiskFile::read(written.dir / "report.json").value_or("");
    ASSERT_EQ(deliver(written), "online") << c.path << "\n" << errors;
    EXPECT_EQ(json::str(record(written), "via"), "online");
    EXPECT_EQ(json::str(record(written), "serverId"), c.serverId) << c.path;
    EXPECT_NE(errors.find("[bugreport] sent " + written.id + c.line), std::string::npos) << errors;
    EXPECT_EQ(alerts, std::vector<std::string>{c.alert});
    EXPECT_GT(settings.number(BugReport::kLastSentKey), 0);

    ASSERT_EQ(server.received.size(), 1u) << c.path;
    const auto& got = server.received.front();
    EXPECT_EQ(got.method, "POST");
    EXPECT_TRUE(got.contentType.starts_with("multipart/form-data; boundary=quova-")) << got.contentType;
    EXPECT_EQ(got.accept, "application/json");
    EXPECT_TRUE(got.userAgent.starts_with("Quova/")) << got.userAgent;
    EXPECT_TRUE(got.userAgent.ends_with(" (Linux Test OS 1, kernel 6.1.0-test; Quova PDF)")) << got.userAgent;
    ASSERT_EQ(got.parts.size(), 2u);
    EXPECT_NE(got.parts[0].disposition.find("name=\"report\""), std::string::npos) << got.parts[0].disposition;
    EXPECT_EQ(got.parts[0].type, "application/json");
    EXPECT_EQ(got.parts[0].body, json);
    EXPECT_NE(got.parts[1].disposition.find("name=\"bundle\""), std::string::npos);
    EXPECT_NE(got.parts[1].disposition.find("filename=\"quova-report-" + written.id + ".zip\""), std::string::npos)
        << got.parts[1].disposition;
    EXPECT_EQ(got.parts[1].type, "application/zip");
    // The bytes on the wire are the body as it is made, with the boundary the header names.
    const std::string boundary = got.contentType.substr(got.contentType.find("boundary=") + 9);
    EXPECT_EQ(got.body, BugReport::uploadBody(boundary, json, got.parts[1].body, written.id));
    const fs::path uploaded = work.write("uploaded.zip", got.parts[1].body);
    EXPECT_EQ(names(test::readZip(uploaded)), flat);
    EXPECT_EQ(leftZips(), std::vector<fs::path>{});
  }
  EXPECT_FALSE(fs::exists(desk->record)) << "no mail after an upload";
}

TEST_F(ReportDeliveryTest, AFailedUploadFallsBackToTheMailtoLinkWithTheZipOnTheDesktop) {
  test::ReportServer server;
  ::setenv("QUOVA_REPORT_ENDPOINT", server.url("/fails").c_str(), 1);
  ::setenv("QUOVA_REPORT_NO_MAIL", "", 1);
  devMode = true;
  auto written = report();
  ASSERT_EQ(deliver(written), "mailto+zip") << errors;
  EXPECT_NE(errors.find("[bugreport] upload failed: HTTP 500\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find("[bugreport] sent " + written.id + " via mailto+zip\n"), std::string::npos) << errors;
  EXPECT_EQ(server.received.size(), 1u);
  EXPECT_EQ(leftZips(), std::vector<fs::path>{});

  const std::string zipName = "Quova PDF report " + written.id + ".zip";
  auto got = links();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].starts_with("mailto:support@brenmoor.com?subject=Quova%20PDF%20bug%3A%20Layers&body=Please%20attach%20"))
      << got[0];
  EXPECT_EQ(names(test::readZip(desk->desktop / zipName)), flat);
  EXPECT_EQ(revealed, desk->desktop / zipName);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_TRUE(alerts[0].starts_with("Attach the report to the email | ")) << alerts[0];
  EXPECT_NE(alerts[0].find("The report is saved on your Desktop as \u201C" + zipName + "\u201D"), std::string::npos)
      << alerts[0];
  EXPECT_EQ(json::str(record(written), "via"), "mailto+zip");
  // A developer run leaves the settings alone.
  EXPECT_EQ(settings.number(BugReport::kLastSentKey), 0);
  EXPECT_EQ(settings.number(BugReport::kCrashOfferedKey), 0);
  fs::remove(desk->desktop / zipName);
}

TEST_F(ReportDeliveryTest, AZipUpToTheLimitIsUploadedAndOneByteMoreIsMailed) {
  test::ReportServer server;
  ::setenv("QUOVA_REPORT_ENDPOINT", server.url("/empty").c_str(), 1);
  ::setenv("QUOVA_REPORT_NO_MAIL", "", 1);
  for (bool over : {false, true}) {
    server.received.clear();
    auto written = report();
    const fs::path probe = work / "probe.zip";
    ASSERT_TRUE(ReportZip::write(BugReport::zipEntries(written), probe));
    const std::uint64_t size = fs::file_size(probe);
    EXPECT_EQ(deliver(written, over ? size - 1 : size), over ? "mailto+zip" : "online") << errors;
    EXPECT_EQ(server.received.size(), over ? 0u : 1u);
    EXPECT_EQ(leftZips(), std::vector<fs::path>{});
  }
}

TEST_F(ReportDeliveryTest, WithoutUploadXdgEmailHandsTheReportToTheMailApp) {
  ASSERT_TRUE(ReportDelivery::mailOffered());
  auto written = report();
  ASSERT_EQ(deliver(written), "email") << errors;
  EXPECT_NE(errors.find("[bugreport] sent " + written.id + " via email\n"), std::string::npos) << errors;
  EXPECT_EQ(leftZips(), std::vector<fs::path>{});
  EXPECT_EQ(alerts, std::vector<std::string>{});
  test::runUntil([&] { return fs::exists(desk->record); }, 10);
  auto got = links();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].starts_with("mailto:support@brenmoor.com?subject=Quova%20PDF%20bug%3A%20Layers&body=")) << got[0];
  // The report's files but its record, and the document.
  for (const char* name : {"/report.txt", "/diagnostics.txt"})
    EXPECT_NE(got[0].find("attach=" + written.dir.string() + name), std::string::npos) << got[0];
  EXPECT_EQ(got[0].find("report.json"), std::string::npos) << got[0];
  EXPECT_NE(got[0].find("/Jobs/A-101%20First%20Floor%20Plan.pdf"), std::string::npos) << got[0];
  EXPECT_EQ(json::str(record(written), "via"), "email");
}

TEST_F(ReportDeliveryTest, AFailedXdgEmailLeavesTheMailtoLinkAndAReportThatCannotBeZippedSaysSo) {
  auto written = report();
  // Gone after the report was written: xdg-email refuses the missing attachment and the zip cannot be made.
  fs::remove(*written.document);
  ASSERT_EQ(deliver(written), "mailto") << errors;
  EXPECT_NE(errors.find("[bugreport] xdg-email failed: "), std::string::npos) << errors;
  EXPECT_NE(errors.find("[bugreport] sent " + written.id + " via mailto\n"), std::string::npos) << errors;
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_TRUE(alerts[0].starts_with("The report couldn't be zipped | ")) << alerts[0];
  EXPECT_EQ(revealed, written.dir);
  EXPECT_EQ(json::str(record(written), "via"), "mailto");
  EXPECT_FALSE(fs::exists(desk->desktop / ("Quova PDF report " + written.id + ".zip")));
  // Only GIO's link reached the mail program, with the mail body and no paragraph about a zip.
  auto got = links();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(got[0].find("&body=Quova%20PDF%20bug%20report%20" + written.id), std::string::npos) << got[0];
}

}  // namespace
}  // namespace quova
