// The bug report's configuration, vocabulary, settings and texts, with no display and no disk beyond a
// temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <ctime>
#include <set>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/support/BugReport.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

using BugReport::Clock;
using BugReport::PageSize;

// Builds a time from local calendar fields. std::tm counts years from 1900 and months from 0, and
// tm_isdst of -1 lets mktime work out summer time, so the id tests read the same minute back in
// whatever time zone they run.
Clock::time_point textTestLocal(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&tm));
}

// Being set at all, even to an empty string, turns uploading on; the value only picks the address.
// A value that is not accepted falls back to the default endpoint and leaves uploading enabled.
TEST(BugReportConfigTest, EndpointAndUploadFollowTheVariable) {
  const std::string fallback(BugReportConfig::defaultEndpoint);
  struct Case {
    const char* value;  // nullptr: unset
    bool enabled;
    std::string endpoint;
  } cases[] = {
      {nullptr, false, fallback},
      {"", true, fallback},
      {"not a url at all", true, fallback},
      {"https://reports.example.com/api/quova/report", true, "https://reports.example.com/api/quova/report"},
      {"http://127.0.0.1:8123/report", true, "http://127.0.0.1:8123/report"},
      // The report carries the drawing: plain http only to this computer.
      {"http://reports.example.com/report", true, fallback},
      {"ftp://reports.example.com/report", true, fallback},
  };
  for (const auto& c : cases) {
    // The null case needs its own label, as a null pointer gives the trace no text to show.
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value)
      ::setenv("QUOVA_REPORT_ENDPOINT", c.value, 1);
    else
      ::unsetenv("QUOVA_REPORT_ENDPOINT");
    // Both getters run again after each change of the variable in one process, so an answer kept
    // from the first call would fail the later rows.
    EXPECT_EQ(BugReportConfig::enabled(), c.enabled);
    EXPECT_EQ(BugReportConfig::endpoint(), c.endpoint);
  }
  // The rows above compare with the constant itself and would pass whatever it held; these two
  // checks pin its scheme and path.
  EXPECT_TRUE(fallback.starts_with("https://"));
  EXPECT_TRUE(fallback.ends_with("/api/quova/report"));
  ::unsetenv("QUOVA_REPORT_ENDPOINT");
}

TEST(BugReportConfigTest, FoldersComeFromTheirVariablesElseTheDataFolder) {
  // The old value is copied into a string because setenv may invalidate the pointer getenv
  // returned. The optional also tells an unset variable from an empty one, which the restore at
  // the end needs.
  std::optional<std::string> savedData;
  if (const char* data = std::getenv("XDG_DATA_HOME")) savedData = data;
  ::setenv("XDG_DATA_HOME", "/tmp/quova-data", 1);
  ::unsetenv("QUOVA_REPORTS_DIR");
  ::unsetenv("QUOVA_CRASH_DIR");
  // With their own variables unset, both folders sit under the application's folder inside
  // XDG_DATA_HOME.
  EXPECT_EQ(BugReport::reportsDir(), std::filesystem::path("/tmp/quova-data/Quova PDF/Reports"));
  EXPECT_EQ(BugReport::crashDir(), std::filesystem::path("/tmp/quova-data/Quova PDF/Crash Reports"));
  ::setenv("QUOVA_REPORTS_DIR", "/srv/reports", 1);
  ::setenv("QUOVA_CRASH_DIR", "/srv/crashes", 1);
  // A folder's own variable wins while XDG_DATA_HOME is still set, and its value is taken whole,
  // with no application folder added.
  EXPECT_EQ(BugReport::reportsDir(), std::filesystem::path("/srv/reports"));
  EXPECT_EQ(BugReport::crashDir(), std::filesystem::path("/srv/crashes"));
  ::unsetenv("QUOVA_REPORTS_DIR");
  ::unsetenv("QUOVA_CRASH_DIR");
  // The checks above are EXPECT, not ASSERT, so a failed one does not return early and this
  // restore still runs for the tests that follow.
  if (savedData) ::setenv("XDG_DATA_HOME", savedData->c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

TEST(BugReportSettingsTest, AddressIsNotRememberedInDeveloperRunsWhileNeverAskIs) {
  InMemorySettingsStore store;
  EXPECT_EQ(BugReport::email(store), "");
  // A store with no send time reads as the clock's epoch, so code that looks for crashes newer
  // than the last report needs no special case for a first report.
  EXPECT_EQ(BugReport::lastSent(store), Clock::time_point{});
  EXPECT_FALSE(BugReport::neverAskAfterCrash(store));

  BugReport::setEmail(store, "ann@example.com", /*devMode=*/true);
  // This asks the store for the raw key, since email() returns an empty string both for a missing
  // address and for a stored empty one.
  EXPECT_FALSE(store.object("bugReportEmail"));
  BugReport::setEmail(store, "ann@example.com", /*devMode=*/false);
  EXPECT_EQ(BugReport::email(store), "ann@example.com");
  BugReport::setNeverAskAfterCrash(store, true);
  EXPECT_TRUE(BugReport::neverAskAfterCrash(store));

  // The time is stored as seconds since 1970 with a fraction. Converting back to time_t drops the
  // half second, which leaves 1772000000.
  store.set("bugReportLastSent", 1'772'000'000.5);
  EXPECT_EQ(Clock::to_time_t(BugReport::lastSent(store)), 1'772'000'000);
}

TEST(BugReportVocabularyTest, KindsDraftDefaultsAndVersion) {
  // The comparison is exact in wording and order, and the first kind is also what a new draft
  // starts with.
  EXPECT_EQ(BugReport::kinds(),
            (std::vector<std::string>{"Bug", "Something looks wrong", "Feature request", "Question"}));
  BugReport::Draft draft;
  EXPECT_EQ(draft.kind, "Bug");
  EXPECT_TRUE(draft.title.empty() && draft.happened.empty() && draft.expected.empty() && draft.steps.empty() &&
              draft.email.empty());
  EXPECT_FALSE(draft.screenshot || draft.document || draft.crash);
  // Diagnostics are on unless switched off, so the tests that want a bare report have to clear
  // this flag.
  EXPECT_TRUE(draft.diagnostics);
  EXPECT_NE(BugReport::support().find('@'), std::string_view::npos);
  // Only non-empty values are required here. Tests that compare whole texts insert what version()
  // returns, so a new version number does not break them.
  auto [shortVersion, build] = BugReport::version();
  EXPECT_FALSE(shortVersion.empty());
  EXPECT_FALSE(build.empty());
}

// The random number is written as upper-case hex padded to four digits: 10 becomes 000A and 0
// becomes 0000, so an id has the same length for every draw.
TEST(BugReportIdTest, LocalMinuteThenFourHexDigits) {
  const auto at = textTestLocal(2026, 3, 5, 14, 7);
  struct Case {
    std::uint16_t random;
    const char* id;
  } cases[] = {{10, "2026-03-05-1407-000A"}, {0, "2026-03-05-1407-0000"}, {0xFFFF, "2026-03-05-1407-FFFF"},
               {0xBEEF, "2026-03-05-1407-BEEF"}};
  for (const auto& c : cases) EXPECT_EQ(BugReport::newID(at, c.random), c.id);
  // The random part comes from a real source: ids of one minute do not repeat one value.
  std::set<std::string> drawn;
  for (int i = 0; i < 16; ++i) {
    auto id = BugReport::newID(at);
    // Twenty characters are ten for the date, four for the time, four for the hex digits and two
    // hyphens between these parts.
    EXPECT_EQ(id.size(), 20u);
    EXPECT_TRUE(id.starts_with("2026-03-05-1407-"));
    drawn.insert(id);
  }
  // Single repeats among sixteen draws of a 16-bit value are possible and allowed; only sixteen
  // equal ids fail.
  EXPECT_GT(drawn.size(), 1u);
}

// Points are divided by 72 and shown with at most two decimals and no trailing zeros: 595.28 / 72
// is 8.268, shown as 8.27, while 1728 / 72 is plain 24.
TEST(BugReportFormatTest, Inches) {
  struct Case {
    double points;
    const char* text;
  } cases[] = {{595.28, "8.27"}, {612, "8.5"}, {1728, "24"}, {792, "11"}, {841.89, "11.69"}, {0, "0"}, {36, "0.5"}};
  for (const auto& c : cases) EXPECT_EQ(BugReport::inches(c.points), c.text) << c.points;
}

TEST(BugReportFormatTest, PageSizesCountEachSizeInOrderOfFirstAppearance) {
  std::vector<PageSize> set(12, PageSize{1728, 2592});
  set.push_back({792, 1224});
  EXPECT_EQ(BugReport::pageSizes(set), "24 × 36 in ×12; 11 × 17 in");
  // Equal sizes are counted together even when another size lies between them, and a count of one
  // is not written.
  EXPECT_EQ(BugReport::pageSizes({{792, 1224}, {1728, 2592}, {792, 1224}}), "11 × 17 in ×2; 24 × 36 in");
  EXPECT_EQ(BugReport::pageSizes({{612, 792}}), "8.5 × 11 in");
  EXPECT_EQ(BugReport::pageSizes({}), "");
}

// Units step by 1000, not 1024. Larger units keep one decimal even when it is zero, as in 5.0 GB,
// while 999 stays a plain byte count.
TEST(BugReportFormatTest, SizeTextInDecimalUnits) {
  EXPECT_EQ(BugReport::sizeText(1'200'000), "1.2 MB");
  EXPECT_EQ(BugReport::sizeText(999), "999 bytes");
  EXPECT_EQ(BugReport::sizeText(5'000'000'000), "5.0 GB");
}

TEST(BugReportScrubTest, UserPathsAreLeftOut) {
  // The raw strings below carry the delimiter x because their text contains a closing parenthesis
  // followed by a quote, which would end an undelimited raw string early.
  struct Case {
    std::string text;
    // The home folder matters for paths outside the built-in places: /srv/people/ann is left out
    // only where it is passed here, with or without a trailing slash. The path ends at a comma,
    // semicolon, quote or line break, and what follows is kept.
    std::string home;
    std::string scrubbed;
  } cases[] = {
      {"/Users/me/Plans/A.pdf, more", "", "(path left out), more"},
      {"open /Volumes/Share/x.pdf;next", "", "open (path left out);next"},
      {"~/Plans/A.pdf\nsecond line", "", "(path left out)\nsecond line"},
      {"C:\\Users\\me\\A.pdf\" end", "", "(path left out)\" end"},
      {"/home/ann/Drawings/A-101.pdf", "", "(path left out)"},
      {"/root/x.pdf", "", "(path left out)"},
      {"/media/ann/USB/set", "", "(path left out)"},
      {"/mnt/projects/A.pdf", "", "(path left out)"},
      {"/run/media/ann/USB/A.pdf", "", "(path left out)"},
      {R"x({"file":"/srv/people/ann/Plans/A.pdf","n":1})x", "/srv/people/ann",
       R"x({"file":"(path left out)","n":1})x"},
      {"/srv/people/ann", "/srv/people/ann/", "(path left out)"},
      // System paths stay; a home of "/" would take every path and is not used.
      {"/usr/share/quova/x.json", "", "/usr/share/quova/x.json"},
      {"/opt/drawings/A.pdf", "/", "/opt/drawings/A.pdf"},
      {"no path here: 24 × 36 in", "", "no path here: 24 × 36 in"},
  };
  for (const auto& c : cases) EXPECT_EQ(BugReport::scrubPaths(c.text, c.home), c.scrubbed) << c.text;
}

// The limit covers the kept text alone; the ellipsis and the original length come on top of it.
// Text exactly at the limit comes back unchanged.
TEST(BugReportFormatTest, CutCountsCharactersNotBytes) {
  EXPECT_EQ(BugReport::cut(std::string(1500, 'x'), 1200), std::string(1200, 'x') + "… (1500 characters)");
  EXPECT_EQ(BugReport::cut(std::string(1200, 'x'), 1200), std::string(1200, 'x'));
  std::string wide;
  // Each × takes two bytes in UTF-8, so five make ten bytes. A byte count would wrongly cut this
  // text at a limit of 5, and could split a character at other limits.
  for (int i = 0; i < 5; ++i) wide += "×";
  EXPECT_EQ(BugReport::cut(wide, 5), wide);
  EXPECT_EQ(BugReport::cut(wide, 2), "××… (5 characters)");
}

TEST(BugReportSettingsLinesTest, EachListedKeyOnceWithItsValue) {
  InMemorySettingsStore store;
  store.set("theme", "dark");
  store.set("snap", true);
  store.set("listVisible", false);
  store.set("autosaveMinutes", 5);
  store.set("overlayPanelsBelow", 1280.0);
  store.set("defaultScale", 0.25);
  store.set("toolDefaults", Json{{"pen", {{"width", 2}}}, {"arrow", {{"colour", "#E00000"}}}});
  store.set("snapSources", Json::array({"ends", "mids"}));
  store.set("sheetsPlacement", "/Users/me/Plans/A.pdf, more");
  store.set("volumeDepthUnit", std::string(1500, 'u'));
  store.set("notListed", "anything");
  auto lines = BugReport::settingsLines(&store);
  ASSERT_EQ(lines.size(), BugReport::settingKeys().size());
  // The fixed number makes a change to the key list show up here. The line above holds for every
  // list length, since it compares the lines with the keys themselves.
  ASSERT_EQ(lines.size(), 23u);
  // The colon and space belong to the match, or looking up "snap" could return the line of
  // "snapSources". A key without a line gives "(missing)", which shows up readably in a failed
  // comparison.
  const auto lineOf = [&](const std::string& key) {
    for (const auto& l : lines)
      if (l.starts_with(key + ": ")) return l;
    return std::string("(missing)");
  };
  EXPECT_EQ(lineOf("theme"), "theme: dark");
  // Booleans are written as 1 and 0, not as true and false.
  EXPECT_EQ(lineOf("snap"), "snap: 1");
  EXPECT_EQ(lineOf("listVisible"), "listVisible: 0");
  EXPECT_EQ(lineOf("autosaveMinutes"), "autosaveMinutes: 5");
  EXPECT_EQ(lineOf("overlayPanelsBelow"), "overlayPanelsBelow: 1280");
  EXPECT_EQ(lineOf("defaultScale"), "defaultScale: 0.25");
  // The object was stored with pen first and comes out with arrow first: keys are sorted, so equal
  // settings give equal lines.
  EXPECT_EQ(lineOf("toolDefaults"), R"(toolDefaults: {"arrow":{"colour":"#E00000"},"pen":{"width":2}})");
  EXPECT_EQ(lineOf("snapSources"), R"(snapSources: ["ends","mids"])");
  EXPECT_EQ(lineOf("sheetsPlacement"), "sheetsPlacement: (path left out), more");
  // Setting values pass through the same cut as other text, here with a limit of 1200 characters.
  EXPECT_EQ(lineOf("volumeDepthUnit"), "volumeDepthUnit: " + std::string(1200, 'u') + "… (1500 characters)");
  EXPECT_EQ(lineOf("showSpaces"), "showSpaces: (default)");
  // Only listed keys reach the report, so a setting added to the store stays out until its key is
  // listed.
  EXPECT_EQ(lineOf("notListed"), "(missing)");
  EXPECT_EQ(lines.front(), "theme: dark");
  EXPECT_TRUE(lines.back().starts_with("toolDefaults: "));
  // Without a store every setting reads as its default.
  for (const auto& l : BugReport::settingsLines(nullptr)) EXPECT_TRUE(l.ends_with(": (default)")) << l;
}

TEST(BugReportTailTest, LastLinesOfTheLastFourMebibytes) {
  test::TempFolder folder("bugreport-tail");
  // A 5 MB log whose lines are numbered: the cut falls inside a line, which is dropped.
  std::string log;
  // After the loop n is one past the last number written, so the last line holds n - 1 and the
  // first of the last 300 holds n - 300.
  int n = 0;
  while (log.size() < 5'000'000) log += "{\"save\":" + std::to_string(n++) + ",\"pad\":\"" + std::string(80, 'p') + "\"}\n";
  auto file = folder.write("big.log.jsonl", log);
  auto lines = BugReport::tail(file, 300);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 300u);
  EXPECT_EQ(lines->back(), "{\"save\":" + std::to_string(n - 1) + ",\"pad\":\"" + std::string(80, 'p') + "\"}");
  EXPECT_EQ(lines->front(), "{\"save\":" + std::to_string(n - 300) + ",\"pad\":\"" + std::string(80, 'p') + "\"}");

  // All lines are read when fewer; the first line after the cut is dropped only when the file was cut.
  auto all = BugReport::tail(file, 1'000'000);
  // The log has roughly 48,000 lines of about 104 bytes, far below the limit of 1,000,000, so here
  // only the byte window decides where reading starts.
  ASSERT_TRUE(all);
  const std::string firstKept = all->front();
  EXPECT_TRUE(firstKept.starts_with("{\"save\":")) << firstKept.substr(0, 40);
  // The expected first line is worked out independently: go to where the window begins, find the
  // next newline, and start one character after it.
  const std::size_t cutAt = log.size() - BugReport::kTailBytes;
  const std::size_t lineAfterCut = log.find('\n', cutAt) + 1;
  EXPECT_EQ(firstKept + "\n", log.substr(lineAfterCut, firstKept.size() + 1));

  // Empty lines are dropped, long lines cut, invalid bytes repaired.
  auto small = folder.write("small.log", "one\n\n" + std::string(2500, 'y') + "\nbad \xff byte\n\n");
  auto kept = BugReport::tail(small, 300);
  ASSERT_TRUE(kept);
  // This file is smaller than the window, so its first line is kept. Lines are cut at 2000
  // characters, and the lone 0xFF byte becomes one replacement character.
  EXPECT_EQ(*kept, (std::vector<std::string>{"one", std::string(2000, 'y') + "… (2500 characters)", "bad \uFFFD byte"}));
  auto empty = BugReport::tail(folder.write("empty.log", ""), 300);
  // An empty file gives an empty list, while a missing one gives no list at all, so callers can
  // tell nothing logged from nothing readable.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(BugReport::tail(folder / "missing.log", 300));
  // A pipe in a log's place is not waited on, nor is a folder read.
  ASSERT_EQ(::mkfifo((folder / "pipe.log").c_str(), 0600), 0);
  // Opening a pipe for reading normally blocks until a writer appears. None ever does here, so a
  // tail that simply opened the path would hang the test.
  EXPECT_FALSE(BugReport::tail(folder / "pipe.log", 300));
  EXPECT_FALSE(BugReport::tail(folder.path(), 300));
}

TEST(BugReportTextsTest, ReportTextOfAnEmptyDraft) {
  BugReport::Draft draft;
  draft.diagnostics = false;
  auto [shortVersion, build] = BugReport::version();
  // Empty fields get placeholders instead of blank space, and the whole text is compared, so a
  // change to a heading or blank line has to be made here too.
  EXPECT_EQ(BugReport::reportText(draft, "2026-03-05-1407-000A", {}, "Linux Test OS"),
            "Quova PDF bug report 2026-03-05-1407-000A\n"
            "Type: Bug\n"
            "Title: (none)\n"
            "From: (no email given)\n"
            "App: Quova PDF " + shortVersion + " (" + build + ") · Linux Test OS\n"
            "\n"
            "What happened:\n(not given)\n\n"
            "What I expected:\n(not given)\n\n"
            "Steps:\n(not given)\n\n"
            "Attached: nothing\n");
}

TEST(BugReportTextsTest, ReportTextWithEverything) {
  // The values follow the member order of Draft: kind, title, happened, expected, steps, email.
  // Members left out keep their defaults.
  BugReport::Draft draft{"Something looks wrong", "Hatch", "The hatch\nvanished", "A hatch", "1. Open\n2. Zoom",
                         "ann@example.com"};
  auto text = BugReport::reportText(draft, "id", {"screenshot.png", "diagnostics.txt", "Plans.pdf"}, "Linux");
  EXPECT_NE(text.find("Type: Something looks wrong\nTitle: Hatch\nFrom: ann@example.com\n"), std::string::npos);
  EXPECT_NE(text.find("What happened:\nThe hatch\nvanished\n\nWhat I expected:\nA hatch\n\nSteps:\n1. Open\n2. Zoom\n\n"),
            std::string::npos);
  // The names appear in the order the caller passed them, joined by a comma and a space.
  EXPECT_TRUE(text.ends_with("Attached: screenshot.png, diagnostics.txt, Plans.pdf\n"));
}

TEST(BugReportTextsTest, SubjectUsesTheTitleElseWhatHappened) {
  BugReport::Draft draft;
  draft.kind = "Feature request";
  draft.title = "Layers";
  EXPECT_EQ(BugReport::subject(draft), "Quova PDF feature request: Layers");
  draft.kind = "Bug";
  draft.title = "";
  // The text has 65 characters: 50 a, 5 é and 10 b. The subject keeps 60, hence five b, and counts
  // é as one character though it takes two bytes. No ellipsis marks the cut.
  draft.happened = std::string(50, 'a') + "ééééé" + "bbbbbbbbbb";
  EXPECT_EQ(BugReport::subject(draft), "Quova PDF bug: " + std::string(50, 'a') + "ééééé" + "bbbbb");
  draft.title = "Bad \xff title";
  EXPECT_EQ(BugReport::subject(draft), "Quova PDF bug: Bad \uFFFD title");
}

TEST(BugReportTextsTest, ReportJsonHoldsEveryFieldWithSortedKeys) {
  BugReport::Draft draft{"Question", "Scale", "It asked", "", "", "bob@example.com"};
  const auto created = Clock::from_time_t(1'772'719'620);  // 2026-03-05T14:07:00Z
  auto text = BugReport::reportJSON(draft, "2026-03-05-1407-000A", {"report.txt", "report.json"}, "Linux Test OS",
                                    created);
  auto record = Json::parse(text);
  auto [shortVersion, build] = BugReport::version();
  // Equality covers the whole object, so an extra key fails too; without the last two arguments
  // the record has neither "via" nor "serverId".
  EXPECT_EQ(record, (Json{{"id", "2026-03-05-1407-000A"}, {"kind", "Question"}, {"title", "Scale"},
                          {"happened", "It asked"}, {"expected", ""}, {"steps", ""}, {"email", "bob@example.com"},
                          {"app", "Quova PDF"}, {"version", shortVersion}, {"build", build}, {"platform", "linux"},
                          {"os", "Linux Test OS"}, {"created", "2026-03-05T14:07:00Z"},
                          {"files", {"report.txt", "report.json"}}}));
  // Pretty-printed, keys in order.
  EXPECT_LT(text.find("\"app\""), text.find("\"build\""));
  // Parsing loses the order of keys, so their order is checked by position in the raw text.
  EXPECT_LT(text.find("\"title\""), text.find("\"version\""));
  EXPECT_NE(text.find('\n'), std::string::npos);

  auto sent = Json::parse(BugReport::reportJSON(draft, "id", {}, "Linux", created, "mailto", "R-1"));
  EXPECT_EQ(sent["via"], "mailto");
  EXPECT_EQ(sent["serverId"], "R-1");
}

TEST(BugReportTextsTest, InvalidUtf8IsRepairedNotWrittenAsAnEmptyRecord) {
  BugReport::Draft draft;
  draft.title = "Broken \xC3 title";
  draft.happened = "\xff\xfe";
  auto text = BugReport::reportJSON(draft, "id", {"report.txt"}, "Linux", Clock::now());
  ASSERT_FALSE(text.empty());
  auto record = Json::parse(text);
  // 0xC3 opens a two-byte character, but a space follows. Only the broken byte is replaced and the
  // space survives.
  EXPECT_EQ(record["title"], "Broken \uFFFD title");
  // Neither byte can start a character, so each gets its own replacement rather than one for the
  // pair.
  EXPECT_EQ(record["happened"], "\uFFFD\uFFFD");
  EXPECT_EQ(record["kind"], "Bug");
}

}  // namespace
}  // namespace quova
