// The report folder, the diagnostics text and the crash reports a report attaches, on temporary folders.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <csignal>

#include "core/document/DiskFile.hpp"
#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/support/BugReport.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using BugReport::Clock;

// Lists the direct entries of a folder, subfolders included. The sort is needed because
// directory_iterator promises no order and the tests compare whole lists.
std::vector<std::string> writeTestListing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets both file times, in whole seconds. ASSERT needs a void function and returns only from this
// helper, so the calling test goes on after a failure here.
void writeTestSetTime(const fs::path& file, Clock::time_point at) {
  struct utimbuf times{};
  times.actime = times.modtime = Clock::to_time_t(at);
  ASSERT_EQ(::utime(file.c_str(), &times), 0);
}

// Supplies a fixed machine and a fixed time, so that the diagnostics can be compared word for word
// wherever the tests run.
BugReport::Sources writeTestSources(const SettingsStore* settings = nullptr) {
  BugReport::Sources s;
  s.machine.os = "Linux Test OS 1, kernel 6.1.0-test";
  s.machine.hardware = "Test Machine · Test CPU · 16 GB · x86_64";
  s.machine.displays = {{1920, 1200, 1}, {1512, 982, 2}};
  // Five languages go in, but the diagnostics show only the first three, which the whole-text test
  // below relies on.
  s.machine.languages = {"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"};
  s.machine.locale = "en_US.UTF-8";
  s.machine.freeDisk = 1'200'000'000;
  if (settings) s.settings = BugReport::settingsLines(settings, s.home);
  s.home = "/srv/people/ann";
  s.now = Clock::from_time_t(1'772'719'620);  // 2026-03-05T14:07:00Z
  return s;
}

TEST(BugReportWriteTest, PlainDraftGivesTheTwoReportFilesOnly) {
  test::TempFolder reports("bugreport-write");
  BugReport::Draft draft;
  draft.diagnostics = false;
  draft.title = "Plain";
  auto written = BugReport::write(draft, std::nullopt, writeTestSources(), reports.path());
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written->dir, reports.path() / written->id);
  EXPECT_EQ(written->id.size(), 20u);
  EXPECT_EQ(writeTestListing(written->dir), (std::vector<std::string>{"report.json", "report.txt"}));
  // The listing above is sorted by name, while this list keeps the report's own order, with the
  // text before the JSON.
  EXPECT_EQ(written->files, (std::vector<fs::path>{written->dir / "report.txt", written->dir / "report.json"}));
  EXPECT_FALSE(written->document);
  EXPECT_EQ(written->draft.title, "Plain");
  // The two report files are not counted as attachments, so the text says "nothing" while the JSON
  // record names both of them.
  EXPECT_TRUE(DiskFile::read(written->dir / "report.txt").value_or("").ends_with("\nAttached: nothing\n"));
  auto record = Json::parse(DiskFile::read(written->dir / "report.json").value_or(""));
  EXPECT_EQ(record["files"], Json::array({"report.txt", "report.json"}));
  EXPECT_EQ(record["id"], written->id);
  EXPECT_EQ(record["os"], "Linux Test OS 1, kernel 6.1.0-test");
  // A freshly written record says nothing about how it was sent; reportJSON adds that key when it
  // is given a value for it.
  EXPECT_FALSE(record.contains("via"));
}

TEST(BugReportWriteTest, EveryOptionWithADocumentNamesItWithoutCopyingIt) {
  test::TempFolder reports("bugreport-write");
  test::TempFolder work("bugreport-doc");
  auto plans = work.write("Plans.pdf", "%PDF-1.7 stand-in");
  auto crash = work.write("Quova-2026-03-05-140000.crash", "Quova PDF crash report\nSignal: 11 (SIGSEGV)\n");
  BugReport::Draft draft;
  // Eight bytes of PNG signature and eight of "-picture" make the 16. This is no decodable image,
  // so the test passes only if the bytes are stored as they are.
  draft.screenshot = std::string("\x89PNG\r\n\x1a\n-picture", 16);
  draft.document = plans;
  draft.crash = crash;
  auto written = BugReport::write(draft, std::nullopt, writeTestSources(), reports.path());
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(writeTestListing(written->dir), (std::vector<std::string>{"crash.ips", "diagnostics.txt", "report.json",
                                                                      "report.txt", "screenshot.png"}));
  const auto& d = written->dir;
  // The order is fixed: the two report files, then the screenshot, the diagnostics and the crash
  // report. The diagnostics come from the draft's default, as nothing here switches them on.
  EXPECT_EQ(written->files, (std::vector<fs::path>{d / "report.txt", d / "report.json", d / "screenshot.png",
                                                   d / "diagnostics.txt", d / "crash.ips"}));
  // The result hands back the path of the original document. The text and the JSON name it last,
  // although the report folder holds no copy.
  EXPECT_EQ(written->document, plans);
  EXPECT_TRUE(DiskFile::read(d / "report.txt").value_or("").ends_with("\nAttached: screenshot.png, diagnostics.txt, crash.ips, Plans.pdf\n"));
  EXPECT_EQ(Json::parse(DiskFile::read(d / "report.json").value_or(""))["files"],
            Json::array({"report.txt", "report.json", "screenshot.png", "diagnostics.txt", "crash.ips", "Plans.pdf"}));
  EXPECT_EQ(DiskFile::read(d / "screenshot.png").value_or(""), *draft.screenshot);
  EXPECT_EQ(DiskFile::read(d / "crash.ips").value_or(""), DiskFile::read(crash).value_or(""));
  // The copy is called crash.ips whatever the source was called, so the heading in the diagnostics
  // is where the original file name survives.
  EXPECT_NE(DiskFile::read(d / "diagnostics.txt").value_or("").find("== Crash report (Quova-2026-03-05-140000.crash, "),
            std::string::npos);
}

TEST(BugReportWriteTest, ACrashReportThatCannotBeCopiedIsNotListed) {
  test::TempFolder reports("bugreport-write");
  BugReport::Draft draft;
  draft.diagnostics = false;
  // The parent folder does not exist, so the copy must fail. The report is still written, and the
  // crash is then missing from the folder, the text and the JSON alike.
  draft.crash = reports.path() / "gone" / "Quova-2026-03-05-140000.crash";
  auto written = BugReport::write(draft, std::nullopt, writeTestSources(), reports.path());
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(writeTestListing(written->dir), (std::vector<std::string>{"report.json", "report.txt"}));
  EXPECT_EQ(DiskFile::read(written->dir / "report.txt").value_or("").find("crash.ips"), std::string::npos);
  EXPECT_EQ(Json::parse(DiskFile::read(written->dir / "report.json").value_or(""))["files"],
            Json::array({"report.txt", "report.json"}));
}

TEST(BugReportWriteTest, AnIdTakenAlreadyDrawsAnotherAndLeavesTheEarlierReport) {
  test::TempFolder reports("bugreport-write");
  auto sources = writeTestSources();
  // The first two draws both give the id whose folder exists already, and the third is free. One
  // retry would not be enough, so write has to keep drawing.
  std::vector<std::uint16_t> draws{0x000A, 0x000A, 0x00BB};
  std::size_t next = 0;
  // The lambda holds draws and next by reference, which lets the test count afterwards how many
  // numbers write asked for.
  sources.random = [&] { return draws[next++]; };
  const std::string taken = BugReport::newID(sources.now, 0x000A);
  auto earlier = reports.write(taken + "/report.txt", "the earlier report\n");
  BugReport::Draft draft;
  draft.diagnostics = false;
  auto written = BugReport::write(draft, std::nullopt, sources, reports.path());
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(written->id, BugReport::newID(sources.now, 0x00BB));
  EXPECT_EQ(next, 3u);
  EXPECT_EQ(DiskFile::read(earlier).value_or(""), "the earlier report\n");
  // The earlier folder still holds just its one file, so the new report put nothing into it before
  // choosing another id.
  EXPECT_EQ(writeTestListing(reports.path() / taken), (std::vector<std::string>{"report.txt"}));

  // Two reports of one minute: two folders that differ only in their last four characters.
  auto again = BugReport::write(draft, std::nullopt, writeTestSources(), reports.path());
  auto third = BugReport::write(draft, std::nullopt, writeTestSources(), reports.path());
  ASSERT_TRUE(again && third);
  EXPECT_NE(again->id, third->id);
  // The first 16 characters are the date, the time and the hyphen after each. With the clock fixed
  // by the sources, only the random digits can differ.
  EXPECT_EQ(again->id.substr(0, 16), third->id.substr(0, 16));
}

TEST(BugReportWriteTest, AFolderThatCannotBeMadeFailsBeforeAnyFile) {
  test::TempFolder work("bugreport-write");
  // A regular file stands where a parent folder is needed, so creating "inner" below it fails
  // whatever rights the user running the test has.
  auto blocker = work.write("reports", "a file where the folder should be");
  BugReport::Draft draft;
  auto written = BugReport::write(draft, std::nullopt, writeTestSources(), blocker / "inner");
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().find("could not be made"), std::string::npos) << written.error();
  EXPECT_EQ(writeTestListing(work.path()), (std::vector<std::string>{"reports"}));
}

TEST(BugReportWriteTest, AFailedWriteRemovesItsPartialFolder) {
  test::TempFolder reports("bugreport-write");
  // Files of this process may not grow past 64 KiB: the screenshot cannot be written, report.txt can.
  std::signal(SIGXFSZ, SIG_IGN);
  // The current limit is kept so that it can be put back; it holds for the whole process,
  // including the tests that run after this one.
  struct rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered. The hard limit keeps its old value, because a process without
  // privileges cannot raise that one again.
  struct rlimit limit{65536, saved.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  BugReport::Draft draft;
  // One MiB is sixteen times the limit, so this write must fail. With SIGXFSZ ignored it fails
  // with an error; the signal's default action would end the test program.
  draft.screenshot = std::string(1 << 20, 'p');
  auto written = BugReport::write(draft, std::nullopt, writeTestSources(), reports.path());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit and the signal are restored before the first ASSERT, which returns from the test on
  // failure and would otherwise leave both changed.
  std::signal(SIGXFSZ, SIG_DFL);
  ASSERT_FALSE(written);
  EXPECT_NE(written.error().find("screenshot"), std::string::npos) << written.error();
  // No folder is left behind, though report.txt was small enough to be written before the
  // screenshot failed.
  EXPECT_TRUE(writeTestListing(reports.path()).empty());
}

TEST(BugReportDiagnosticsTest, WholeTextWithoutADocument) {
  InMemorySettingsStore settings;
  settings.set("theme", "dark");
  auto sources = writeTestSources(&settings);
  // This path lies under the home folder given in the sources, so the expected text shows it left
  // out while the rest of the line stays.
  sources.appLog = {"2026-03-05T14:06:00Z error quova: [save] could not write /srv/people/ann/Plans/A.pdf"};
  auto [shortVersion, build] = BugReport::version();
  std::string expected =
      "Quova PDF diagnostics\n"
      "Report: 2026-03-05-1407-000A\n"
      "Generated: 2026-03-05T14:07:00Z\n"
      "\n"
      "== App ==\n"
      "Name: Quova PDF\n"
      "Version: " + shortVersion + " (" + build + ")\n"
      "Platform: linux\n"
      "\n"
      "== System ==\n"
      "OS: Linux Test OS 1, kernel 6.1.0-test\n"
      "Hardware: Test Machine · Test CPU · 16 GB · x86_64\n"
      "Displays: 2: 1920 × 1200 pt @1x; 1512 × 982 pt @2x\n"
      "Language: en_US.UTF-8, en_US, en.UTF-8 (region en_US.UTF-8)\n"
      "Free disk: 1.2 GB\n"
      "\n"
      "== Document ==\n"
      "No document open\n"
      "\n"
      "== Settings ==\n";
  // The lines are built from settingKeys() in its own order, so a new key needs no change here.
  // Only theme has a value in the store.
  for (const auto& key : BugReport::settingKeys()) expected += key + (key == "theme" ? ": dark\n" : ": (default)\n");
  expected +=
      "\n"
      "== App log (this run's errors and faults) ==\n"
      "2026-03-05T14:06:00Z error quova: [save] could not write (path left out)\n"
      "\n"
      "== Crash report ==\n"
      "none newer than the last report\n"
      "\n";
  // The whole text is compared, which also pins the order of the sections and the blank line after
  // each one.
  EXPECT_EQ(BugReport::diagnostics("2026-03-05-1407-000A", std::nullopt, std::nullopt, sources), expected);
}

TEST(BugReportDiagnosticsTest, PlaceholdersForWhatCannotBeRead) {
  auto sources = writeTestSources();
  // An empty list still gives a line, with a count of 0 and nothing after the second colon, so the
  // expected text ends in a space.
  sources.machine.displays.clear();
  sources.machine.freeDisk.reset();
  test::TempFolder work("bugreport-diag");
  auto text = BugReport::diagnostics("id", std::nullopt, work.path() / "Quova-gone.crash", sources);
  EXPECT_NE(text.find("\nDisplays: 0: \n"), std::string::npos);
  EXPECT_NE(text.find("\nFree disk: unknown\n"), std::string::npos);
  EXPECT_NE(text.find("\n== App log (this run's errors and faults) ==\nnone\n\n"), std::string::npos);
  // A crash report that is gone keeps its section and its file name; the date becomes a question
  // mark and the body says it is unreadable.
  EXPECT_TRUE(text.ends_with("\n== Crash report (Quova-gone.crash, ?) ==\nunreadable\n\n"));
}

TEST(BugReportDiagnosticsTest, DocumentSectionsFollowWhatTheDocumentHas) {
  test::TempFolder work("bugreport-diag");
  auto file = work.write("A-101.pdf", std::string(1234, 'x'));
  auto sources = writeTestSources();

  // Name, size and page sizes stay unset, and each gets its own wording: Untitled, not saved yet,
  // unknown.
  BugReport::DocumentFacts unsavedNew;
  unsavedNew.pages = 3;
  unsavedNew.unsaved = true;
  auto text = BugReport::diagnostics("id", unsavedNew, std::nullopt, sources);
  EXPECT_NE(text.find("== Document ==\nFile: Untitled\nSize: not saved yet\nPages: 3\nPage sizes: unknown\n"
                      "Unsaved changes: yes\n\n"),
            std::string::npos);
  // A document without a file has no place for a save log, so the section is absent rather than
  // empty.
  EXPECT_EQ(text.find("== Document log"), std::string::npos);

  // The members are name, file, size in bytes, page count, page sizes and the unsaved flag. Twelve
  // sheets here and one added below make the 13 pages.
  BugReport::DocumentFacts saved{"A-101.pdf", file, 1234, 13, std::vector<BugReport::PageSize>(12, {1728, 2592}), false};
  saved.sizes.push_back({792, 1224});
  text = BugReport::diagnostics("id", saved, std::nullopt, sources);
  EXPECT_NE(text.find("File: A-101.pdf\nSize: 1.2 kB (1234 bytes)\nPages: 13\nPage sizes: 24 × 36 in ×12; 11 × 17 in\n"
                      "Unsaved changes: no\n"),
            std::string::npos);
  // A saved file without a log does get the section, with a sentence explaining why it is empty.
  EXPECT_NE(text.find("\n== Document log ==\nnone yet (the document hasn't been saved by Quova PDF)\n\n"),
            std::string::npos);

  // The save log's lines, their paths left out.
  work.write(".quova/A-101.pdf.log.jsonl",
             "{\"file\":\"/srv/people/ann/Plans/A-101.pdf\",\"n\":1}\n\n{\"file\":\"/home/ann/x.pdf\",\"n\":2}\n");
  text = BugReport::diagnostics("id", saved, std::nullopt, sources);
  // The log is looked up in the .quova folder beside the document. Its blank line is not counted,
  // hence 2 lines. The first path goes because it is under the given home, the second because it
  // is under /home.
  EXPECT_NE(text.find("\n== Document log (.quova/A-101.pdf.log.jsonl, last 2 lines) ==\n"
                      "{\"file\":\"(path left out)\",\"n\":1}\n{\"file\":\"(path left out)\",\"n\":2}\n\n"),
            std::string::npos);
}

TEST(BugReportDiagnosticsTest, CrashReportLinesAndDate) {
  test::TempFolder work("bugreport-diag");
  std::string lines;
  // These 450 lines and the long one below make 451. The diagnostics keep the last 400, so the
  // lines numbered 0 to 50 fall away and the text starts at frame 51.
  for (int i = 0; i < 450; ++i) lines += "frame " + std::to_string(i) + "\n";
  lines += std::string(4100, 'z') + "\n";
  auto crash = work.write("Quova-2026-03-05-140000.crash", lines);
  writeTestSetTime(crash, Clock::from_time_t(1'772'719'200));  // 2026-03-05T14:00:00Z
  auto text = BugReport::diagnostics("id", std::nullopt, crash, writeTestSources());
  // The date in the heading is the file's modification time in UTC. Searching for heading and
  // first line together proves that nothing stands between them.
  auto at = text.find("== Crash report (Quova-2026-03-05-140000.crash, 2026-03-05T14:00:00Z) ==\nframe 51\n");
  ASSERT_NE(at, std::string::npos);
  // Crash lines are cut at 4000 characters, twice the 2000 that tail allows for a log line when no
  // other limit is passed.
  EXPECT_TRUE(text.ends_with("frame 449\n" + std::string(4000, 'z') + "… (4100 characters)\n\n"));
}

TEST(BugReportDocumentFactsTest, FromTheWindowAndThePdf) {
  test::TempFolder work("bugreport-facts");
  auto file = work.write("Set.pdf", std::string(2048, 'x'));
  std::vector<BugReport::PageSize> read{{2592, 1728}, {612, 792}};
  // Stands in for reading a PDF: it knows one path and reports failure for the rest. Set.pdf is
  // only filler, so its page data can come from nowhere else.
  BugReport::PageReader reader = [&](const fs::path& p) -> std::optional<std::pair<std::int64_t, std::vector<BugReport::PageSize>>> {
    if (p == file) return std::pair{std::int64_t{2}, read};
    return std::nullopt;
  };
  EXPECT_FALSE(BugReport::documentFacts(std::nullopt, reader));
  // A window with neither a file nor pages counts as no document, even though it is marked
  // unsaved.
  EXPECT_FALSE(BugReport::documentFacts(BugReport::OpenDocument{std::nullopt, 0, true}, reader));

  auto untitled = BugReport::documentFacts(BugReport::OpenDocument{std::nullopt, 4, true}, reader);
  ASSERT_TRUE(untitled);
  EXPECT_EQ(untitled->name, "Untitled");
  EXPECT_EQ(untitled->pages, 4);
  EXPECT_FALSE(untitled->bytes || untitled->url);
  EXPECT_TRUE(untitled->sizes.empty());
  EXPECT_TRUE(untitled->unsaved);

  auto saved = BugReport::documentFacts(BugReport::OpenDocument{file, 9, false}, reader);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->name, "Set.pdf");
  EXPECT_EQ(saved->url, file);
  EXPECT_EQ(saved->bytes, 2048u);
  // The window claims 9 pages and the reader finds 2; the reader's count wins, as it describes the
  // file on disk.
  EXPECT_EQ(saved->pages, 2);
  EXPECT_EQ(saved->sizes, read);

  // A file the reader cannot open keeps the window's page count.
  auto unreadable = BugReport::documentFacts(BugReport::OpenDocument{work.path() / "gone.pdf", 7, false}, reader);
  ASSERT_TRUE(unreadable);
  // When the reader fails, the window's count is the best one left. Size and page sizes stay
  // empty, since the file is not there to measure.
  EXPECT_EQ(unreadable->pages, 7);
  EXPECT_FALSE(unreadable->bytes);
  EXPECT_TRUE(unreadable->sizes.empty());
}

TEST(BugReportCrashDiscoveryTest, OnlyThisApplicationsNewerReports) {
  test::TempFolder crashes("bugreport-crashes");
  const auto now = Clock::from_time_t(1'772'719'620);
  const auto hours = [](int n) { return std::chrono::hours(n); };
  struct File {
    const char* name;
    Clock::time_point date;
  } files[] = {
      {"Quova-2026-03-05-130000.crash", now - hours(1)},
      {"Quova-2026-03-05-120000.ips", now - hours(2)},
      {"Other-2026-03-05-135900.crash", now - std::chrono::minutes(1)},
      {"Quova-2026-03-05-135800.txt", now - std::chrono::minutes(2)},
      {"quova-2026-03-05-135700.crash", now - std::chrono::minutes(3)},
      {"Quova-2026-02-18-140000.crash", now - hours(24 * 15)},
  };
  // The wrong prefix, wrong extension and lower-case name all belong to files newer than the
  // expected report, so dropping any one of these filters would change the answer.
  for (const auto& f : files) writeTestSetTime(crashes.write(f.name, "crash\n"), f.date);
  fs::create_directories(crashes.path() / "nested");
  fs::create_directories(crashes.path() / "Quova-2026-03-05-135500.crash");  // a folder, not a report
  // The time is set after the folder is made. That makes it newer than the real reports, so it
  // would win if folders were not skipped.
  writeTestSetTime(crashes.path() / "Quova-2026-03-05-135500.crash", now - std::chrono::minutes(5));
  // The nested file has a fitting name and is newer too, so a search that went into subfolders
  // would find it first.
  writeTestSetTime(crashes.write("nested/Quova-2026-03-05-135600.crash", "crash\n"), now - std::chrono::minutes(4));

  auto latest = BugReport::latestCrash(now - hours(48), crashes.path());
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->url, crashes.path() / "Quova-2026-03-05-130000.crash");
  // Exact equality works because the helper sets times in whole seconds and now has no fraction.
  EXPECT_EQ(latest->date, now - hours(1));
  // Strictly newer: a crash dated exactly at the threshold is not found.
  EXPECT_FALSE(BugReport::latestCrash(now - hours(1), crashes.path()));
  // One second before the crash is enough to find it, which together with the check above fixes
  // the boundary.
  auto justAfter = BugReport::latestCrash(now - hours(1) - std::chrono::seconds(1), crashes.path());
  ASSERT_TRUE(justAfter);
  EXPECT_EQ(justAfter->url.filename(), "Quova-2026-03-05-130000.crash");
  // A missing crash folder means no crash report and is not an error.
  EXPECT_FALSE(BugReport::latestCrash(now, crashes.path() / "missing"));

  struct Case {
    Clock::time_point lastSent;
    const char* attached;  // nullptr: none
  } cases[] = {
      {Clock::time_point{}, "Quova-2026-03-05-130000.crash"},
      {now - hours(3), "Quova-2026-03-05-130000.crash"},
      {now - std::chrono::minutes(30), nullptr},
  };
  // The first row is a user who has never sent a report. In the last one a report went out 30
  // minutes ago, after the crash an hour ago, so that crash is not offered again.
  for (const auto& c : cases) {
    auto attached = BugReport::crashToInclude(now, c.lastSent, crashes.path());
    if (c.attached) {
      ASSERT_TRUE(attached);
      EXPECT_EQ(attached->filename(), c.attached);
    } else {
      EXPECT_FALSE(attached);
    }
  }
  // The report from 15 days ago is never attached, even when nothing newer is left.
  fs::remove(crashes.path() / "Quova-2026-03-05-130000.crash");
  auto ips = BugReport::latestCrash(now - hours(48), crashes.path());
  ASSERT_TRUE(ips);
  // Files ending in .ips count as crash reports too; this one was hidden until now by the newer
  // .crash file.
  EXPECT_EQ(ips->url.filename(), "Quova-2026-03-05-120000.ips");
  fs::remove(crashes.path() / "Quova-2026-03-05-120000.ips");
  // The old report is still found when the threshold is the epoch, yet crashToInclude refuses it.
  // The age limit therefore belongs to crashToInclude, not to latestCrash.
  EXPECT_TRUE(BugReport::latestCrash(Clock::time_point{}, crashes.path()));
  EXPECT_FALSE(BugReport::crashToInclude(now, Clock::time_point{}, crashes.path()));
}

TEST(BugReportCrashDiscoveryTest, EqualDatesGoToTheFirstListed) {
  test::TempFolder crashes("bugreport-crashes");
  const auto at = Clock::from_time_t(1'772'719'000);
  for (const char* name : {"Quova-a.crash", "Quova-b.ips", "Quova-c.crash"}) writeTestSetTime(crashes.write(name, "x"), at);
  fs::path first;
  // The order of a directory listing is unspecified, so the test asks for the first entry instead
  // of naming one. It counts on the unchanged folder being listed in the same order again.
  for (const auto& e : fs::directory_iterator(crashes.path())) {
    first = e.path();
    break;
  }
  auto latest = BugReport::latestCrash(at - std::chrono::seconds(1), crashes.path());
  ASSERT_TRUE(latest);
  // A later entry replaces the current best only when it is strictly newer; accepting equal dates
  // would return the last one listed.
  EXPECT_EQ(latest->url, first);
}

}  // namespace
}  // namespace quova
