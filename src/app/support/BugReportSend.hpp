#pragma once
// Sends a written bug report from the application (see platform/support/ReportDelivery.hpp) and shows
// its alerts: "Report sent" after an upload, and after a mailto link the request to attach the zip, whose
// Reveal shows the zip (or the report's folder) in the file manager. An alert is a sheet on the window
// the report came from; without a window, or when that window shows a sheet already, it is a window of
// its own, modal for the application. A developer run records in report.json but not in the settings,
// and writes its alerts to standard error as "[alert] <title>: <text>" instead of showing them.
//
// Main thread.
#include <gtkmm.h>

#include <functional>
#include <string>

#include "core/support/BugReport.hpp"

namespace quova {

class ListAlert;

namespace BugReportSend {

// Uploads or mails the report; `ended` (when given) runs once it is recorded, with the way it went.
// `devMode`: the application's (AppServices::devMode).
void deliver(const BugReport::Written& written, Gtk::Window* window, bool devMode,
             std::function<void(const std::string& via)> ended = {});

// The alert shown now, if any.
ListAlert* shownAlert();

}  // namespace BugReportSend
}  // namespace quova
