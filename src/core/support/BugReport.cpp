/*
 * Turns a user's draft and facts gathered beforehand into a report folder, and picks the crash
 * report to go with it. write draws an id, makes the folder and copies the crash report, then
 * fills the folder from reportText, reportJSON and diagnostics. diagnostics in turn draws on tail
 * for logs, scrubPaths for privacy and small formatters for sizes and times. Settings lines and
 * application log lines must already be in Sources by then, since diagnostics takes no settings
 * store. Places and the upload address are looked up in the environment at each call, so no
 * configuration is cached here.
 */
#include "core/support/BugReport.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <system_error>

#include "core/document/DiskFile.hpp"
#include "core/document/SaveLog.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/foundation/Utf8.hpp"
#include "core/shell/ProductName.hpp"
#include "core/help/Help.hpp"

#ifndef QUOVA_VERSION
#define QUOVA_VERSION ""
#endif
#ifndef QUOVA_BUILD
#define QUOVA_BUILD ""
#endif

namespace fs = std::filesystem;

namespace quova {

namespace {

// Keeps an absent variable (no value) apart from one set to an empty text, a difference that
// enabled relies on. The text is copied because getenv's pointer can go stale when the environment
// changes.
std::optional<std::string> bugReportEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

bool bugReportLoopback(std::string_view host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  return host.rfind("127.", 0) == 0 && host.find_first_not_of("0123456789.") == std::string_view::npos;
}

std::string bugReportJoin(const std::vector<std::string>& parts, std::string_view between) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += between;
    out += parts[i];
  }
  return out;
}

// Counts code points by skipping UTF-8 continuation bytes, whose top two bits are 10: "aé" is
// three bytes and counts as 2. prefix uses the same test, so cut can compare its count with the
// limit it passes on.
std::size_t bugReportCharCount(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Uses the computer's local time zone, unlike isoTime. A format whose result does not fit the
// buffer gives an empty string, since strftime then returns 0.
std::string bugReportLocalStamp(BugReport::Clock::time_point at, const char* format) {
  std::time_t t = BugReport::Clock::to_time_t(at);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buffer[64];
  std::size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, n);
}

// A failed or short getrandom leaves value unreliable, so the second source is used unless both
// bytes arrived.
std::uint16_t bugReportRandom() {
  std::uint16_t value = 0;
  if (::getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
  std::random_device device;
  return static_cast<std::uint16_t>(device() & 0xFFFF);
}

// The modification time of a regular file; none for anything else.
std::optional<BugReport::Clock::time_point> bugReportModified(const fs::path& file) {
  // stat follows symbolic links, so a link to a regular file answers with the time of its target.
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return BugReport::Clock::time_point(std::chrono::duration_cast<BugReport::Clock::duration>(
      std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

// A settings value as the diagnostics list it.
std::string bugReportValueText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  if (value.is_number_integer()) return value.dump();
  // Whole numbers lose their fraction: 5.0 is listed as "5", 2.5 stays "2.5". The bound of 1e15
  // keeps the cast within the range of long long, and the isfinite test keeps infinity and NaN
  // away from it.
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
      return std::to_string(static_cast<long long>(d));
    return value.dump();
  }
  // Objects and arrays land here. The replace handler matters because dump otherwise throws on a
  // string that is not valid UTF-8, and one odd setting would stop the report.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Two screens read as "2: 1920 × 1080 pt @1x; 1280 × 800 pt @2x"; with no displays only "0: " is
// left.
std::string bugReportDisplays(const std::vector<BugReport::Display>& displays) {
  std::vector<std::string> each;
  for (const auto& d : displays)
    each.push_back(std::to_string(d.width) + " × " + std::to_string(d.height) + " pt @" + std::to_string(d.scale) + "x");
  return std::to_string(displays.size()) + ": " + bugReportJoin(each, "; ");
}

// Names at most three languages. The min keeps the end iterator inside the vector when the user
// has fewer.
std::string bugReportLanguage(const BugReport::Machine& machine) {
  std::vector<std::string> first(machine.languages.begin(),
                                 machine.languages.begin() + std::min<std::size_t>(3, machine.languages.size()));
  return bugReportJoin(first, ", ") + " (region " + machine.locale + ")";
}

std::error_code bugReportErrno() { return std::error_code(errno, std::generic_category()); }

}  // namespace

namespace BugReportConfig {

// An empty, unparsable or disallowed value falls back to the default address instead of failing.
// An accepted value is returned exactly as it was given; the lower-cased scheme serves the
// comparison only.
std::string endpoint() {
  auto value = bugReportEnv("QUOVA_REPORT_ENDPOINT");
  if (!value || value->empty()) return std::string(defaultEndpoint);
  GUri* uri = g_uri_parse(value->c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return std::string(defaultEndpoint);
  // The getters return pointers that belong to uri, so both texts are copied before it is
  // released.
  std::string scheme = g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "";
  std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  g_uri_unref(uri);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The report carries the drawing and the reply address: plain http only to this computer.
  bool ok = !host.empty() && (scheme == "https" || (scheme == "http" && bugReportLoopback(host)));
  return ok ? *value : std::string(defaultEndpoint);
}

bool enabled() { return bugReportEnv("QUOVA_REPORT_ENDPOINT").has_value(); }

}  // namespace BugReportConfig

namespace BugReport {

const std::vector<std::string>& kinds() {
  static const std::vector<std::string> list{"Bug", "Something looks wrong", "Feature request", "Question"};
  return list;
}

std::string_view support() { return Help::supportAddress; }

std::string email(const SettingsStore& store) { return store.string(kEmailKey).value_or(""); }

void setEmail(SettingsStore& store, std::string_view address, bool devMode) {
  if (devMode) return;
  store.set(kEmailKey, std::string(address));
}

// The store holds seconds since 1970 as a floating-point number, and an unset value is expected to
// read as 0.
Clock::time_point lastSent(const SettingsStore& store) {
  double seconds = store.number(kLastSentKey);
  // Converting NaN or infinity to the clock's integer ticks would be undefined, so such a value
  // counts as never sent.
  if (!std::isfinite(seconds)) seconds = 0;
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

bool neverAskAfterCrash(const SettingsStore& store) { return store.boolean(kNeverAskCrashKey); }
void setNeverAskAfterCrash(SettingsStore& store, bool never) { store.set(kNeverAskCrashKey, never); }

// An empty variable counts as unset here. The error_code overload keeps a missing temporary folder
// from throwing, which leaves /tmp as the last resort.
fs::path dataHome() {
  if (auto xdg = bugReportEnv("XDG_DATA_HOME"); xdg && !xdg->empty()) return *xdg;
  if (auto home = bugReportEnv("HOME"); home && !home->empty()) return fs::path(*home) / ".local" / "share";
  std::error_code ec;
  auto temp = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : temp;
}

fs::path reportsDir() {
  if (auto dir = bugReportEnv("QUOVA_REPORTS_DIR")) return *dir;
  return dataHome() / ProductName::display / "Reports";
}

fs::path crashDir() {
  if (auto dir = bugReportEnv("QUOVA_CRASH_DIR")) return *dir;
  return dataHome() / ProductName::display / "Crash Reports";
}

std::pair<std::string, std::string> version() {
  std::string shortVersion = QUOVA_VERSION, build = QUOVA_BUILD;
  return {shortVersion.empty() ? "?" : shortVersion, build.empty() ? "?" : build};
}

// Sixteen bits never need more than four hexadecimal digits, so the dash, the digits and the
// terminator take six of the eight bytes. The stamp stops at the minute, so two reports made in
// the same minute differ only by this suffix.
std::string newID(Clock::time_point at, std::uint16_t random) {
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "-%04X", static_cast<unsigned>(random));
  return bugReportLocalStamp(at, "%Y-%m-%d-%H%M") + suffix;
}

std::string newID(Clock::time_point at) { return newID(at, bugReportRandom()); }

std::string isoTime(Clock::time_point at) {
  // Rounds down before converting, so times before 1970 behave like later ones: half a second
  // before the epoch gives 1969-12-31T23:59:59Z, not the epoch itself.
  std::time_t t = Clock::to_time_t(std::chrono::floor<std::chrono::seconds>(at));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return std::string(buffer, n);
}

// Stops at the lead byte of the first character too many, so a multi-byte character is never
// split. For "aéb" and a count of 2, the loop reaches "b" at byte 3 with two characters seen and
// returns the three bytes of "aé".
std::string prefix(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == count) return std::string(text.substr(0, i));
      ++seen;
    }
  }
  return std::string(text);
}

// The number in the suffix is the length before cutting, and the suffix comes on top of the limit:
// "abcdef" cut at 4 becomes "abcd… (6 characters)".
std::string cut(std::string_view text, std::size_t count) {
  std::size_t n = bugReportCharCount(text);
  if (n <= count) return std::string(text);
  return prefix(text, count) + "… (" + std::to_string(n) + " characters)";
}

std::string scrubPaths(std::string_view text, std::string_view home) {
  static constexpr std::string_view roots[] = {"/Users/", "/Volumes/", "~/",  "/home/",
                                               "/root/",  "/media/",   "/mnt/", "/run/media/"};
  // A home folder of "/" would take every path; it is left to the roots above.
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  if (home.size() <= 1) home = {};
  // These characters end a path and are themselves kept, so quoted JSON strings and
  // comma-separated lists keep their structure after scrubbing.
  const auto stops = [](char c) { return c == '"' || c == '\n' || c == ',' || c == ';'; };
  const auto startsRun = [&](std::string_view rest) {
    for (auto root : roots)
      if (rest.starts_with(root)) return true;
    if (rest.size() >= 3 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':' && rest[2] == '\\')
      return true;
    // The empty test is needed because every text starts with an empty one. The match is a plain
    // prefix: with a home of /srv/u, a path under /srv/u2 is replaced as well.
    return !home.empty() && rest.starts_with(home);
  };
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (startsRun(text.substr(i))) {
      out += "(path left out)";
      while (i < text.size() && !stops(text[i])) ++i;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// There are 72 points to the inch, and the result is rounded to hundredths: 612 gives "8.5" and
// 595.276 gives "8.27".
std::string inches(double points) {
  double value = std::round(points / 72.0 * 100.0) / 100.0;
  // The small tolerance absorbs floating-point noise. Whole values leave here, so the zero
  // stripping below sees only fractions such as "8.50" and stops at a nonzero decimal.
  if (std::fabs(value - std::round(value)) < 1e-9) return std::to_string(static_cast<long long>(std::round(value)));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  return text;
}

// Sizes are grouped by their rounded text, so pages 612 and 612.1 points wide, with equal heights,
// count as one size. The map sorts its keys, which is why order separately remembers when each was
// first seen.
std::string pageSizes(const std::vector<PageSize>& sizes) {
  std::vector<std::string> order;
  std::map<std::string, std::size_t> counts;
  for (const auto& s : sizes) {
    std::string key = inches(s.width) + " × " + inches(s.height) + " in";
    if (counts[key]++ == 0) order.push_back(key);
  }
  std::vector<std::string> entries;
  for (const auto& key : order)
    entries.push_back(counts[key] > 1 ? key + " ×" + std::to_string(counts[key]) : key);
  return bugReportJoin(entries, "; ");
}

std::string sizeText(std::uint64_t bytes) {
  // g_format_size hands over memory the caller must free, so the text is copied before g_free.
  char* text = g_format_size(bytes);
  std::string out = text;
  g_free(text);
  // GLib joins number and unit with a no-break space; the text file reads as plain text.
  for (std::size_t at; (at = out.find("\u00A0")) != std::string::npos;) out.replace(at, 2, " ");
  return out;
}

// Listing a key here is what puts its value into the diagnostics, and the lines come out in this
// order. A setting not listed here is not reported by settingsLines.
const std::vector<std::string>& settingKeys() {
  static const std::vector<std::string> keys{
      "theme",        "autosaveMinutes",   "reopenDocuments",    "showWelcomeAtLaunch", "openInTabs",
      "sheetsPlacement", "overlayPanels",  "overlayPanelsBelow", "sidebarVisible",      "inspectorVisible",
      "listVisible",  "listGroupHeaders",  "toolPaletteVisible", "snap",                "snapSources",
      "defaultScale", "volumeDepthUnit",   "invertDrawing",      "splitView",           "formsHighlightFields",
      "showLinks",    "showSpaces",        "toolDefaults"};
  return keys;
}

std::vector<std::string> settingsLines(const SettingsStore* settings, std::string_view home) {
  std::vector<std::string> lines;
  for (const auto& key : settingKeys()) {
    // Without a store every key reads as default; diagnostics relies on this when it was handed no
    // settings lines.
    auto value = settings ? settings->object(key) : std::nullopt;
    if (!value) {
      lines.push_back(key + ": (default)");
      continue;
    }
    std::string text = utf8::lossy(bugReportValueText(*value));
    // Paths are removed before the text is cut. The other way round, the cut could split the start
    // of a path so that it is no longer recognised, and the stated length would count text that is
    // not shown.
    lines.push_back(key + ": " + cut(scrubPaths(text, home), 1200));
  }
  return lines;
}

// Works in stages whose order matters: read the end of the file, repair its UTF-8, split it, drop
// a fragment at the front, keep the last count lines, and only then shorten each one.
std::optional<std::vector<std::string>> tail(const fs::path& file, std::size_t count, std::size_t maxLine) {
  // Only a regular file is read: a pipe or a device in its place would hold the report up for ever.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st{};
  // Checks the opened descriptor rather than the path, so the file tested is the file read even if
  // the path is replaced meanwhile. O_NONBLOCK lets the open of a pipe return without a writer, so
  // this check is reached.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  off_t end = ::lseek(fd, 0, SEEK_END);
  // If the size cannot be found it counts as 0, and reading starts at the beginning.
  std::uint64_t length = end < 0 ? 0 : static_cast<std::uint64_t>(end);
  ::lseek(fd, length >= kTailBytes ? static_cast<off_t>(length - kTailBytes) : 0, SEEK_SET);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read error ends the loop just as the end of the file does; what was read so far is still
    // used.
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::string text = utf8::lossy(bytes);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // After a final line feed start equals the text's size, and that last round adds nothing. Empty
  // lines are skipped: "a\n\nb\n" gives "a" and "b".
  while (start <= text.size()) {
    std::size_t lf = text.find('\n', start);
    std::size_t stop = lf == std::string::npos ? text.size() : lf;
    if (stop > start) lines.push_back(text.substr(start, stop - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  // A longer file was entered in the middle, so its first line may be a fragment. At exactly
  // kTailBytes reading began at offset 0 and the first line is whole.
  if (length > kTailBytes && !lines.empty()) lines.erase(lines.begin());
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
  for (auto& line : lines) line = cut(line, maxLine);
  return lines;
}

std::optional<std::uint64_t> fileSize(const std::optional<fs::path>& file) {
  if (!file) return std::nullopt;
  std::error_code ec;
  auto size = fs::file_size(*file, ec);
  if (ec) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

// A document with pages but no file still gives facts: it stays "Untitled", without a size or page
// sizes.
std::optional<DocumentFacts> documentFacts(const std::optional<OpenDocument>& doc, const PageReader& read) {
  if (!doc) return std::nullopt;
  if (!doc->file && doc->pageCount < 1) return std::nullopt;
  DocumentFacts facts;
  facts.pages = doc->pageCount;
  if (doc->file && read) {
    // The reader's count replaces the window's. When the file does not open, the window's count
    // stands and sizes stays empty, which diagnostics prints as "unknown".
    if (auto pdf = read(*doc->file)) {
      facts.pages = pdf->first;
      facts.sizes = std::move(pdf->second);
    }
  }
  if (doc->file) facts.name = doc->file->filename().string();
  facts.url = doc->file;
  facts.bytes = fileSize(doc->file);
  facts.unsaved = doc->dirty;
  return facts;
}

// Collects one entry per line, with empty entries between sections, and joins them at the end. The
// closing utf8::lossy pass also covers file names, which on Linux may hold any bytes.
std::string diagnostics(std::string_view id, const std::optional<DocumentFacts>& doc,
                        const std::optional<fs::path>& crash, const Sources& sources) {
  const std::string display(ProductName::display);
  const auto [shortVersion, build] = version();
  std::vector<std::string> l;
  l.push_back(display + " diagnostics");
  l.push_back("Report: " + std::string(id));
  l.push_back("Generated: " + isoTime(sources.now));
  l.push_back("");
  l.push_back("== App ==");
  l.push_back("Name: " + display);
  l.push_back("Version: " + shortVersion + " (" + build + ")");
  l.push_back("Platform: linux");
  l.push_back("");
  l.push_back("== System ==");
  l.push_back("OS: " + sources.machine.os);
  l.push_back("Hardware: " + sources.machine.hardware);
  l.push_back("Displays: " + bugReportDisplays(sources.machine.displays));
  l.push_back("Language: " + bugReportLanguage(sources.machine));
  l.push_back("Free disk: " + (sources.machine.freeDisk ? sizeText(*sources.machine.freeDisk) : std::string("unknown")));
  l.push_back("");
  l.push_back("== Document ==");
  if (!doc) {
    l.push_back("No document open");
  } else {
    l.push_back("File: " + doc->name);
    l.push_back("Size: " + (doc->bytes ? sizeText(*doc->bytes) + " (" + std::to_string(*doc->bytes) + " bytes)"
                                       : std::string("not saved yet")));
    l.push_back("Pages: " + std::to_string(doc->pages));
    l.push_back("Page sizes: " + (doc->sizes.empty() ? std::string("unknown") : pageSizes(doc->sizes)));
    l.push_back(std::string("Unsaved changes: ") + (doc->unsaved ? "yes" : "no"));
  }
  l.push_back("");
  l.push_back("== Settings ==");
  // The conditional produces a temporary vector that lives as long as the loop, so
  // sources.settings keeps its lines even though the loop moves.
  for (auto& line : sources.settings.empty() ? settingsLines(nullptr) : sources.settings) l.push_back(std::move(line));
  l.push_back("");
  if (doc && doc->url) {
    auto logFile = SaveLog::path(*doc->url);
    // A log that cannot be opened counts as none yet, while an empty one gives a heading with
    // "last 0 lines".
    if (auto lines = tail(logFile, BugReportConfig::logLines, 2000)) {
      l.push_back("== Document log (.quova/" + logFile.filename().string() + ", last " +
                  std::to_string(lines->size()) + " lines) ==");
      for (const auto& line : *lines) l.push_back(scrubPaths(line, sources.home));
    } else {
      l.push_back("== Document log ==");
      l.push_back("none yet (the document hasn't been saved by " + display + ")");
    }
    l.push_back("");
  }
  l.push_back("== App log (this run's errors and faults) ==");
  if (sources.appLog.empty()) l.push_back("none");
  // Our own lines and GLib's name the files they failed on: they are left out like the settings' paths.
  for (const auto& line : sources.appLog) l.push_back(scrubPaths(utf8::lossy(line), sources.home));
  l.push_back("");
  if (!crash) {
    l.push_back("== Crash report ==");
    l.push_back("none newer than the last report");
  } else {
    // The file can vanish between being chosen and being read; the date then shows as "?" and the
    // section as "unreadable", and the report goes on.
    auto date = bugReportModified(*crash);
    l.push_back("== Crash report (" + crash->filename().string() + ", " + (date ? isoTime(*date) : std::string("?")) +
                ") ==");
    if (auto lines = tail(*crash, 400, 4000)) {
      for (auto& line : *lines) l.push_back(std::move(line));
    } else {
      l.push_back("unreadable");
    }
  }
  l.push_back("");
  return utf8::lossy(bugReportJoin(l, "\n")) + "\n";
}

std::string reportText(const Draft& draft, std::string_view id, const std::vector<std::string>& files,
                       std::string_view os) {
  const std::string display(ProductName::display);
  const auto [shortVersion, build] = version();
  const auto orNot = [](const std::string& text) { return text.empty() ? std::string("(not given)") : text; };
  std::vector<std::string> l;
  l.push_back(display + " bug report " + std::string(id));
  l.push_back("Type: " + draft.kind);
  l.push_back("Title: " + (draft.title.empty() ? std::string("(none)") : draft.title));
  l.push_back("From: " + (draft.email.empty() ? std::string("(no email given)") : draft.email));
  l.push_back("App: " + display + " " + shortVersion + " (" + build + ") · " + std::string(os));
  l.push_back("");
  l.push_back("What happened:");
  l.push_back(orNot(draft.happened));
  l.push_back("");
  l.push_back("What I expected:");
  l.push_back(orNot(draft.expected));
  l.push_back("");
  l.push_back("Steps:");
  l.push_back(orNot(draft.steps));
  l.push_back("");
  // files is expected without report.txt and report.json, as write passes it; otherwise a report
  // with nothing added would not read "nothing".
  l.push_back("Attached: " + (files.empty() ? std::string("nothing") : bugReportJoin(files, ", ")));
  return utf8::lossy(bugReportJoin(l, "\n")) + "\n";
}

// Each text is repaired before it goes in, and dump replaces any bad bytes left instead of
// throwing.
std::string reportJSON(const Draft& draft, std::string_view id, const std::vector<std::string>& files,
                       std::string_view os, Clock::time_point created, const std::optional<std::string>& via,
                       const std::optional<std::string>& serverID) {
  const auto [shortVersion, build] = version();
  const auto text = [](std::string_view s) { return utf8::lossy(s); };
  Json record = Json::object();
  record["id"] = text(id);
  record["kind"] = text(draft.kind);
  record["title"] = text(draft.title);
  record["happened"] = text(draft.happened);
  record["expected"] = text(draft.expected);
  record["steps"] = text(draft.steps);
  record["email"] = text(draft.email);
  record["app"] = std::string(ProductName::display);
  record["version"] = text(shortVersion);
  record["build"] = text(build);
  record["platform"] = "linux";
  record["os"] = text(os);
  record["created"] = isoTime(created);
  Json names = Json::array();
  for (const auto& f : files) names.push_back(text(f));
  record["files"] = std::move(names);
  // Without a value the key is left out altogether rather than written as null; write passes
  // neither via nor serverID.
  if (via) record["via"] = text(*via);
  if (serverID) record["serverId"] = text(*serverID);
  return record.dump(2, ' ', false, Json::error_handler_t::replace);
}

// The kind is repaired first because g_utf8_strdown works on valid UTF-8. Its result belongs to
// the caller, hence the copy before g_free.
std::string subject(const Draft& draft) {
  gchar* lowered = g_utf8_strdown(utf8::lossy(draft.kind).c_str(), -1);
  std::string kind = lowered;
  g_free(lowered);
  return std::string(ProductName::display) + " " + kind + ": " +
         (draft.title.empty() ? prefix(utf8::lossy(draft.happened), 60) : utf8::lossy(draft.title));
}

// Once the folder exists, each failing return leaves through the partial guard, so callers see
// either a complete folder or an error sentence.
std::expected<Written, std::string> write(const Draft& draft, const std::optional<DocumentFacts>& doc,
                                          const Sources& sources, const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return std::unexpected("The reports folder could not be made: " + ec.message() + ".");
  // The folder is made exclusively: an id taken already draws another random part.
  std::string id;
  fs::path dir;
  // Only a name already taken is tried again, 65 tries in all; any other error ends at once.
  // sources.now stays the same throughout, so just the random part of the id changes between
  // tries.
  for (int attempt = 0;; ++attempt) {
    id = sources.random ? newID(sources.now, sources.random()) : newID(sources.now);
    dir = folder / id;
    if (::mkdir(dir.c_str(), 0777) == 0) break;
    if (errno != EEXIST || attempt >= 64)
      return std::unexpected("The report's folder could not be made: " + bugReportErrno().message() + ".");
  }
  // Removes the folder on every way out, an exception included, until keep is set. The error_code
  // overload keeps a failing removal from throwing out of the destructor.
  struct RemoveUnlessKept {
    fs::path dir;
    bool keep = false;
    ~RemoveUnlessKept() {
      if (keep) return;
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } partial{dir};
  const auto failed = [](std::string_view what, const std::error_code& e) {
    return std::unexpected("The report's " + std::string(what) + " could not be written: " + e.message() + ".");
  };

  bool crashCopied = false;
  // A crash report that cannot be copied does not fail the report. It is tried before the texts
  // are written because crashCopied decides whether they name crash.ips.
  if (draft.crash) crashCopied = DiskFile::copyNew(*draft.crash, dir / "crash.ips").has_value();

  std::vector<std::string> names{"report.txt", "report.json"};
  if (draft.screenshot) names.push_back("screenshot.png");
  if (draft.diagnostics) names.push_back("diagnostics.txt");
  if (crashCopied) names.push_back("crash.ips");
  // The document is listed by name but not copied into the folder; Written points to it where it
  // lies.
  if (draft.document) names.push_back(draft.document->filename().string());
  // Skips the two report files, which must therefore stay first in names. report.txt gets this
  // shorter list, report.json the full one.
  const std::vector<std::string> attached(names.begin() + 2, names.end());

  if (auto r = DiskFile::writeAtomically(dir / "report.txt", reportText(draft, id, attached, sources.machine.os)); !r)
    return failed("report.txt", r.error());
  // The created time is the moment of writing, whereas the id carries sources.now, so the two can
  // differ slightly.
  if (auto r = DiskFile::writeNew(dir / "report.json",
                                  reportJSON(draft, id, names, sources.machine.os, Clock::now()));
      !r)
    return failed("report.json", r.error());
  if (draft.screenshot)
    if (auto r = DiskFile::writeNew(dir / "screenshot.png", *draft.screenshot); !r) return failed("screenshot", r.error());
  if (draft.diagnostics)
    if (auto r = DiskFile::writeAtomically(dir / "diagnostics.txt", diagnostics(id, doc, draft.crash, sources)); !r)
      return failed("diagnostics", r.error());

  Written written{id, dir, {}, draft.document, draft};
  for (const char* name : {"report.txt", "report.json", "screenshot.png", "diagnostics.txt", "crash.ips"})
    if (fs::exists(dir / name, ec)) written.files.push_back(dir / name);
  // Set only after the last file is written; a return placed before this line deletes the folder.
  partial.keep = true;
  return written;
}

// A folder that is missing or cannot be read gives no crash rather than an error, and a failure
// partway through the listing still returns the newest one found so far.
std::optional<Crash> latestCrash(Clock::time_point newerThan, const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::optional<Crash> best;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const auto& path = it->path();
    std::string name = path.filename().string();
    std::string extension = path.extension().string();
    if (!name.starts_with("Quova") || (extension != ".ips" && extension != ".crash")) continue;
    auto date = bugReportModified(path);
    // Files without a readable date are passed over, as they could not be compared with the
    // threshold.
    if (!date || *date <= newerThan) continue;
    if (!best || *date > best->date) best = Crash{path, *date};
  }
  return best;
}

std::optional<fs::path> crashToInclude(Clock::time_point now, Clock::time_point sent, const fs::path& folder) {
  // The later of the two limits wins. With a report sent 3 days ago only crashes from the last 3
  // days qualify; with one sent 30 days ago, or never (the epoch), the 14 days of kCrashAge apply.
  auto threshold = std::max(now - kCrashAge, sent);
  if (auto crash = latestCrash(threshold, folder)) return crash->url;
  return std::nullopt;
}

}  // namespace BugReport
}  // namespace quova
