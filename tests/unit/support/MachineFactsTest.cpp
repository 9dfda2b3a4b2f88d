// This computer's facts for the diagnostics, read from files the test writes, and this run's log ring.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/support/AppLog.hpp"
#include "core/support/MachineFacts.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

TEST(MachineFactsTest, SystemNameFromOsRelease) {
  // `name` is the value once its quotes, escapes, indentation and line end are gone. An absent key
  // and an empty value both give nullopt, and a missing closing quote still yields the text.
  struct Case {
    const char* text;
    std::optional<std::string> name;
  } cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Fedora Linux 40'\n", "Fedora Linux 40"},
      {"PRETTY_NAME=Arch\n", "Arch"},
      {"PRETTY_NAME=\"Say \\\"hi\\\" OS\"\n", "Say \"hi\" OS"},
      {"  PRETTY_NAME=\"Indented\"\r\n", "Indented"},
      {"PRETTY_NAME=\"\"\n", std::nullopt},
      {"NAME=\"Only a name\"\n", std::nullopt},
      {"PRETTY_NAME=\"Unclosed\n", "Unclosed"},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(MachineFacts::prettyName(c.text), c.name) << c.text;
}

TEST(MachineFactsTest, ProcessorFromCpuInfo) {
  // A cpuinfo file repeats the model for each processor; the first one is taken.
  EXPECT_EQ(MachineFacts::cpuModel("processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) "
                                   "Gold 6248 CPU @ 2.50GHz\nmodel name\t: second\n"),
            "Intel(R) Xeon(R) Gold 6248 CPU @ 2.50GHz");
  EXPECT_EQ(MachineFacts::cpuModel("processor : 0\nmodel : 1\n"), std::nullopt);
  // A value of nothing but blanks counts as no model.
  EXPECT_EQ(MachineFacts::cpuModel("model name\t:   \n"), std::nullopt);
}

TEST(MachineFactsTest, SystemAndHardwareLinesLeaveOutWhatIsMissing) {
  EXPECT_EQ(MachineFacts::osLine("Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64"),
            "Linux Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64");
  EXPECT_EQ(MachineFacts::osLine(std::nullopt, "6.1.0"), "Linux kernel 6.1.0");
  EXPECT_EQ(MachineFacts::osLine("Arch", ""), "Linux Arch");
  // 17'179'869'184 is 16 × 2^30, and the 5 bytes above it don't show: memory is given in whole
  // units of 2^30 bytes.
  EXPECT_EQ(MachineFacts::hardware("ThinkPad X1", "Intel Core i7", 17'179'869'184ull + 5, "x86_64"),
            "ThinkPad X1 · Intel Core i7 · 16 GB · x86_64");
  // One byte short of 2^30 gives 0, so the division rounds down. A known size of 0 GB is still
  // printed; just a nullopt leaves the part out.
  EXPECT_EQ(MachineFacts::hardware(std::nullopt, "CPU", (1ull << 30) - 1, "x86_64"), "CPU · 0 GB · x86_64");
  EXPECT_EQ(MachineFacts::hardware(std::nullopt, std::nullopt, std::nullopt, ""), "");
}

TEST(MachineFactsTest, ReadsTheNamedFilesAndTheProcess) {
  test::TempFolder folder("machine-facts");
  MachineFacts::Files files;
  // The candidates are tried in order: the first doesn't exist, so the name has to come from the
  // second.
  files.osRelease = {folder / "missing-os-release",
                     folder.write("os-release", "PRETTY_NAME=\"Test OS 1\"\n")};
  // The file ends in a newline, which must be trimmed before the parts are joined with the dots.
  files.productName = folder.write("product_name", "Test Machine\n");
  files.cpuInfo = folder.write("cpuinfo", "model name\t: Test CPU\n");
  // The free space is that of the home folder's volume.
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", folder.path().c_str(), 1);
  // HOME has to point at the test's folder during this call alone; it is put back right after,
  // since the environment is shared by the whole process.
  auto machine = MachineFacts::read({{1920, 1200, 1}}, files);
  ::setenv("HOME", savedHome.c_str(), 1);
  EXPECT_TRUE(machine.os.starts_with("Linux Test OS 1, kernel ")) << machine.os;
  EXPECT_TRUE(machine.hardware.starts_with("Test Machine · Test CPU · ")) << machine.hardware;
  // The architecture isn't read from the given files, so this expectation holds on an x86_64
  // machine only.
  EXPECT_TRUE(machine.hardware.ends_with(" GB · x86_64")) << machine.hardware;
  ASSERT_EQ(machine.displays.size(), 1u);
  EXPECT_EQ(machine.displays[0].width, 1920);
  // Languages and locale depend on the computer running the test, so they are checked for being
  // there, not for their values.
  EXPECT_FALSE(machine.languages.empty());
  EXPECT_FALSE(machine.locale.empty());
  EXPECT_TRUE(machine.freeDisk);

  // Nothing readable: the system line still says Linux, the hardware keeps memory and architecture.
  MachineFacts::Files none;
  none.osRelease = {folder / "nothing"};
  none.productName = folder / "nothing";
  none.cpuInfo = folder / "nothing";
  auto bare = MachineFacts::read({}, none);
  EXPECT_TRUE(bare.os.starts_with("Linux kernel ")) << bare.os;
  EXPECT_TRUE(bare.hardware.ends_with(" GB · x86_64")) << bare.hardware;
}

TEST(AppLogTest, KeepsTheLastHourAndTheLastHundredEntriesCut) {
  // The ring is shared by the process: entries left by earlier tests would upset the counts below.
  AppLog::clear();
  const auto now = AppLog::Clock::from_time_t(1'772'719'620);  // 2026-03-05T14:07:00Z
  // One minute past the hour, so it is left out although the ring is far from full.
  AppLog::record({now - std::chrono::minutes(61), "warning", "Gtk", "too old"});
  // 450 characters, of which 400 are kept.
  AppLog::record({now - std::chrono::minutes(30), "critical", "GLib-GObject", std::string(450, 'c')});
  AppLog::record({now - std::chrono::minutes(10), "error", "quova", "[save] could not write"});
  auto lines = AppLog::lines(now);
  ASSERT_EQ(lines.size(), 2u);
  // 14:07 less 30 minutes is 13:37. The cut applies to the message alone; time, level and domain
  // come on top of the 400 characters.
  EXPECT_EQ(lines[0], "2026-03-05T13:37:00Z critical GLib-GObject: " + std::string(400, 'c'));
  EXPECT_EQ(lines[1], "2026-03-05T13:57:00Z error quova: [save] could not write");
  // An hour later the two have left the window.
  EXPECT_TRUE(AppLog::lines(now + std::chrono::minutes(51)).empty());

  AppLog::clear();
  // Entry i is 130 - i seconds old, from 130 s down to 1 s, so all are within the hour and the
  // limit of 100 alone decides. The oldest 30, w0 to w29, drop out, which leaves w30 first and
  // w129 last.
  for (int i = 0; i < 130; ++i)
    AppLog::record({now - std::chrono::seconds(130 - i), "warning", "Gtk", "w" + std::to_string(i)});
  lines = AppLog::lines(now);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_TRUE(lines.front().ends_with("Gtk: w30"));
  EXPECT_TRUE(lines.back().ends_with("Gtk: w129"));
}

TEST(AppLogTest, OurErrorLinesGoToStandardErrorAndTheRing) {
  AppLog::clear();
  // Capturing has to start before the error is logged, as the line is written to stderr during the
  // call.
  testing::internal::CaptureStderr();
  AppLog::error("save", "could not write A-101.pdf");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[save] could not write A-101.pdf\n");
  auto lines = AppLog::lines();
  ASSERT_EQ(lines.size(), 1u);
  // The line starts with the real time of the call, so only what follows it can be compared. The
  // ring holds the same bracketed text as stderr, with level and domain in front.
  EXPECT_TRUE(lines[0].ends_with(" error quova: [save] could not write A-101.pdf")) << lines[0];
}

}  // namespace
}  // namespace quova
