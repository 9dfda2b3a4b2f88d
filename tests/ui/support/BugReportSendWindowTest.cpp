// The alerts of a sent bug report: "Report sent" as a sheet on the window the report came from, and the
// mailto path's request to attach the zip, application-modal when that window shows a sheet already or
// there is no window. The report server is on the loopback address; the mail program is a recording one
// registered for mailto: links in the test run's own XDG folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "app/foundation/Sheet.hpp"
#include "tests/support/Capture.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/support/BugReportSend.hpp"
#include "platform/support/ReportDelivery.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/unit/support/ReportServer.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

fs::path sendWindowCaptures() {
  fs::path out = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(out);
  return out;
}

// Walks the tree depth first and ends each label's text with a newline: labels "A" and "B" give
// "A\nB\n". A sentence searched for in the result must therefore stand in a single label.
std::string sendWindowTexts(Gtk::Widget& widget) {
  std::string out;
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) out += label->get_text() + "\n";
  for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) out += sendWindowTexts(*child);
  return out;
}

// The title "Layers" comes back in the subject of the mailto link, and the email decides how the
// "Report sent" text ends: a promise to reply when there is an address, "Thank you." when it is
// empty.
BugReport::Written sendWindowReport(const test::TempFolder& work, const std::string& email) {
  BugReport::Draft draft;
  draft.title = "Layers";
  draft.email = email;
  draft.diagnostics = false;
  BugReport::Sources sources;
  sources.machine.os = "Linux Test OS 1";
  auto written = BugReport::write(draft, std::nullopt, sources, work / "Reports");
  // The streamed error() is evaluated only when the check fails, so it is not called on a
  // successful result. After a failure the caller gets an empty Written and goes on.
  EXPECT_TRUE(written) << written.error();
  return written.value_or(BugReport::Written{});
}

// Sends and waits for the alert.
ListAlert* sendWindowDeliver(const BugReport::Written& written, Gtk::Window* window) {
  std::string via;
  BugReportSend::deliver(written, window, false, [&via](const std::string& way) { via = way; });
  // Waits for both the callback and the alert, because the callback alone does not give the alert
  // to return. After a timeout the result may be null, so callers assert on it.
  test::runUntil([&] { return !via.empty() && BugReportSend::shownAlert(); }, 30);
  test::pump(0.2);
  return BugReportSend::shownAlert();
}

TEST(BugReportSendWindow, ReportSentIsASheetOnTheReportsWindow) {
  test::startGtk();
  test::TempFolder work("bugreport-send-window");
  test::ReportServer server;
  ::setenv("QUOVA_REPORT_ENDPOINT", server.url("/created").c_str(), 1);
  Gtk::Window window;
  window.set_default_size(900, 700);
  window.present();
  test::pump(0.2);

  ListAlert* alert = sendWindowDeliver(sendWindowReport(work, "ann@example.com"), &window);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Report sent");
  EXPECT_NE(sendWindowTexts(alert->window()).find("Its reference is R-42. We'll reply to ann@example.com."),
            std::string::npos)
      << sendWindowTexts(alert->window());
  EXPECT_EQ(alert->window().get_transient_for(), &window);
  EXPECT_TRUE(alert->window().get_modal());
  ASSERT_EQ(alert->buttonCount(), 1u);
  EXPECT_TRUE(test::capturePng(alert->window(), sendWindowCaptures() / "bugreport-sent.png"));
  alert->button(0).activate();
  // The alert is reached through a static accessor, so waiting for it to go keeps it from being
  // taken for the alert of a later delivery.
  EXPECT_TRUE(test::runUntil([] { return !BugReportSend::shownAlert(); }, 5));
  ::unsetenv("QUOVA_REPORT_ENDPOINT");
}

TEST(BugReportSendWindow, TheAttachAlertIsApplicationModalOverASheetOrWithoutAWindow) {
  test::startGtk();
  test::TempFolder work("bugreport-send-window");
  // The recording mail program, in the run's own XDG folders.
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Without both folders the test stops here, before it registers a mail program anywhere.
  ASSERT_TRUE(data && config);
  const fs::path record = work / "mail-record";
  // The script appends its first argument as one line, so the record keeps the order of the
  // launches: the mailto link first, then the folder that Reveal opens.
  const fs::path program = work.write("record-mail", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.string() + "'\n");
  ::chmod(program.c_str(), 0755);
  fs::create_directories(fs::path(data) / "applications");
  std::ofstream(fs::path(data) / "applications" / "quova-test-mail.desktop")
      << "[Desktop Entry]\nType=Application\nName=Recording Mail\nExec=" << program.string()
      << " %u\nMimeType=x-scheme-handler/mailto;\n";
  fs::create_directories(config);
  // It opens folders too: without a file manager on the bus, Reveal opens the zip's folder.
  std::ofstream(fs::path(config) / "mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/mailto=quova-test-mail.desktop\ninode/directory=quova-test-mail.desktop\n";

  test::ReportServer server;
  ::setenv("QUOVA_REPORT_ENDPOINT", server.url("/fails").c_str(), 1);
  ::setenv("QUOVA_REPORT_NO_MAIL", "", 1);
  Gtk::Window window;
  window.set_default_size(900, 700);
  window.present();
  Gtk::Label content("Another sheet");
  // Declared after the window and the label it uses, so it is destroyed before them. One sheet
  // serves all passes; begin and end show it only in the pass that needs it.
  Sheet other(&window, "Other", content);

  // The parent is the window the alert must be transient for. It is null in the second case
  // although a window is passed, because that window already shows a sheet.
  struct Case {
    std::string what;
    bool withWindow, sheetShown;
    Gtk::Window* parent;
  } cases[] = {
      {"a window", true, false, &window},
      {"a window with a sheet", true, true, nullptr},
      {"no window", false, false, nullptr},
  };
  for (const auto& c : cases) {
    if (c.sheetShown) other.begin();
    test::pump(0.2);
    // Removing the last pass's record makes the file's existence below mean that this pass
    // launched the mail program.
    fs::remove(record);
    auto written = sendWindowReport(work, "");
    ListAlert* alert = sendWindowDeliver(written, c.withWindow ? &window : nullptr);
    ASSERT_NE(alert, nullptr) << c.what;
    EXPECT_EQ(alert->title(), "Attach the report to the email") << c.what;
    // The run's home has no Desktop folder: the zip is in the home folder, and the alert says so.
    const std::string saved = "The report is saved in your home folder as \u201CQuova PDF report " + written.id + ".zip\u201D";
    EXPECT_NE(sendWindowTexts(alert->window()).find(saved), std::string::npos) << sendWindowTexts(alert->window());
    EXPECT_TRUE(fs::exists(fs::path(std::getenv("HOME")) / ("Quova PDF report " + written.id + ".zip"))) << c.what;
    EXPECT_EQ(alert->window().get_transient_for(), c.parent) << c.what;
    EXPECT_TRUE(alert->window().get_modal()) << c.what;
    ASSERT_EQ(alert->buttonCount(), 2u);
    EXPECT_EQ(alert->button(0).get_label(), "Reveal");
    EXPECT_EQ(alert->button(1).get_label(), "OK");
    if (c.sheetShown) {
      EXPECT_TRUE(test::capturePng(alert->window(), sendWindowCaptures() / "bugreport-attach.png"));
    }
    // The result needs no check of its own: after a timeout the link stays empty and the prefix
    // check below fails.
    test::runUntil([&] { return fs::exists(record); }, 10);
    std::ifstream in(record);
    std::string link;
    std::getline(in, link);
    // The encoded subject reads "Quova PDF bug: Layers", with %20 for a space and %3A for the
    // colon.
    EXPECT_TRUE(link.starts_with("mailto:support@brenmoor.com?subject=Quova%20PDF%20bug%3A%20Layers&body=")) << link;
    // Only the pass without a window presses Reveal; the other two close the alert with OK.
    const bool reveal = !c.withWindow;
    alert->button(reveal ? 0 : 1).activate();
    EXPECT_TRUE(test::runUntil([] { return !BugReportSend::shownAlert(); }, 5)) << c.what;
    if (reveal) {
      std::string opened;
      // Keeps the last line of the record. Until the folder is opened that is still the mailto
      // link, so the wait ends once Reveal has added a different line.
      test::runUntil([&] {
        std::ifstream again(record);
        std::string line;
        while (std::getline(again, line)) opened = line;
        return opened != link;
      }, 10);
      // GIO hands a program a local folder by its path.
      EXPECT_EQ(opened, ReportDelivery::desktopFolder().string());
    }
    if (c.sheetShown) other.end(0);
    // The zip is cleared from both places it could have been saved in; fs::remove just returns
    // false for a file that is not there.
    fs::remove(fs::path(std::getenv("HOME")) / "Desktop" / ("Quova PDF report " + written.id + ".zip"));
    fs::remove(fs::path(std::getenv("HOME")) / ("Quova PDF report " + written.id + ".zip"));
  }
  ::unsetenv("QUOVA_REPORT_ENDPOINT");
  ::unsetenv("QUOVA_REPORT_NO_MAIL");
}

TEST(BugReportSendWindow, ADeveloperRunWritesItsAlertsToStandardError) {
  test::startGtk();
  test::TempFolder work("bugreport-send-window");
  test::ReportServer server;
  ::setenv("QUOVA_REPORT_ENDPOINT", server.url("/created").c_str(), 1);
  Gtk::Window window;
  window.present();
  auto written = sendWindowReport(work, "");
  std::string via;
  // The capture has to start before deliver, or the alert's line could be missed, and it runs
  // until GetCapturedStderr, with no early return between the two.
  testing::internal::CaptureStderr();
  BugReportSend::deliver(written, &window, true, [&via](const std::string& way) { via = way; });
  test::runUntil([&] { return !via.empty(); }, 30);
  // Gives an alert window time to appear, so that the null shownAlert() below means none was
  // shown.
  test::pump(0.2);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(via, "online");
  EXPECT_EQ(BugReportSend::shownAlert(), nullptr);
  // Searches for the line instead of comparing the whole text, since other output may reach
  // standard error as well.
  EXPECT_NE(errors.find("[alert] Report sent: Its reference is R-42. Thank you.\n"), std::string::npos) << errors;
  ::unsetenv("QUOVA_REPORT_ENDPOINT");
}

}  // namespace
}  // namespace quova
