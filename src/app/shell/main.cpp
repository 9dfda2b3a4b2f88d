#include "app/shell/AppDelegate.hpp"
#include "app/support/LogWriter.hpp"
#include "core/support/BugReport.hpp"
#include "platform/crash/CrashWriter.hpp"

int main(int argc, char** argv) {
  // A crash of this run leaves a crash report, and its errors and warnings are kept, for a bug report.
  quova::CrashWriter::install(quova::BugReport::crashDir(), quova::BugReport::version().first);
  quova::LogWriter::install();
  return quova::AppDelegate::shared().run(argc, argv);
}
