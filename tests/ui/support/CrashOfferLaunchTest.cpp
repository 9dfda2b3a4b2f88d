// The crash offer from end to end: the built application, showing a drawing, is killed by a real
// SIGSEGV and leaves its crash report; the next launch offers that report once, with its date, and
// "Send…" opens the Report a Bug sheet carrying it; the launch after that offers nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "app/document/Doc.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/support/BugReportSheet.hpp"
#include "app/support/CrashOffer.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/support/BugReport.hpp"
#include "core/support/BugReportFollowUp.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CrashOfferLaunch : public test::ShellTest {
 protected:
  void SetUp() override {
    test::ShellTest::SetUp();
    fs::create_directories(work.path() / "Crash");
    ::setenv("QUOVA_CRASH_DIR", (work.path() / "Crash").c_str(), 1);
    ::setenv("QUOVA_REPORTS_DIR", (work.path() / "Reports").c_str(), 1);
    for (auto key : {BugReport::kCrashOfferedKey, BugReport::kLastSentKey, BugReport::kNeverAskCrashKey})
      Settings::store().set(key, std::nullopt);
  }

  void TearDown() override {
    if (auto* sheet = BugReportSheet::current()) sheet->close();
    if (auto* alert = CrashOffer::shownAlert()) alert->answer(ListAlert::first + 1);
    test::pump(0.1);
    test::ShellTest::TearDown();
    ::unsetenv("QUOVA_CRASH_DIR");
    ::unsetenv("QUOVA_REPORTS_DIR");
  }

  // Runs the built application on the sample, in folders of its own, until its window is up, then
  // sends it SIGSEGV; answers the wait status it ended with, or none when it never came up.
  std::optional<int> crashARun() {
    const fs::path err = work.path() / "child.err";
    const std::string program = (fs::path(QUOVA_BINARY_DIR) / "quova").string();
    const std::string script =
        "QUOVA_LAYOUT_DEBUG=1 QUOVA_DEFAULTS_SUITE=crash-offer-child QUOVA_RECENTS_DIR=\"$3/recents\" "
        "QUOVA_AUTOSAVE_DIR=\"$3/autosave\" exec \"$0\" \"$1\" 2>\"$2\"";
    const std::string sample = test::kSample.string(), errPath = err.string(), dir = work.path().string();
    std::vector<char*> argv{const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(script.c_str()),
                            const_cast<char*>(program.c_str()), const_cast<char*>(sample.c_str()),
                            const_cast<char*>(errPath.c_str()), const_cast<char*>(dir.c_str()), nullptr};
    GPid pid = 0;
    GErrorPtr error;
    if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                       outParam(error))) {
      ADD_FAILURE() << error->message;
      return std::nullopt;
    }
    auto status = std::make_shared<std::optional<int>>();
    g_child_watch_add(
        pid,
        [](GPid child, gint wait, gpointer data) {
          auto* out = static_cast<std::shared_ptr<std::optional<int>>*>(data);
          **out = wait;
          g_spawn_close_pid(child);
          delete out;
        },
        new std::shared_ptr<std::optional<int>>(status));
    // Its window is up once it prints its layout.
    const bool up = test::runUntil(
        [&] { return status->has_value() || readAll(err).find("[layout] mode") != std::string::npos; }, 60);
    if (!up || status->has_value()) {
      if (!status->has_value()) ::kill(pid, SIGKILL);
      ADD_FAILURE() << "the first run's window did not come up:\n" << readAll(err);
      test::runUntil([&] { return status->has_value(); }, 10);
      return std::nullopt;
    }
    ::kill(pid, SIGSEGV);
    if (!test::runUntil([&] { return status->has_value(); }, 30)) {
      ::kill(pid, SIGKILL);
      ADD_FAILURE() << "the run did not end on SIGSEGV";
      return std::nullopt;
    }
    return **status;
  }

  // A launch of the application on the sample, as a user starts it: no developer flag.
  void launch() {
    start({test::kSample.string()});
    delegate->launch();
  }

  static fs::path captures() {
    fs::path out = fs::path(QUOVA_BINARY_DIR) / "test-captures";
    fs::create_directories(out);
    return out;
  }

  test::TempFolder work{"crash-offer"};
};

TEST_F(CrashOfferLaunch, ACrashedRunIsOfferedOnceAtTheNextLaunchAndSendCarriesItsReport) {
  const auto ended = crashARun();
  ASSERT_TRUE(ended.has_value());
  ASSERT_TRUE(WIFSIGNALED(*ended)) << "wait status " << *ended;
  EXPECT_EQ(WTERMSIG(*ended), SIGSEGV);
  std::vector<fs::path> reports;
  for (const auto& entry : fs::directory_iterator(work.path() / "Crash")) reports.push_back(entry.path());
  ASSERT_EQ(reports.size(), 1u) << "the crashed run left one report";
  const fs::path report = reports.front();
  EXPECT_NE(readAll(report).find("Signal: 11 (SIGSEGV)"), std::string::npos) << readAll(report);

  // The next launch offers it, with the report's date, and keeps that date as offered.
  launch();
  ASSERT_TRUE(test::runUntil([] { return CrashOffer::shownAlert() != nullptr; }, 30)) << "the offer is shown";
  ListAlert& alert = *CrashOffer::shownAlert();
  ASSERT_TRUE(test::runUntil([&] { return alert.window().get_mapped() && alert.window().get_width() > 0; }, 10));
  const auto written = std::chrono::file_clock::to_sys(fs::last_write_time(report));
  const double millis = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(written.time_since_epoch()).count());
  const auto expected = BugReportFollowUp::crashAlert(unicode::dateText(millis, unicode::DateStyle::mediumDate));
  EXPECT_EQ(alert.title(), "Quova PDF crashed last time. Send the report?");
  EXPECT_EQ(alert.text(), expected.text);
  EXPECT_NE(alert.text().find(unicode::dateText(millis, unicode::DateStyle::mediumDate)), std::string::npos);
  EXPECT_NEAR(Settings::store().number(BugReport::kCrashOfferedKey),
              static_cast<double>(std::chrono::system_clock::to_time_t(written)), 1.0);
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(alert.window(), captures() / "crash-offer-after-crash.png"));
  ASSERT_EQ(alert.buttonCount(), 3u);
  ASSERT_EQ(std::string(alert.button(0).get_label()), "Send\u2026");

  // "Send…", clicked: the Report a Bug sheet opens with the crash report among what is sent.
  alert.button(0).activate();
  ASSERT_TRUE(test::runUntil([] { return BugReportSheet::current() != nullptr; }, 10)) << "Send… opens the sheet";
  BugReportSheet& sheet = *BugReportSheet::current();
  ASSERT_TRUE(test::runUntil([&] { return sheet.window().get_visible(); }, 10));
  EXPECT_EQ(CrashOffer::shownAlert(), nullptr);
  ASSERT_TRUE(sheet.crash().has_value());
  EXPECT_EQ(fs::canonical(*sheet.crash()), fs::canonical(report));
  EXPECT_NE(std::string(sheet.sentList().get_text()).find("crash.ips"), std::string::npos)
      << std::string(sheet.sentList().get_text());
  sheet.close();
  ASSERT_TRUE(test::runUntil([] { return BugReportSheet::current() == nullptr; }, 5));

  // The launch after that offers nothing: the report was offered once.
  EXPECT_FALSE(BugReportFollowUp::crashToOffer(Settings::store(), {}, BugReport::Clock::now()).has_value());
  launch();
  test::pump(std::chrono::duration<double>(BugReportFollowUp::kFirstAsk).count() + 1.0);
  EXPECT_EQ(CrashOffer::shownAlert(), nullptr) << "the crash is offered once";
  EXPECT_EQ(BugReportSheet::current(), nullptr);
}

}  // namespace
}  // namespace quova
