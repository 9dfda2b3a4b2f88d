#include "core/support/BugReportFollowUp.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::BugReportFollowUp {

namespace fs = std::filesystem;

namespace {

// A date kept as seconds in a double comes back within a fraction of a microsecond of the one stored
// (a crash report's date has nanoseconds); a crash that long after the kept date is the same crash.
constexpr std::chrono::microseconds kKeptDateSlack{1};

Clock::time_point followUpDate(double seconds) {
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

// The moment after which a crash counts as newer than a kept date; the start of time for none.
Clock::time_point followUpAfter(double seconds) {
  return seconds > 0 ? followUpDate(seconds) + kKeptDateSlack : Clock::time_point{};
}

std::size_t followUpCharCount(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string followUpName(const Json& report) {
  std::string name = "Report";
  if (auto title = report.find("title"); title != report.end() && title->is_string() && !title->get<std::string>().empty())
    name = title->get<std::string>();
  else if (auto kind = report.find("kind"); kind != report.end() && kind->is_string())
    name = kind->get<std::string>();
  if (followUpCharCount(name) >= 49) name = BugReport::prefix(name, 47) + "\u2026";
  return name;
}

}  // namespace

std::optional<BugReport::Crash> crashToOffer(SettingsStore& settings, const OfferRun& run, Clock::time_point now,
                                             const fs::path& folder) {
  if ((run.devRun && !run.crashDirSet) || settings.boolean(BugReport::kNeverAskCrashKey)) return std::nullopt;
  const auto threshold = std::max({followUpAfter(settings.number(BugReport::kCrashOfferedKey)),
                                   followUpAfter(settings.number(BugReport::kLastSentKey)), now - BugReport::kCrashAge});
  auto crash = BugReport::latestCrash(threshold, folder);
  if (crash && !run.devRun)
    settings.set(BugReport::kCrashOfferedKey,
                 std::chrono::duration<double>(crash->date.time_since_epoch()).count());
  return crash;
}

AskWay askWay(bool focusedDocument, bool showsSheet, int attempt) {
  if (!focusedDocument) return AskWay::modal;
  if (!showsSheet) return AskWay::sheet;
  return attempt < kLastAttempt ? AskWay::later : AskWay::modal;
}

CrashAlertText crashAlert(std::string_view date) {
  const std::string display(ProductName::display);
  return {display + " crashed last time. Send the report?",
          display + " kept a crash report (" + std::string(date) +
              "). Sending it to Brenmoor, with a line on what you were doing, helps us fix it. You see everything "
              "before it goes."};
}

std::optional<std::string> previousTitle(std::string_view folderName, std::string_view reportJSON) {
  Json report = Json::parse(reportJSON, nullptr, false);
  if (report.is_discarded() || !report.is_object() || !report.contains("via")) return std::nullopt;
  std::string title = BugReport::prefix(folderName, 10) + " \u00B7 " + followUpName(report);
  if (auto id = report.find("serverId"); id != report.end() && id->is_string())
    title += " \u00B7 " + id->get<std::string>();
  return title;
}

std::vector<PreviousReport> previousReports(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return {};
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    entries.push_back(it->path());
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const fs::path& a, const fs::path& b) { return a.filename().string() > b.filename().string(); });
  std::vector<PreviousReport> out;
  for (const auto& dir : entries) {
    std::ifstream in(dir / "report.json", std::ios::binary);
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    if (auto title = previousTitle(dir.filename().string(), text.str())) out.push_back({std::move(*title), dir});
  }
  return out;
}

}  // namespace quova::BugReportFollowUp
