#include <cstdio>
#include <cstdlib>

#include "app/shell/AppDelegate.hpp"
#include "app/support/LogWriter.hpp"
#include "core/support/AppLog.hpp"
#include "core/support/BackgroundThreads.hpp"
#include "core/support/BugReport.hpp"
#include "platform/crash/CrashWriter.hpp"
#include "platform/process/HeapRelease.hpp"

int main(int argc, char** argv) {
  // Before any thread starts: large blocks freed go back to the system for as long as the program runs.
  quova::HeapRelease::keepBoundsFixed();
  // A crash of this run leaves a crash report, and its errors and warnings are kept, for a bug report.
  quova::LogWriter::install();
  const auto crashes = quova::BugReport::crashDir();
  if (!quova::CrashWriter::install(crashes, quova::BugReport::version().first))
    quova::AppLog::record({quova::AppLog::Clock::now(), "warning", "quova",
                           "[crash] no crash report can be written to " + crashes.string()});
  const int status = quova::AppDelegate::shared().run(argc, argv);
  // The threads still reading drawings end before the libraries they are in are torn down by the exit.
  if (!quova::BackgroundThreads::finish()) {
    // One is in a call that does not stop (a sheet that inflates to gigabytes, drawn ahead of its
    // window): tearing its library down under it would crash the process. The application has written
    // what it keeps by now, so the process ends without the libraries' teardown.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
