// The window tests' program writes a crash report as the application does: a test that crashes leaves
// "Quova-….crash" with its backtrace in the build's test-crashes folder, and the crash writer's line on
// stderr names the signal and the report, so the test's output tells what happened.
#include <cstdio>

#include "core/support/BugReport.hpp"
#include "platform/crash/CrashWriter.hpp"

namespace {

const bool testCrashReportsInstalled = [] {
  const char* folder = QUOVA_BINARY_DIR "/test-crashes";
  const bool installed = quova::CrashWriter::install(folder, quova::BugReport::version().first);
  if (!installed) std::fprintf(stderr, "[crash] no crash report can be written to %s\n", folder);
  return installed;
}();

}  // namespace
