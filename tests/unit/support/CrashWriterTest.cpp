// The crash writer, in a program of its own that installs it and dies: the program dies by the signal
// as it would have without the writer, leaves a crash report that a bug report finds, and tells the
// signal and the report in one line on stderr.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <regex>

#include "core/document/DiskFile.hpp"
#include "core/support/BugReport.hpp"
#include "tests/support/TempFolder.hpp"

extern char** environ;

namespace quova {
namespace {

namespace fs = std::filesystem;

// Runs the probe with QUOVA_CRASH_DIR set to `folder`, its stderr into `errors` when given; answers its
// wait status.
int crashProbeRun(const std::string& how, const fs::path& folder, const fs::path& errors = {}) {
  const std::string program = std::string(QUOVA_BINARY_DIR) + "/crash_writer_probe";
  std::vector<std::string> env{"QUOVA_CRASH_DIR=" + folder.string()};
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("QUOVA_CRASH_DIR=")) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program, arg1 = how;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (!errors.empty())
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(CrashWriterTest, TheProgramDiesByItsSignalAndLeavesAReportWithABacktrace) {
  struct Case {
    const char* how;
    int signal;
    const char* signalLine;
    const char* reason;  // nullptr: no reason line
    const char* stderrLine;  // how the line on stderr starts; "; report: <path>" ends it
  } cases[] = {
      {"segv", SIGSEGV, "Signal: 11 (SIGSEGV)\nAddress: 0x0\n", nullptr, "[crash] Quova PDF died of SIGSEGV at 0x0;"},
      {"abort", SIGABRT, "Signal: 6 (SIGABRT)\n", nullptr, "[crash] Quova PDF died of SIGABRT;"},
      {"fpe", SIGFPE, "Signal: 8 (SIGFPE)\nAddress: 0x", nullptr, "[crash] Quova PDF died of SIGFPE at 0x"},
      // Sent rather than raised by a fault: no address.
      {"term", SIGSEGV, "Signal: 11 (SIGSEGV)\nBacktrace:\n", nullptr, "[crash] Quova PDF died of SIGSEGV;"},
      {"throw", SIGABRT, "Signal: 6 (SIGABRT)\n", "Reason: std::terminate, uncaught exception: probe exception\n",
       "[crash] Quova PDF died of SIGABRT (std::terminate, uncaught exception: probe exception);"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    test::TempFolder home("crash-writer");
    const fs::path folder = home.path() / "Quova PDF" / "Crash Reports";  // made by the writer
    const auto before = BugReport::Clock::now() - std::chrono::seconds(2);
    int status = crashProbeRun(c.how, folder, home.path() / "stderr");
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);

    std::vector<fs::path> reports;
    for (const auto& e : fs::directory_iterator(folder)) reports.push_back(e.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(std::regex_match(reports[0].filename().string(),
                                 std::regex(R"(Quova-\d{4}-\d{2}-\d{2}-\d{6}\.crash)")))
        << reports[0].filename();
    const std::string report = DiskFile::read(reports[0]).value_or("");
    EXPECT_TRUE(report.starts_with("Quova PDF crash report\nVersion: probe-1.0\nTime: ")) << report;
    EXPECT_NE(report.find(c.signalLine), std::string::npos) << report;
    if (c.reason) {
      EXPECT_NE(report.find(c.reason), std::string::npos) << report;
    }
    const std::string errors = DiskFile::read(home.path() / "stderr").value_or("");
    EXPECT_TRUE(errors.starts_with(c.stderrLine)) << errors;
    EXPECT_TRUE(errors.ends_with("; report: " + reports[0].string() + "\n")) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    auto backtrace = report.find("Backtrace:\n");
    ASSERT_NE(backtrace, std::string::npos) << report;
    EXPECT_NE(report.find("crash_writer_probe", backtrace), std::string::npos) << report;

    auto found = BugReport::latestCrash(before, folder);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->url, reports[0]);
    EXPECT_EQ(BugReport::crashToInclude(BugReport::Clock::now(), BugReport::Clock::time_point{}, folder), reports[0]);
  }
}

TEST(CrashWriterTest, ANameTakenInTheSameSecondGetsANumber) {
  test::TempFolder home("crash-writer");
  // Two crashes in a row: when they fall in one second the second report is numbered, never lost.
  ASSERT_TRUE(WIFSIGNALED(crashProbeRun("abort", home.path())));
  ASSERT_TRUE(WIFSIGNALED(crashProbeRun("abort", home.path())));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(home.path())) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 2u);
  for (const auto& n : names)
    EXPECT_TRUE(std::regex_match(n, std::regex(R"(Quova-\d{4}-\d{2}-\d{2}-\d{6}(-2)?\.crash)"))) << n;
}

}  // namespace
}  // namespace quova
