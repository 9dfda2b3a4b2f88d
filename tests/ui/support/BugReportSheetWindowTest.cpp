// The Report a Bug sheet in the application: opened by its shortcut on the document window, filled and
// sent with real keys to a report server on the loopback address, then listed under Help ▸ Previous Bug
// Reports; one sheet at a time, a crash report passed in or found, no second send while the first is
// prepared; and the crash offer at launch, shown once.
#include <gtest/gtest.h>

#include <utime.h>

#include <cstdlib>

#include "app/commands/PopUpChoice.hpp"
#include "app/foundation/Sheet.hpp"
#include "tests/support/Capture.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "app/support/BugReportSend.hpp"
#include "app/support/BugReportSheet.hpp"
#include "app/support/CrashOffer.hpp"
#include "core/foundation/Settings.hpp"
#include "core/support/BugReport.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
#include "tests/unit/support/ReportServer.hpp"
// Last: the X11 headers it brings define macros the headers above must not see.
#include "tests/support/UiTest.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

class BugReportSheetWindow : public test::ShellTest {
 protected:
  static void SetUpTestSuite() { uitest::initGtk(); }

  void SetUp() override {
    test::ShellTest::SetUp();
    ::setenv("QUOVA_REPORTS_DIR", (work / "Reports").c_str(), 1);
    ::setenv("QUOVA_CRASH_DIR", (work / "Crash").c_str(), 1);
    fs::create_directories(work / "Crash");
    for (auto key : {BugReport::kCrashOfferedKey, BugReport::kLastSentKey, BugReport::kNeverAskCrashKey, BugReport::kEmailKey})
      Settings::store().set(key, std::nullopt);
  }

  void TearDown() override {
    if (auto* sheet = BugReportSheet::current()) sheet->close();
    if (auto* alert = BugReportSend::shownAlert()) alert->answer(ListAlert::first);
    if (auto* alert = CrashOffer::shownAlert()) alert->answer(ListAlert::first + 1);
    test::pump(0.1);
    ::unsetenv("QUOVA_REPORT_ENDPOINT");
    ::unsetenv("QUOVA_REPORTS_DIR");
    ::unsetenv("QUOVA_CRASH_DIR");
    test::ShellTest::TearDown();
  }

  std::shared_ptr<Doc> openSample() {
    delegate->buildMenu();
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, test::kSample);
    EXPECT_TRUE(loaded(*doc));
    doc->window().present();
    EXPECT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
    return doc;
  }

  // A crash report `age` old in the crash folder.
  fs::path crashReport(std::chrono::seconds age) {
    auto file = work.write("Crash/Quova-2026-12-15-183000.crash", "Quova PDF crashed\n");
    const auto when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - age);
    utimbuf times{when, when};
    ::utime(file.c_str(), &times);
    return file;
  }

  // Whether the focus is on `widget` or inside it (an entry's text).
  static bool focusIn(BugReportSheet& sheet, Gtk::Widget& widget) {
    Gtk::Widget* focus = sheet.window().get_focus();
    return focus && (focus == &widget || focus->is_ancestor(widget));
  }

  static void typeText(const std::string& text) {
    for (char c : text) uitest::XInput::get().tap(gdk_unicode_to_keyval(static_cast<guint>(c)));
  }

  static fs::path captures() {
    fs::path out = fs::path(QUOVA_BINARY_DIR) / "test-captures";
    fs::create_directories(out);
    return out;
  }

  test::TempFolder work{"bugreport-sheet"};
};

TEST_F(BugReportSheetWindow, TheShortcutOpensTheSheetAndCtrlReturnSendsIt) {
  ASSERT_TRUE(uitest::XInput::get().available());
  test::ReportServer server;
  ::setenv("QUOVA_REPORT_ENDPOINT", server.url("/created").c_str(), 1);
  auto doc = openSample();

  uitest::XInput::get().chord({GDK_KEY_Control_L, GDK_KEY_Alt_L, GDK_KEY_b});
  ASSERT_TRUE(test::runUntil([] { return BugReportSheet::current() && BugReportSheet::current()->window().is_active(); }, 15));
  BugReportSheet& sheet = *BugReportSheet::current();
  EXPECT_EQ(sheet.window().get_transient_for(), &doc->window());
  EXPECT_TRUE(Sheet::isShowingSheet(doc->window()));
  EXPECT_FALSE(sheet.sendButton().is_sensitive());
  EXPECT_EQ(std::string(sheet.status().get_text()), "Give it a title or say what happened.");
  EXPECT_EQ(std::string(sheet.sendButton().get_tooltip_text()), "Send the report (Ctrl+Return)");

  // The document's own option, and where the report goes.
  EXPECT_TRUE(sheet.docBox().get_visible());
  EXPECT_TRUE(sheet.docBox().is_sensitive());
  EXPECT_EQ(std::string(sheet.docBox().get_label()), "Include this document (\u201CA-101 First Floor Plan.pdf\u201D, " +
                                            BugReport::sizeText(fs::file_size(test::kSample)) + ")");
  EXPECT_NE(std::string(sheet.sentList().get_text()).find("Sent to Brenmoor's server (127.0.0.1)"), std::string::npos);

  // Typing a title turns Send on.
  ASSERT_TRUE(focusIn(sheet, sheet.titleField()));
  typeText("layers vanish");
  ASSERT_TRUE(test::runUntil([&] { return sheet.titleField().get_text() == "layers vanish"; }, 5));
  EXPECT_TRUE(sheet.sendButton().is_sensitive());
  EXPECT_EQ(std::string(sheet.status().get_text()), "");

  // Tab leaves the text area rather than writing a tab into it.
  sheet.window().set_focus(sheet.happenedView());
  typeText("gone");
  uitest::XInput::get().tap(GDK_KEY_Tab);
  EXPECT_EQ(std::string(sheet.happenedView().get_buffer()->get_text()), "gone");
  EXPECT_TRUE(focusIn(sheet, sheet.expectedView()));

  // The capture of the sheet with its list open.
  sheet.toggleList();
  test::pump(0.3);
  EXPECT_TRUE(sheet.sentList().get_visible());
  EXPECT_TRUE(test::capturePng(sheet.window(), captures() / "bugreport-sheet.png"));

  uitest::XInput::get().chord({GDK_KEY_Control_L, GDK_KEY_Return});
  ASSERT_TRUE(test::runUntil([&] { return !server.received.empty() && BugReportSend::shownAlert(); }, 30));
  EXPECT_EQ(BugReportSheet::current(), nullptr);
  EXPECT_EQ(BugReportSend::shownAlert()->title(), "Report sent");
  ASSERT_EQ(server.received.size(), 1u);
  std::vector<std::string> parts;
  for (const auto& part : server.received.front().parts) parts.push_back(part.disposition);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_NE(parts[0].find("name=\"report\""), std::string::npos) << parts[0];
  EXPECT_NE(parts[1].find("name=\"bundle\""), std::string::npos) << parts[1];
  EXPECT_NE(server.received.front().parts[0].body.find("layers vanish"), std::string::npos);

  // Help ▸ Previous Bug Reports lists it, under its title and the server's reference.
  ASSERT_TRUE(test::runUntil(
      [&] { return delegate->menus().bar()->filled("previousReports").find("layers vanish \u00B7 R-42") != std::string::npos; },
      10))
      << delegate->menus().bar()->filled("previousReports");
}

TEST_F(BugReportSheetWindow, OneSheetAtATimeAndACrashPassedInNamesTheTitle) {
  test::ReportServer server;
  ::setenv("QUOVA_REPORT_ENDPOINT", server.url("/created").c_str(), 1);
  auto crash = crashReport(std::chrono::hours(1));

  struct Case {
    std::string what;
    bool passed;  // the crash report is handed in, else found in the crash folder
    std::string title;
  } cases[] = {{"passed in", true, "Quova PDF crashed"}, {"found", false, ""}};
  for (const auto& c : cases) {
    BugReportSheet& sheet = BugReportSheet::show(nullptr, c.passed ? std::optional(crash) : std::nullopt);
    ASSERT_TRUE(test::runUntil([&] { return sheet.window().get_visible(); }, 5)) << c.what;
    EXPECT_EQ(std::string(sheet.titleField().get_text()), c.title) << c.what;
    EXPECT_EQ(sheet.kindChoice().selectedTitle(), "Bug") << c.what;
    EXPECT_EQ(sheet.crash(), crash) << c.what;
    EXPECT_NE(std::string(sheet.sentList().get_text()).find("\u2022 crash.ips: the report Quova PDF kept of its crash ("),
              std::string::npos)
        << c.what;
    // Without a document: a window of its own, without the document's option.
    EXPECT_EQ(sheet.window().get_transient_for(), nullptr) << c.what;
    EXPECT_FALSE(sheet.docBox().get_visible()) << c.what;
    // Asked again, whatever is asked, the same sheet comes to the front.
    EXPECT_EQ(&BugReportSheet::show(nullptr, std::nullopt), &sheet) << c.what;
    EXPECT_EQ(&BugReportSheet::show(nullptr, crash), &sheet) << c.what;
    // Escape cancels.
    sheet.window().present();
    ASSERT_TRUE(test::runUntil([&] { return sheet.window().is_active(); }, 5));
    uitest::XInput::get().tap(GDK_KEY_Escape);
    EXPECT_TRUE(test::runUntil([] { return BugReportSheet::current() == nullptr; }, 5)) << c.what;
  }
  EXPECT_TRUE(server.received.empty());
}

TEST_F(BugReportSheetWindow, TheScreenshotCanBeLeftOutOrTakenAgain) {
  BugReportSheet& sheet = BugReportSheet::show(nullptr, std::nullopt);
  ASSERT_TRUE(test::runUntil([&] { return sheet.window().is_active(); }, 5));
  // The whole screen is there on this X display.
  ASSERT_TRUE(sheet.shotBox().get_active());
  ASSERT_TRUE(sheet.preview().get_paintable());
  EXPECT_NE(std::string(sheet.sentList().get_text()).find("\u2022 screenshot.png: "), std::string::npos);

  sheet.shotBox().set_active(false);
  EXPECT_NEAR(sheet.preview().get_opacity(), 0.35, 0.01);
  EXPECT_FALSE(sheet.shotSource().is_sensitive());
  EXPECT_FALSE(sheet.retakeButton().is_sensitive());
  EXPECT_TRUE(sheet.preview().get_paintable());
  EXPECT_EQ(std::string(sheet.sentList().get_text()).find("screenshot.png"), std::string::npos);

  sheet.shotBox().set_active(true);
  EXPECT_NEAR(sheet.preview().get_opacity(), 1.0, 0.01);
  ASSERT_TRUE(sheet.retakeButton().is_sensitive());
  // Retake takes the sheet out of the way, then brings it back with the new picture.
  auto before = sheet.preview().get_paintable();
  g_signal_emit_by_name(sheet.retakeButton().gobj(), "clicked");
  EXPECT_FALSE(sheet.window().get_visible());
  ASSERT_TRUE(test::runUntil([&] { return sheet.window().get_visible(); }, 5));
  EXPECT_NE(sheet.preview().get_paintable().get(), before.get());
}

TEST_F(BugReportSheetWindow, EditsWhileTheReportIsPreparedCannotSendItTwice) {
  test::ReportServer server;
  ::setenv("QUOVA_REPORT_ENDPOINT", server.url("/created").c_str(), 1);
  BugReportSheet& sheet = BugReportSheet::show(nullptr, std::nullopt);
  sheet.titleField().set_text("Twice");
  sheet.diagBox().set_active(false);
  ASSERT_TRUE(sheet.sendButton().is_sensitive());
  sheet.send();
  EXPECT_EQ(std::string(sheet.status().get_text()), "Preparing the report\u2026");
  // An edit in the same turn, before the write has answered, leaves Send off; a second Send does nothing.
  sheet.titleField().set_text("Twice, edited");
  EXPECT_FALSE(sheet.sendButton().is_sensitive());
  EXPECT_EQ(std::string(sheet.status().get_text()), "Preparing the report\u2026");
  sheet.send();
  ASSERT_TRUE(test::runUntil([&] { return !server.received.empty() && BugReportSend::shownAlert(); }, 30));
  test::pump(0.5);
  EXPECT_EQ(server.received.size(), 1u);
  std::size_t folders = 0;
  for (const auto& entry : fs::directory_iterator(work / "Reports")) folders += entry.is_directory();
  EXPECT_EQ(folders, 1u);
}

TEST_F(BugReportSheetWindow, ABadAddressIsRefusedAndNothingIsWritten) {
  BugReportSheet& sheet = BugReportSheet::show(nullptr, std::nullopt);
  ASSERT_TRUE(test::runUntil([&] { return sheet.window().is_active(); }, 5));
  sheet.titleField().set_text("Layers");
  for (const char* typed : {"ann.example.com", "ann@example"}) {
    sheet.emailField().set_text(typed);
    sheet.send();
    EXPECT_EQ(std::string(sheet.status().get_text()), "That email address doesn't look right.") << typed;
    EXPECT_TRUE(focusIn(sheet, sheet.emailField())) << typed;
    EXPECT_FALSE(sheet.sending()) << typed;
  }
  EXPECT_FALSE(fs::exists(work / "Reports"));
  EXPECT_EQ(BugReport::email(Settings::store()), "");
}

TEST_F(BugReportSheetWindow, TheCrashOfferShowsOnceAndKeepsTheCrashDate) {
  auto crash = crashReport(std::chrono::hours(1));
  Lifetime lifetime;
  // Outside developer mode, without a document window.
  CrashOffer::offer(*delegate, lifetime.witness(), {});
  const double kept = Settings::store().number(BugReport::kCrashOfferedKey);
  const double expected = static_cast<double>(std::chrono::system_clock::to_time_t(
      std::chrono::file_clock::to_sys(fs::last_write_time(crash))));
  EXPECT_NEAR(kept, expected, 1.0);
  ASSERT_TRUE(test::runUntil([] { return CrashOffer::shownAlert() != nullptr; }, 10));
  ListAlert& alert = *CrashOffer::shownAlert();
  ASSERT_TRUE(test::runUntil([&] { return alert.window().get_mapped() && alert.window().get_width() > 0; }, 5));
  test::pump(0.3);
  EXPECT_EQ(alert.title(), "Quova PDF crashed last time. Send the report?");
  EXPECT_EQ(alert.window().get_transient_for(), nullptr);
  EXPECT_TRUE(alert.window().get_modal());
  ASSERT_EQ(alert.buttonCount(), 3u);
  EXPECT_EQ(std::string(alert.button(0).get_label()), "Send\u2026");
  EXPECT_EQ(std::string(alert.button(1).get_label()), "Not Now");
  EXPECT_EQ(std::string(alert.button(2).get_label()), "Never Ask");
  EXPECT_TRUE(test::capturePng(alert.window(), captures() / "bugreport-crash-offer.png"));
  alert.answer(ListAlert::first + 1);
  ASSERT_TRUE(test::runUntil([] { return CrashOffer::shownAlert() == nullptr; }, 5));

  // Asked again, it offers nothing.
  CrashOffer::offer(*delegate, lifetime.witness(), {});
  test::pump(3);
  EXPECT_EQ(CrashOffer::shownAlert(), nullptr);
  EXPECT_EQ(BugReportSheet::current(), nullptr);
}

}  // namespace
}  // namespace quova
