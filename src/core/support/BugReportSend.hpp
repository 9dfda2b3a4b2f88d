#pragma once
// Sending a written bug report, as decisions and texts: the zip's flat entries, the upload's request body
// and how the server's answer is read, the mail body and the mailto: link, the alerts' texts and the
// record of a report that went out (report.json's "via" and "serverId", the settings and the
// "[bugreport] sent …" line). The zip, the upload and the mail programs are platform/support's.
//
// Any thread, except markSent, which writes the settings: call it on the thread that owns them.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/BugReport.hpp"

namespace quova {

class SettingsStore;

namespace BugReport {

// One file of a report's zip and the name it has there. The zip is flat: report.txt, report.json,
// screenshot.png, diagnostics.txt, crash.ips (those the report has) and the document under its own
// file name; a document named like one of the report's files is entered as "<name> (document)<ext>".
struct ZipEntry {
  std::filesystem::path file;
  std::string name;
};
std::vector<ZipEntry> zipEntries(const Written& written);

// "quova-report-<id>.zip": the upload's zip, and the file name the server is told.
std::string uploadZipName(std::string_view id);
// "Quova PDF report <id>.zip": the zip the mailto path leaves for the user to attach.
std::string attachZipName(std::string_view id);

// The upload's multipart/form-data body: the part "report" (application/json) with report.json's bytes,
// then the part "bundle" (application/zip, named uploadZipName) with the zip's bytes.
std::string uploadBody(std::string_view boundary, std::string_view reportJSON, std::string_view zip,
                       std::string_view id);
// "quova-" and a random UUID in upper case.
std::string newBoundary();
// "Quova/<version> (<system>; Quova PDF)".
std::string userAgent(std::string_view shortVersion, std::string_view os);
inline constexpr unsigned kUploadSeconds = 60;
// The most of the server's answer that is read.
inline constexpr std::size_t kAnswerBytes = 64 * 1024;
// The longest reference that is shown and kept.
inline constexpr std::size_t kReferenceChars = 64;

// Whether the server took the report: a status from 200 to 299.
bool accepted(int status);
// The reference in an accepting server's answer: the text member "id" of a JSON object, when it is 1 to
// 64 printable ASCII characters; empty in every other case (no body, not JSON, no "id", anything else).
std::string serverReference(std::string_view answer);

// The mail's text: report.txt, then a line feed, "—" and the line that says where it came from.
std::string mailBody(std::string_view reportText);
// The mailto path's body: when the zip was made, the paragraph asking to attach it first. The zip is on
// the Desktop, or in the home folder when the user has no Desktop folder.
std::string attachBody(const std::optional<std::string>& zipName, std::string_view mailBody, bool onDesktop = true);
// Every byte but A–Z, a–z, 0–9 and "-._~" as %XX.
std::string percentEncode(std::string_view text);
// "mailto:<support>?subject=…&body=…", the body cut at its first 6000 characters before encoding.
std::string mailtoLink(std::string_view support, std::string_view subject, std::string_view body);
inline constexpr std::size_t kMailtoBodyChars = 6000;

// xdg-email's arguments: the subject, the body, each of the report's files but report.json and the
// document as attachments, then the support address.
std::vector<std::string> mailArguments(const Written& written, std::string_view support, std::string_view subject,
                                       std::string_view body);

// An alert: its title and text.
struct AlertText {
  std::string title;
  std::string text;
};
// After an upload the server took: "Report sent", with its reference when it gave one.
AlertText sentAlert(std::string_view reference, std::string_view replyTo);
// After the mailto link was opened: attach the zip (its file name), or the files of the report's folder
// when it could not be zipped.
AlertText attachAlert(const std::optional<std::string>& zipName, std::string_view support, bool onDesktop = true);

// Records how a report went out: rewrites report.json with `via`, the reference and the files by the names
// the zip gives them (a document named like a report file as in zipEntries), and, except in a
// developer run, the time under "bugReportLastSent" and "bugReportCrashOffered" (never lowered). The
// answer is the line for standard error, "[bugreport] sent <id> via <way>[ as <reference>]".
std::string markSent(const Written& written, std::string_view via, const std::optional<std::string>& serverID,
                     SettingsStore* settings, bool devMode, Clock::time_point now = Clock::now());

// The developer's dry run: the report it writes for the opened document (nothing is sent), and its line,
// "[bugreport] dry wrote <zip>: report.txt, report.json, … in <folder>" ("could not write" when the zip
// failed). `picture` is the document window's, PNG bytes.
Draft dryRunDraft(std::optional<std::string> picture, std::optional<std::filesystem::path> crash);
std::string dryRunLine(bool zipped, const std::filesystem::path& zip, const Written& written);

}  // namespace BugReport
}  // namespace quova
