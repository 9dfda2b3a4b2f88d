#pragma once
// The page tools' unattended runs on the window opened for the command line's file: a step run of
// one tool ("--blankpage", "--imagepages", "--cropsheets", "--resizesheets", "--stampall" with
// "--steps"), and the page-ops script of "--pageops". Each writes tagged lines to standard error and
// ends the application; a run that hangs is ended by its watchdog.
//
// Main thread.
#include <string>

namespace quova {
class Doc;
}

namespace quova::PageToolsRun {

// Starts the page-tools flag of the command line on `doc`; false when there is none to run.
bool run(Doc& doc);
// Runs the page-ops script `steps` on `doc`, saving at the end when `save`.
void pageOps(Doc& doc, const std::string& steps, bool save);
// With QUOVA_SCREENSHOT_PAGEOPS set, its script runs on `doc` 1.5 s after the launch (once the
// document is open), without saving; false without the variable.
bool screenshotPageOps(Doc& doc);

}  // namespace quova::PageToolsRun
