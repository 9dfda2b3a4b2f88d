/*
 * Checks the decisions and log lines behind the autosave self-test. The launch arguments yield a
 * mode; that mode, with two facts about the window, selects what the window does, and a separate
 * step function tells a polling wait whether to go on. Modes, elapsed seconds and file facts are
 * passed in as plain values, so no window, timer or document is needed.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/devtools/AutosaveSelfTest.hpp"

namespace quova {
namespace {

using AutosaveSelfTest::Take;
using AutosaveSelfTest::Wait;

TEST(AutosaveSelfTest, TheModeIsTheArgumentAfterTheFlag) {
  // The mode is the argument right behind the flag, so the file name after it stays out of it; a
  // flag in last place has no value and counts as no mode.
  EXPECT_EQ(AutosaveSelfTest::mode(LaunchArgs({"--autosavetest", "crash", "a.pdf"})), "crash");
  EXPECT_EQ(AutosaveSelfTest::mode(LaunchArgs({"a.pdf", "--autosavetest"})), std::nullopt);
  EXPECT_EQ(AutosaveSelfTest::mode(LaunchArgs({"a.pdf"})), std::nullopt);
}

TEST(AutosaveSelfTest, WhichWindowsAreTakenAndWhatRuns) {
  struct Case {
    std::optional<std::string> mode;
    bool hasFile, recovered;
    Take take;
  };
  // In the two "launch" rows the recovered flag alone decides between TakeOnly and RecoveryCheck,
  // while "recover" asks for the check even with nothing recovered.
  const Case cases[] = {
      {std::nullopt, true, true, Take::Decline},
      {"crash", false, false, Take::Decline},  // a new window without a file
      {"launch", true, false, Take::TakeOnly},
      {"launch", true, true, Take::RecoveryCheck},
      {"recover", true, false, Take::RecoveryCheck},
      {"crash", true, false, Take::WriteCheck},
      {"save", true, true, Take::WriteCheck},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AutosaveSelfTest::take(c.mode, c.hasFile, c.recovered), c.take)
        << c.mode.value_or("-") << " " << c.hasFile << c.recovered;
  EXPECT_TRUE(AutosaveSelfTest::endsAfterWrite("crash"));
  EXPECT_FALSE(AutosaveSelfTest::endsAfterWrite("save"));
}

TEST(AutosaveSelfTest, AWaitGivesUpOnlyPastItsLimit) {
  // A met condition wins over the clock, even at 99 s.
  EXPECT_EQ(AutosaveSelfTest::waitStep(true, 99), Wait::Done);
  EXPECT_EQ(AutosaveSelfTest::waitStep(false, 0), Wait::Again);
  // The limit itself still belongs to the wait: 30 polls again, 30.2 gives up.
  EXPECT_EQ(AutosaveSelfTest::waitStep(false, 30), Wait::Again);
  EXPECT_EQ(AutosaveSelfTest::waitStep(false, 30.2), Wait::GiveUp);
}

TEST(AutosaveSelfTest, Lines) {
  // The path is printed unquoted, spaces included, and seconds are rounded to one decimal, so 1.26
  // becomes 1.3.
  EXPECT_EQ(AutosaveSelfTest::autosaveLine("/a/b c.pdf", 1234, 1.26), "[autosavetest] autosave /a/b c.pdf 1234 bytes after 1.3 s");
  EXPECT_EQ(AutosaveSelfTest::autosaveLine("/a.pdf", 0, 2), "[autosavetest] autosave /a.pdf 0 bytes after 2.0 s");
  EXPECT_EQ(AutosaveSelfTest::recoveredLine(true, std::string(R"(["autosave check"])")),
            R"([autosavetest] recovered dirty true contents ["autosave check"])");
  EXPECT_EQ(AutosaveSelfTest::recoveredLine(false, std::nullopt), "[autosavetest] recovered dirty false contents ?");
  EXPECT_EQ(AutosaveSelfTest::afterSaveLine(false), "[autosavetest] after save: autosave gone");
  EXPECT_EQ(AutosaveSelfTest::afterSaveLine(true), "[autosavetest] after save: autosave present");
  EXPECT_EQ(AutosaveSelfTest::timedOutLine("the save"), "[autosavetest] FAIL timed out waiting for the save");
}

}  // namespace
}  // namespace quova
