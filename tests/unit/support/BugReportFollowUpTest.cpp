// Around the bug report sheet: which crash report a launch offers and what it keeps of the offer, how
// the offer waits for another sheet, its alert's texts, and the list of the reports already sent.
#include <gtest/gtest.h>

#include <utime.h>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/foundation/Json.hpp"
#include "core/support/BugReportFollowUp.hpp"
#include "core/support/PreviousReportsItems.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using BugReport::Clock;
using BugReportFollowUp::AskWay;

double followUpTestSeconds(Clock::time_point at) { return std::chrono::duration<double>(at.time_since_epoch()).count(); }

// A crash report dated `age` before `now`.
fs::path followUpTestCrash(const test::TempFolder& folder, const std::string& name, Clock::time_point now,
                           std::chrono::seconds age) {
  auto file = folder.write(name, "crash");
  const auto when = static_cast<time_t>(followUpTestSeconds(now - age));
  utimbuf times{when, when};
  ::utime(file.c_str(), &times);
  return file;
}

TEST(BugReportFollowUpTest, ALaunchOffersARecentCrashOnceAndKeepsItsDate) {
  const auto now = Clock::now();
  using std::chrono::hours;
  struct Case {
    std::string what;
    std::chrono::seconds age;
    BugReportFollowUp::OfferRun run;
    Json::object_t settings;
    bool offered;
    bool kept;  // the crash's date is kept as offered
  } cases[] = {
      {"an hour old", hours(1), {}, {}, true, true},
      {"15 days old", hours(15 * 24), {}, {}, false, false},
      {"13 days old", hours(13 * 24), {}, {}, true, true},
      {"never ask", hours(1), {}, {{"bugReportNeverAskCrash", true}}, false, false},
      {"a report sent since", hours(2), {}, {{"bugReportLastSent", followUpTestSeconds(now - hours(1))}}, false, false},
      {"a report sent before", hours(1), {}, {{"bugReportLastSent", followUpTestSeconds(now - hours(2))}}, true, true},
      {"a developer run", hours(1), {true, false}, {}, false, false},
      {"a developer run that names the crash folder", hours(1), {true, true}, {}, true, false},
  };
  for (const auto& c : cases) {
    test::TempFolder folder("bugreport-offer");
    auto file = followUpTestCrash(folder, "Quova-2026-12-15-183000.crash", now, c.age);
    InMemorySettingsStore settings(c.settings);
    auto crash = BugReportFollowUp::crashToOffer(settings, c.run, now, folder.path());
    EXPECT_EQ(crash.has_value(), c.offered) << c.what;
    if (crash) {
      EXPECT_EQ(crash->url, file) << c.what;
    }
    EXPECT_EQ(settings.values.contains("bugReportCrashOffered"), c.kept) << c.what;
    if (c.kept) {
      EXPECT_NEAR(settings.number("bugReportCrashOffered"), followUpTestSeconds(now - c.age), 1.0) << c.what;
      // Asked again, the same crash is not offered.
      EXPECT_FALSE(BugReportFollowUp::crashToOffer(settings, c.run, now, folder.path())) << c.what;
    }
  }
}

TEST(BugReportFollowUpTest, ANewerCrashIsOfferedAfterAnOlderOne) {
  const auto now = Clock::now();
  test::TempFolder folder("bugreport-offer");
  followUpTestCrash(folder, "Quova-old.crash", now, std::chrono::hours(3));
  InMemorySettingsStore settings;
  ASSERT_TRUE(BugReportFollowUp::crashToOffer(settings, {}, now, folder.path()));
  auto newer = followUpTestCrash(folder, "Quova-new.crash", now, std::chrono::hours(1));
  auto crash = BugReportFollowUp::crashToOffer(settings, {}, now, folder.path());
  ASSERT_TRUE(crash);
  EXPECT_EQ(crash->url, newer);
}

// A crash report written by a crashing run has a date to the nanosecond, which the kept seconds do not
// hold exactly: offered once, it is not offered again.
TEST(BugReportFollowUpTest, ACrashDatedToTheNanosecondIsOfferedOnce) {
  const auto now = Clock::now();
  test::TempFolder folder("bugreport-offer");
  for (long long nanos : {1LL, 123456789LL, 999999999LL}) {
    auto file = followUpTestCrash(folder, "Quova-2026-12-15-183000.crash", now, std::chrono::hours(1));
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::nanoseconds(nanos));
    InMemorySettingsStore settings;
    ASSERT_TRUE(BugReportFollowUp::crashToOffer(settings, {}, now, folder.path())) << nanos;
    EXPECT_FALSE(BugReportFollowUp::crashToOffer(settings, {}, now, folder.path())) << nanos << " ns: offered again";
    // The same through the settings text, as the next launch reads it.
    InMemorySettingsStore reread(Json::parse(Json(settings.values).dump()).get<Json::object_t>());
    EXPECT_FALSE(BugReportFollowUp::crashToOffer(reread, {}, now, folder.path())) << nanos << " ns: offered again";
  }
}

TEST(BugReportFollowUpTest, TheOfferWaitsForASheetTwentyTimesThenShowsOnItsOwn) {
  struct Case {
    bool focused, sheet;
    int attempt;
    AskWay way;
  } cases[] = {
      {false, false, 0, AskWay::modal},   {true, false, 0, AskWay::sheet},  {true, true, 0, AskWay::later},
      {true, true, 19, AskWay::later},    {true, true, 20, AskWay::modal},  {true, false, 20, AskWay::sheet},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BugReportFollowUp::askWay(c.focused, c.sheet, c.attempt), c.way)
        << c.focused << c.sheet << " try " << c.attempt;
}

TEST(BugReportFollowUpTest, TheAlertSaysWeKeptTheCrashReport) {
  auto alert = BugReportFollowUp::crashAlert("Today at 18:30");
  EXPECT_EQ(alert.title, "Quova PDF crashed last time. Send the report?");
  EXPECT_EQ(alert.text,
            "Quova PDF kept a crash report (Today at 18:30). Sending it to Brenmoor, with a line on what you were "
            "doing, helps us fix it. You see everything before it goes.");
}

TEST(BugReportFollowUpTest, PreviousReportsAreTheSentOnesNewestFirst) {
  test::TempFolder folder("bugreport-previous");
  const std::string title47(47, 'a'), title48(48, 'b'), title49(49, 'c'), title60(60, 'd');
  struct Report {
    std::string dir;
    std::string json;  // empty: no report.json
  } reports[] = {
      {"2026-03-01-0900-0001", R"({"title":"Layers vanish","kind":"Bug","via":"online","serverId":"R-42"})"},
      {"2026-03-02-0900-0001", R"({"title":"","kind":"Question","via":"mailto"})"},
      {"2026-03-03-0900-0001", R"({"title":"","via":"mailto"})"},
      {"2026-03-04-0900-0001", R"({"title":")" + title48 + R"(","via":"online"})"},
      {"2026-03-05-0900-0001", R"({"title":")" + title49 + R"(","via":"online"})"},
      {"2026-03-06-0900-0001", R"({"title":")" + title60 + R"(","via":"online","serverId":7})"},
      {"2026-03-07-0900-0001", R"({"title":"Written, never sent","kind":"Bug"})"},
      {"2026-03-08-0900-0001", R"(not json)"},
      {"2026-03-09-0900-0001", R"(["via"])"},
      {"2026-03-10-0900-0001", ""},
      {"2026-03-11-0900-0001", R"({"title":"\u00E9)" + title47.substr(1) + std::string("\u00E9") + R"(","via":"online"})"},
  };
  for (const auto& r : reports) {
    fs::create_directories(folder / r.dir);
    if (!r.json.empty()) folder.write(r.dir + "/report.json", r.json);
  }
  auto list = BugReportFollowUp::previousReports(folder.path());
  std::vector<std::string> titles;
  for (const auto& p : list) titles.push_back(p.title);
  const std::vector<std::string> expected{
      // 48 characters, two of them of two bytes: whole.
      "2026-03-11 \u00B7 \u00E9" + title47.substr(1) + "\u00E9",
      "2026-03-06 \u00B7 " + title60.substr(0, 47) + "\u2026",
      "2026-03-05 \u00B7 " + title49.substr(0, 47) + "\u2026",
      "2026-03-04 \u00B7 " + title48,
      "2026-03-03 \u00B7 Report",
      "2026-03-02 \u00B7 Question",
      "2026-03-01 \u00B7 Layers vanish \u00B7 R-42",
  };
  EXPECT_EQ(titles, expected);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.front().dir, folder / "2026-03-11-0900-0001");
}

TEST(BugReportFollowUpTest, NoReportsFolderListsNothing) {
  test::TempFolder folder("bugreport-previous");
  EXPECT_TRUE(BugReportFollowUp::previousReports(folder / "missing").empty());
}

TEST(BugReportFollowUpTest, TheMenuShowsTheTwentyNewestThenTheFolder) {
  std::vector<BugReportFollowUp::PreviousReport> reports;
  for (int i = 25; i >= 1; --i) reports.push_back({"report " + std::to_string(i), "/r/" + std::to_string(i)});
  auto items = BugReportFollowUp::previousReportsItems(reports, "/r", "revealReport");
  ASSERT_EQ(items.size(), 22u);
  EXPECT_EQ(items.front().title, "report 25");
  EXPECT_EQ(items.front().parameter, "/r/25");
  EXPECT_EQ(items[19].title, "report 6");
  EXPECT_EQ(items[20].kind, MenuNode::Kind::Separator);
  EXPECT_EQ(items[21].title, "Show Reports Folder in Files");
  EXPECT_EQ(items[21].command, "revealReport");
  EXPECT_EQ(items[21].parameter, "/r");

  auto none = BugReportFollowUp::previousReportsItems({}, "/r", "revealReport");
  ASSERT_EQ(none.size(), 3u);
  EXPECT_EQ(none[0].title, "No reports sent yet");
  EXPECT_EQ(none[0].kind, MenuNode::Kind::Header);
  EXPECT_EQ(none[2].parameter, "/r");
}

}  // namespace
}  // namespace quova
