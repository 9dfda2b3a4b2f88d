#pragma once
// A bug report, written to disk: what the user entered (`Draft`), facts about the reported document
// (`DocumentFacts`), this computer's facts (`Machine`), the diagnostics text, and the report folder
// (`write`), one folder per report under the reports folder holding report.txt, report.json and, as
// chosen, screenshot.png, diagnostics.txt and crash.ips. Also the crash reports this application leaves
// in its crash folder (see platform/crash/CrashWriter.hpp) and the one a new report attaches.
//
// Nothing here sends anything or shows anything. A report never stops on a missing fact: unreadable facts
// become fixed placeholders and the user's paths become "(path left out)"; only the writing of the
// folder can fail as a whole, and then it leaves no folder behind.
//
// Everything is a free function of the namespace. `write` and `diagnostics` may run on any thread: they
// read only what they are handed, the files they name and the environment.
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quova {

class SettingsStore;

namespace BugReportConfig {

// Where reports are uploaded unless QUOVA_REPORT_ENDPOINT names another address.
inline constexpr std::string_view defaultEndpoint = "https://www.brenmoor.com/api/quova/report";
// QUOVA_REPORT_ENDPOINT when it holds an http(s) address with a host, else defaultEndpoint. Read on
// every use.
std::string endpoint();
// Whether upload is switched on: QUOVA_REPORT_ENDPOINT is present, whatever its value (even empty).
bool enabled();
inline constexpr std::uint64_t maxUploadBytes = 26'214'400;
inline constexpr std::uint64_t maxDocumentBytes = 209'715'200;
// Lines of the document's save log that go into the diagnostics.
inline constexpr std::size_t logLines = 300;

}  // namespace BugReportConfig

namespace BugReport {

using Clock = std::chrono::system_clock;

// What the user entered. A text counts as empty when it has no characters at all; nothing here trims.
struct Draft {
  std::string kind = "Bug";
  std::string title;
  std::string happened;
  std::string expected;
  std::string steps;
  std::string email;                                // empty: no reply address given
  std::optional<std::string> screenshot;            // PNG bytes, written as screenshot.png
  bool diagnostics = true;                          // write diagnostics.txt
  std::optional<std::filesystem::path> document;    // the document file to send along
  std::optional<std::filesystem::path> crash;       // a crash report, copied as crash.ips
};

struct PageSize {
  double width = 0;  // points
  double height = 0;
  bool operator==(const PageSize&) const = default;
};

struct DocumentFacts {
  std::string name = "Untitled";                // the file's name, "Untitled" without a file
  std::optional<std::filesystem::path> url;     // the document's file
  std::optional<std::uint64_t> bytes;           // its size on disk, none without a file or unreadable
  std::int64_t pages = 0;
  std::vector<PageSize> sizes;                  // one per page, as the page is shown (rotation applied)
  bool unsaved = false;
};

// A report folder on disk.
struct Written {
  std::string id;
  std::filesystem::path dir;
  std::vector<std::filesystem::path> files;      // of report.txt, report.json, screenshot.png,
                                                 // diagnostics.txt, crash.ips: those that exist
  std::optional<std::filesystem::path> document; // the draft's document, in its own place
  Draft draft;
};

// The report kinds, in the order the sheet offers them.
const std::vector<std::string>& kinds();
// The makers' support address.
std::string_view support();

// The settings of the bug report, in the settings store.
inline constexpr std::string_view kEmailKey = "bugReportEmail";
inline constexpr std::string_view kLastSentKey = "bugReportLastSent";
inline constexpr std::string_view kNeverAskCrashKey = "bugReportNeverAskCrash";
inline constexpr std::string_view kCrashOfferedKey = "bugReportCrashOffered";
// The remembered reply address, empty when unset. A developer run never stores it.
std::string email(const SettingsStore& store);
void setEmail(SettingsStore& store, std::string_view address, bool devMode);
// When the last report was sent; the 1970 epoch when never.
Clock::time_point lastSent(const SettingsStore& store);
bool neverAskAfterCrash(const SettingsStore& store);
void setNeverAskAfterCrash(SettingsStore& store, bool never);

// QUOVA_REPORTS_DIR when present, else "Quova PDF/Reports" in the per-user data folder. Read on every
// use; not created here.
std::filesystem::path reportsDir();
// QUOVA_CRASH_DIR when present, else "Quova PDF/Crash Reports" in the per-user data folder.
std::filesystem::path crashDir();
// The per-user data folder: XDG_DATA_HOME, else ~/.local/share, else the temporary folder.
std::filesystem::path dataHome();

// The program's version and build; "?" for either one the build does not name.
std::pair<std::string, std::string> version();

// The report id: the local time as "yyyy-MM-dd-HHmm", "-" and the random part as four upper-case
// hexadecimal digits ("2026-03-05-1407-000A"). Without a random part, one is drawn from the system's
// random source.
std::string newID(Clock::time_point at, std::uint16_t random);
std::string newID(Clock::time_point at = Clock::now());

// This computer's facts for the diagnostics, gathered before the report is written (see MachineFacts).
struct Display {
  int width = 0;  // logical pixels
  int height = 0;
  int scale = 1;
};
struct Machine {
  std::string os;                        // "Linux " with the system's name and kernel release
  std::string hardware;                  // model · processor · memory · architecture
  std::vector<Display> displays;
  std::vector<std::string> languages;    // the user's languages, preferred first
  std::string locale;                    // the locale's identifier
  std::optional<std::uint64_t> freeDisk; // bytes free for the user on the home folder's volume
};

// What the diagnostics read besides the document and the crash report, gathered on the thread that owns
// the settings before the report is written elsewhere.
struct Sources {
  Machine machine;
  std::vector<std::string> appLog;    // this run's error lines (AppLog::lines)
  std::vector<std::string> settings;  // settingsLines; empty lists every setting as "(default)"
  std::string home;                   // the user's home folder, left out like the other roots
  Clock::time_point now = Clock::now();
  // Draws the random part of a report id; none draws from the system's random source.
  std::function<std::uint16_t()> random;
};

// Texts.
// The time in ISO 8601, UTC, to the second: "2026-03-05T13:07:00Z".
std::string isoTime(Clock::time_point at);
// The first `count` characters (code points) of UTF-8 text.
std::string prefix(std::string_view text, std::size_t count);
// Text longer than `count` characters as its first `count`, then "… (N characters)".
std::string cut(std::string_view text, std::size_t count);
// Every path under a user's folders replaced by "(path left out)": a run that starts with /Users/,
// /Volumes/, ~/, a drive letter with ":\", /home/, /root/, /media/, /mnt/, /run/media/ or `home`, up to
// the next double quote, line break, comma or semicolon.
std::string scrubPaths(std::string_view text, std::string_view home = {});
// A length in points as inches: "24", "8.5", "8.27".
std::string inches(double points);
// "24 × 36 in ×12; 11 × 17 in": each size once, in order of first appearance, with its count.
std::string pageSizes(const std::vector<PageSize>& sizes);
// A byte count as the desktop writes it: "1.2 MB" (decimal units).
std::string sizeText(std::uint64_t bytes);

// The settings listed in the diagnostics, in order.
const std::vector<std::string>& settingKeys();
// "key: value" for each of settingKeys: "(default)" when unset, Booleans as 0 and 1, objects and arrays
// as compact JSON with sorted keys; values scrubbed of paths and cut at 1200 characters.
std::vector<std::string> settingsLines(const SettingsStore* settings, std::string_view home = {});

// The last `lines` non-empty lines of a text file, read from its last 4 MiB (a line cut by that is
// dropped), each longer than `maxLine` characters cut. None only when the file cannot be opened or is
// no regular file.
std::optional<std::vector<std::string>> tail(const std::filesystem::path& file, std::size_t lines,
                                             std::size_t maxLine = 2000);
inline constexpr std::uint64_t kTailBytes = 4'194'304;

// The document the report is about, as the window knows it.
struct OpenDocument {
  std::optional<std::filesystem::path> file;
  std::int64_t pageCount = 0;
  bool dirty = false;
};
// Reads a PDF's page count and page sizes as shown (rotation applied); none when it does not open.
using PageReader =
    std::function<std::optional<std::pair<std::int64_t, std::vector<PageSize>>>(const std::filesystem::path&)>;
// None without a document, or for one with no file and no pages.
std::optional<DocumentFacts> documentFacts(const std::optional<OpenDocument>& doc, const PageReader& read);
// The size of a file in bytes; none without a path or when it cannot be read.
std::optional<std::uint64_t> fileSize(const std::optional<std::filesystem::path>& file);

// The diagnostics text, ending with a line feed.
std::string diagnostics(std::string_view id, const std::optional<DocumentFacts>& doc,
                        const std::optional<std::filesystem::path>& crash, const Sources& sources);

// report.txt: the draft, the files attached (besides report.txt and report.json) and the system line.
std::string reportText(const Draft& draft, std::string_view id, const std::vector<std::string>& files,
                       std::string_view os);
// report.json: one object, pretty-printed with sorted keys; texts that are not UTF-8 are repaired.
std::string reportJSON(const Draft& draft, std::string_view id, const std::vector<std::string>& files,
                       std::string_view os, Clock::time_point created,
                       const std::optional<std::string>& via = std::nullopt,
                       const std::optional<std::string>& serverID = std::nullopt);
// The mail subject: "Quova PDF feature request: Layers", or the first 60 characters of what happened
// when there is no title.
std::string subject(const Draft& draft);

// Writes the report folder `<folder>/<id>`, made exclusively: an id whose folder exists already draws a
// new random part, so an earlier report is never written into. The crash report is copied first, and
// the texts name only the files that exist. On failure the partial folder is removed and the answer is
// a sentence saying what failed.
std::expected<Written, std::string> write(const Draft& draft, const std::optional<DocumentFacts>& doc,
                                          const Sources& sources,
                                          const std::filesystem::path& folder = reportsDir());

// Crash reports: regular files directly in `folder` whose name begins with "Quova" and ends in ".ips" or
// ".crash".
struct Crash {
  std::filesystem::path url;
  Clock::time_point date;  // the file's modification time
};
// The newest crash report dated strictly after `newerThan`; among equal dates the first listed.
std::optional<Crash> latestCrash(Clock::time_point newerThan, const std::filesystem::path& folder = crashDir());
// The crash report a new report attaches: the newest from the last 14 days that is newer than the last
// sent report.
std::optional<std::filesystem::path> crashToInclude(Clock::time_point now, Clock::time_point lastSent,
                                                    const std::filesystem::path& folder = crashDir());
inline constexpr std::chrono::seconds kCrashAge{1'209'600};

}  // namespace BugReport
}  // namespace quova
