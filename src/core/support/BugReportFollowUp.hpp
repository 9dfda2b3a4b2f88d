#pragma once
// Around the Report a Bug sheet: the offer, once at launch, to report the newest crash report of this
// application that was neither offered nor reported before, with its alert's texts and how it waits
// for another sheet to go; and the list of the reports already sent that Help ▸ Previous Bug Reports
// shows, newest first.
//
// Any thread, except crashToOffer, which writes the settings: call it on the thread that owns them.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/BugReport.hpp"

namespace quova {

class SettingsStore;

namespace BugReportFollowUp {

using Clock = BugReport::Clock;

// What decides whether a launch offers a crash report.
struct OfferRun {
  bool devRun = false;       // a developer flag, or any argument beginning with "--"
  bool crashDirSet = false;  // QUOVA_CRASH_DIR is defined: a developer run sees the offer too
};
// The crash report this launch offers: none in a developer run without QUOVA_CRASH_DIR, none after
// "Never Ask", else the newest in `folder` dated after the last one offered, the last report sent and
// 14 days ago. Unless the run is a developer run, its date is kept at once under "bugReportCrashOffered",
// so that each crash report is offered once whatever the answer.
std::optional<BugReport::Crash> crashToOffer(SettingsStore& settings, const OfferRun& run, Clock::time_point now,
                                             const std::filesystem::path& folder = BugReport::crashDir());

// How the offer is shown on one try: later (the focused window shows a sheet, and tries are left), as
// a sheet on the focused document window, or as a window of its own, modal for the application (no
// document window is focused, or it kept its sheet through every try).
enum class AskWay { later, sheet, modal };
AskWay askWay(bool focusedDocument, bool showsSheet, int attempt);
// The first try comes 2 s after the launch, the next ones 1 s apart; the last is try 20.
inline constexpr std::chrono::milliseconds kFirstAsk{2000};
inline constexpr std::chrono::milliseconds kAskAgain{1000};
inline constexpr int kLastAttempt = 20;

// The alert's title and text for a crash report of that date (as text).
struct CrashAlertText {
  std::string title;
  std::string text;
};
CrashAlertText crashAlert(std::string_view date);
// Its buttons, in order; "Not Now" answers Escape.
inline constexpr std::string_view kSendButton = "Send\u2026";
inline constexpr std::string_view kNotNowButton = "Not Now";
inline constexpr std::string_view kNeverAskButton = "Never Ask";

// One report already sent: the line the menu shows and its folder.
struct PreviousReport {
  std::string title;
  std::filesystem::path dir;
};
// The reports in `folder` whose report.json records how they went out ("via"), newest first (by folder
// name, descending). A title is the folder name's first 10 characters (the date), " · ", the report's
// title (else its kind, else "Report"; 49 characters or more are cut to 47 and "…"), and " · " with the
// server's reference when there is one. An unreadable folder gives none.
std::vector<PreviousReport> previousReports(const std::filesystem::path& folder = BugReport::reportsDir());
// The menu shows this many.
inline constexpr std::size_t kPreviousShown = 20;
// The line a report folder of this name shows, from its report.json's text; none when the text is not
// a JSON object with "via" (a report written but never sent).
std::optional<std::string> previousTitle(std::string_view folderName, std::string_view reportJSON);

}  // namespace BugReportFollowUp
}  // namespace quova
