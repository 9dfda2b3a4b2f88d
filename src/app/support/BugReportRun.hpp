#pragma once
// The bug report's developer runs. "--bugreport-dry <zip>": 3 s after the opened drawing is ready, a
// report about it is written to the reports folder and zipped to <zip>, nothing sent; the run prints
// "[bugreport] dry wrote …" and ends with 0, or 1 when the zip or the report could not be written.
// QUOVA_SCREENSHOT_REPORT in a screenshot run: the Report a Bug sheet ("open": with its list of what is
// sent shown; any other value: closed) or, for "crash", the crash offer's alert, over the document, and
// two pictures beside the capture: "-sheet.png" (the sheet alone) and "-report.png" (the window with
// the sheet drawn over it where it is attached).
//
// Main thread.
#include <memory>
#include <string>

namespace quova {

class Doc;

namespace BugReportRun {

// False, doing nothing, without "--bugreport-dry" and its path.
bool devLaunch(Doc& doc);
// False, doing nothing, without QUOVA_SCREENSHOT_REPORT.
bool screenshotAid(const std::shared_ptr<Doc>& doc, const std::string& out);

}  // namespace BugReportRun
}  // namespace quova
