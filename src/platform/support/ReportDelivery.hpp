#pragma once
// Gets a written bug report to the makers. With upload switched on (BugReportConfig::enabled) the report
// and its document are zipped in the private temporary folder on a worker and posted to the report
// server; otherwise, and whenever the zip is too large or the upload fails, the report is handed to the
// user's mail app with xdg-email, and when that is not offered (or QUOVA_REPORT_NO_MAIL is set, or
// xdg-email fails), a mailto: link is opened with the zip left on the Desktop for the user to attach.
// Every hand-over is recorded (BugReport::markSent) and its line written to standard error. The upload's
// zip is removed on every path.
//
// Main thread: the zipping runs on a worker and xdg-email on a thread of its own; their results come
// back to the main loop, and the host's functions are called there.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>
#include <optional>
#include <string>

#include "core/support/BugReportSend.hpp"

namespace quova {

class SettingsStore;

namespace ReportDelivery {

// What the delivery shows and where it records.
struct Host {
  // The upload went through: "Report sent".
  std::function<void(const BugReport::AlertText&)> sent;
  // The mailto link was opened: attach the zip; Reveal shows `reveal` (the zip, or the report's folder).
  std::function<void(const BugReport::AlertText&, const std::filesystem::path& reveal)> attach;
  SettingsStore* settings = nullptr;
  bool devMode = false;
  // The largest zip that is uploaded.
  std::uint64_t maxUploadBytes = BugReportConfig::maxUploadBytes;
  // Once the delivery is over: the way it was recorded with ("online", "email", "mailto", "mailto+zip").
  std::function<void(const std::string& via)> ended;
};

// Uploads or mails the report, as above.
void deliver(const BugReport::Written& written, std::shared_ptr<const Host> host);
// Hands the report to the mail app, else the mailto path.
void email(const BugReport::Written& written, std::shared_ptr<const Host> host);
// Zips the report to the Desktop, opens the mailto: link and asks the user to attach the zip.
void mailtoFallback(const BugReport::Written& written, std::shared_ptr<const Host> host);

// Whether the mail app can be handed a report: xdg-email is on the PATH and the desktop has a program
// for mailto: links.
bool mailOffered();
// The user's Desktop folder when it exists, else the home folder.
std::filesystem::path desktopFolder();
// Shows `item` selected in the file manager (org.freedesktop.FileManager1), else opens its folder (a
// folder itself).
void reveal(const std::filesystem::path& item);
// The same for several files at once (selected together; the first one's folder when it falls back).
void reveal(const std::vector<std::filesystem::path>& items);

}  // namespace ReportDelivery
}  // namespace quova
