/*
 * Checks planLaunch, which turns a command line and a LaunchContext into an ordered list of steps,
 * together with the flag runs, the hard timeout and the unattended window. The context's disk and
 * environment are plain maps here, so no test depends on real files or variables. Many checks
 * compare whole step lists or positions, because some steps can end the launch and whatever stands
 * behind them is then not reached. The remaining tests cover the small functions around the plan:
 * screenshot sizes and window frames, whole numbers, and the order in which a step asks its
 * entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/shell/LaunchPlan.hpp"

namespace quova {
namespace {

using S = LaunchStep;

// Builds a context from maps; a path that is not in disk counts as Missing, so context({}) is a
// disk with nothing on it.
LaunchContext context(std::map<std::string, PathKind> disk, std::map<std::string, std::string> env = {},
                      bool reopen = true, bool palette = false) {
  LaunchContext c;
  // The map is captured by value because the callback lives on in the returned context after the
  // parameter is gone. The env callback below does the same.
  c.probe = [disk](const std::string& p) {
    auto it = disk.find(p);
    return it == disk.end() ? PathKind::Missing : it->second;
  };
  c.env = [env](std::string_view k) -> std::optional<std::string> {
    auto it = env.find(std::string(k));
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  c.reopenDocuments = reopen;
  c.toolPaletteVisible = palette;
  return c;
}

// The steps the launches compared here begin with. --sync-token puts StoreSyncToken in the middle
// of them, so this list does not fit such a launch.
const std::vector<S> kEarly{S::BuildMenu, S::KeyboardNavigation, S::Profiles, S::SignatureVault,
                            S::SampleDry, S::WelcomeForDevelopment, S::Corpus, S::DocToolsLaunch};

// Appends to a copy, which leaves kEarly as it is for the next test.
std::vector<S> early(std::initializer_list<S> rest) {
  std::vector<S> out = kEarly;
  out.insert(out.end(), rest);
  return out;
}

TEST(LaunchPlan, NoPathReopensTheSessionWhenAsked) {
  auto plan = planLaunch(LaunchArgs(), context({}));
  EXPECT_EQ(plan.steps, early({S::ReopenSession, S::ReopenAutosaves, S::OfferCrashReport, S::WelcomeOrOpenPanel,
                               S::ToolKeyMonitor, S::AfterLaunchAids}));
  // The two context switches turned round: no reopening, but the palette shown. The plan must lose
  // one step and gain the other.
  auto off = planLaunch(LaunchArgs(), context({}, {}, false, true));
  EXPECT_FALSE(off.has(S::ReopenSession));
  EXPECT_TRUE(off.has(S::ToolPalette));
  EXPECT_EQ(plan.hardTimeoutFlag, std::nullopt);
}

// Both files exist, so b.pdf is left out because it is second and not because it is missing.
// Autosaves are still reopened beside a document; the session is not.
TEST(LaunchPlan, APathOpensOnlyTheFirstAndNeverTheSession) {
  auto plan = planLaunch(LaunchArgs({"a.pdf", "b.pdf"}), context({{"a.pdf", PathKind::File}, {"b.pdf", PathKind::File}}));
  EXPECT_EQ(plan.path, "a.pdf");
  EXPECT_EQ(plan.steps, early({S::OpenDocument, S::DocumentHooks, S::CommonHooks, S::ReopenAutosaves,
                               S::OfferCrashReport, S::WelcomeOrOpenPanel, S::ToolKeyMonitor, S::AfterLaunchAids}));
}

TEST(LaunchPlan, AFolderOpensAsASet) {
  auto plan = planLaunch(LaunchArgs({"/sets/a"}), context({{"/sets/a", PathKind::Folder}}));
  EXPECT_TRUE(plan.has(S::OpenSet));
  EXPECT_TRUE(plan.has(S::SetHooks));
  EXPECT_FALSE(plan.has(S::OpenDocument));
}

// The flag decides what a missing file means. With --labels nobody is there to read a window, so
// NoSuchFile is the last step and the steps for opening and autosaves are left out. The hard
// timeout is still named in a plan that ends this way.
TEST(LaunchPlan, AMissingPathWithADoubleDashFlagEndsWithStatusTwo) {
  auto plan = planLaunch(LaunchArgs({"plan.pdf", "--labels"}), context({}));
  EXPECT_EQ(plan.steps.back(), S::NoSuchFile);
  EXPECT_EQ(plan.noSuchFileLine, "[open] no such file: plan.pdf");
  EXPECT_FALSE(plan.has(S::OpenDocument));
  EXPECT_FALSE(plan.has(S::ReopenAutosaves));
  EXPECT_EQ(plan.hardTimeoutFlag, "--labels");

  // Without such a flag the window opens and the document reports the failure itself.
  auto plain = planLaunch(LaunchArgs({"plan.pdf"}), context({}));
  EXPECT_TRUE(plain.has(S::OpenDocument));
  EXPECT_FALSE(plain.has(S::NoSuchFile));
}

// Flag runs follow the table and not the command line: --printtest is given first in the last row
// and runs last. A flag without a value runs with an empty one, and --summary beside --exportflat
// adds no run of its own.
TEST(LaunchPlan, TheHarnessFlagsRunInTheirOrderAfterTheWindowOpened) {
  auto disk = std::map<std::string, PathKind>{{"p.pdf", PathKind::File}};
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> runs;  // flag, value
  };
  for (const auto& c : std::vector<Case>{
           {{"p.pdf", "--importbtx", "tools.btx"}, {{"--importbtx", "tools.btx"}}},
           {{"p.pdf", "--exportflat", "/tmp/f.pdf", "--summary"}, {{"--exportflat", "/tmp/f.pdf"}}},
           {{"p.pdf", "--textsel"}, {{"--textsel", ""}}},
           {{"p.pdf", "--printtest"}, {{"--printtest", ""}}},
           // In the table's order, whatever the order of the arguments.
           {{"p.pdf", "--printtest", "--textsel", "--screenshot", "/tmp/o.png", "--importbtx", "t.btx"},
            {{"--screenshot", "/tmp/o.png"}, {"--importbtx", "t.btx"}, {"--textsel", ""}, {"--printtest", ""}}},
       }) {
    auto plan = planLaunch(LaunchArgs(c.args), context(disk));
    // Reduced to pairs so that one comparison covers the number of runs, their order and their
    // values.
    std::vector<std::pair<std::string, std::string>> runs;
    for (const auto& run : plan.flagRuns) {
      runs.emplace_back(run.flag, run.value);
      // A screenshot waits a second longer than the other runs in these rows, 4 against 3.
      EXPECT_EQ(run.delaySeconds, run.flag == "--screenshot" ? 4 : 3) << run.flag;
    }
    EXPECT_EQ(runs, c.runs) << c.args[1];
    EXPECT_TRUE(plan.has(S::OpenDocument)) << c.args[1];
    EXPECT_TRUE(plan.has(S::FlagRuns)) << c.args[1];
    // Must stop the test when it fails, because the next line dereferences it.
    ASSERT_TRUE(plan.unattended) << c.args[1];
    EXPECT_FALSE(plan.unattended->showWindows);
  }
  // A missing path still ends the launch before any run.
  auto gone = planLaunch(LaunchArgs({"gone.pdf", "--textsel"}), context(disk));
  EXPECT_EQ(gone.steps.back(), S::NoSuchFile);
  EXPECT_TRUE(gone.flagRuns.empty());
  // QUOVA_SHOW_WINDOWS shows the unattended window; it matters only to a window that runs unattended.
  auto shown = planLaunch(LaunchArgs({"p.pdf", "--bench"}), context(disk, {{"QUOVA_SHOW_WINDOWS", "1"}}));
  ASSERT_TRUE(shown.unattended);
  EXPECT_TRUE(shown.unattended->showWindows);
  auto plain = planLaunch(LaunchArgs({"p.pdf"}), context(disk, {{"QUOVA_SHOW_WINDOWS", "1"}}));
  EXPECT_FALSE(plain.unattended);
  EXPECT_TRUE(plain.has(S::OpenDocument));
}

// The step is planned whenever the flag is there, even without its values as in the last row, so
// it is the step itself that meets an incomplete token and not the plan.
TEST(LaunchPlan, ASyncTokenIsStoredAfterTheSignatureVaultAndBeforeTheEarlyExits) {
  auto disk = std::map<std::string, PathKind>{{"p.pdf", PathKind::File}};
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--sync-token", "https://s", "-"}, {"--sync-token", "https://s", "tok", "p.pdf", "--outline"}, {"--sync-token"}}) {
    auto plan = planLaunch(LaunchArgs(args), context(disk));
    auto at = std::find(plan.steps.begin(), plan.steps.end(), S::StoreSyncToken);
    // Has to come before the neighbours are read: around end() there would be no step to read.
    ASSERT_NE(at, plan.steps.end()) << args.size();
    EXPECT_EQ(at[-1], S::SignatureVault);
    EXPECT_EQ(at[1], S::SampleDry);
  }
  EXPECT_FALSE(planLaunch(LaunchArgs({"p.pdf"}), context(disk)).has(S::StoreSyncToken));
}

// --labels adds no run, so one run is left of two harness flags. The timer is 60 seconds for an
// ordinary run and 300 with --benchfull.
TEST(LaunchPlan, FlagRunsAndTheUnattendedTimer) {
  auto disk = std::map<std::string, PathKind>{{"p.pdf", PathKind::File}};
  auto plan = planLaunch(LaunchArgs({"p.pdf", "--screenshot", "/tmp/o.png", "--labels", "{}"}), context(disk));
  ASSERT_EQ(plan.flagRuns.size(), 1u);
  EXPECT_EQ(plan.flagRuns[0].flag, "--screenshot");
  EXPECT_EQ(plan.flagRuns[0].value, "/tmp/o.png");
  EXPECT_EQ(plan.flagRuns[0].delaySeconds, 4);
  ASSERT_TRUE(plan.unattended);
  EXPECT_EQ(plan.unattended->seconds, 60);
  EXPECT_FALSE(plan.unattended->showWindows);

  // "--screenshot" without its path runs nothing, yet still arms the hard timeout.
  auto bare = planLaunch(LaunchArgs({"p.pdf", "--screenshot"}), context(disk));
  EXPECT_TRUE(bare.flagRuns.empty());
  EXPECT_FALSE(bare.has(S::FlagRuns));
  EXPECT_EQ(bare.hardTimeoutFlag, "--screenshot");

  auto full = planLaunch(LaunchArgs({"p.pdf", "--bench", "--benchfull"}), context(disk));
  ASSERT_TRUE(full.unattended);
  EXPECT_EQ(full.unattended->seconds, 300);
}

// Only some of the early steps may end the launch: BuildMenu stands among them in kEarly, but its
// answer does not stop anything.
TEST(LaunchPlan, EarlyExitStepsEndTheLaunchWhenTheyAnswerTrue) {
  for (S s : {S::Profiles, S::SignatureVault, S::SampleDry, S::WelcomeForDevelopment, S::Corpus, S::DocToolsLaunch})
    EXPECT_TRUE(endsLaunchWhenTrue(s)) << stepName(s);
  for (S s : {S::BuildMenu, S::OpenDocument, S::ReopenSession, S::WelcomeOrOpenPanel})
    EXPECT_FALSE(endsLaunchWhenTrue(s)) << stepName(s);
}

// With both arguments true the first one wins and nothing is shown; when it is false, the second
// picks between the welcome window and the open panel.
TEST(LaunchPlan, WhatShowsWhenNothingIsOpen) {
  EXPECT_EQ(whenNothingIsOpen(true, true), WhenNothingOpen::Nothing);
  EXPECT_EQ(whenNothingIsOpen(false, true), WhenNothingOpen::Welcome);
  EXPECT_EQ(whenNothingIsOpen(false, false), WhenNothingOpen::OpenPanel);
}

// "auto" comes out light and does not follow the desktop.
TEST(Appearance, OnlyADarkScreenshotIsDark) {
  EXPECT_EQ(screenshotAppearance("dark"), LaunchAppearance::Dark);
  EXPECT_EQ(screenshotAppearance("auto"), LaunchAppearance::Light);
}

// The text is split at "x", empty and unreadable parts are dropped, and exactly two numbers must
// remain. "1600xabcx900" loses "abc" and passes; "1600x1000x3" keeps three and fails. In "1600 x
// 900" the blanks make the parts unreadable, and "inf" is not taken as a number.
TEST(ScreenshotSize, ParsesExactlyTwoNumbers) {
  struct Case {
    std::string text;
    std::optional<std::pair<double, double>> size;
  };
  for (const auto& c : std::vector<Case>{
           {"1600x1000", std::pair{1600.0, 1000.0}},
           {"1600x1000x3", std::nullopt},
           {"1600x", std::nullopt},
           {"x1600xx1000x", std::pair{1600.0, 1000.0}},  // empty parts are dropped
           {"1600xabcx900", std::pair{1600.0, 900.0}},   // unreadable parts are dropped
           {"1600.5x900", std::pair{1600.5, 900.0}},
           {"1600 x 900", std::nullopt},
           {"", std::nullopt},
           {"infx900", std::nullopt},
       }) {
    auto got = parseScreenshotSize(c.text);
    if (!c.size) {
      EXPECT_FALSE(got) << c.text;
      continue;
    }
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(got->width, c.size->first) << c.text;
    EXPECT_EQ(got->height, c.size->second) << c.text;
  }
}

// The origin is at the bottom left, so keeping the top edge means moving y: the top is 200 + 800 =
// 1000, and a height of 600 gives y = 1000 - 600 = 400. With a height of 1000 y becomes 0. Fitting
// goes by size: 1000 x 600 fits into 1440 x 900 even though the top edge lies at 1000, while 1600
// x 1000 does not.
TEST(ScreenshotSize, KeepsTheTopLeftCornerAndTellsWhetherItFits) {
  WindowFrame current{100, 200, 1200, 800};  // top edge at 1000
  auto fits = screenshotWindow({1000, 600}, current, WindowFrame{0, 0, 1440, 900});
  EXPECT_EQ(fits.frame, (WindowFrame{100, 400, 1000, 600}));
  EXPECT_FALSE(fits.unconstrained);
  EXPECT_TRUE(fits.fitToScreen);

  auto big = screenshotWindow({1600, 1000}, current, WindowFrame{0, 0, 1440, 900});
  EXPECT_EQ(big.frame, (WindowFrame{100, 0, 1600, 1000}));
  EXPECT_TRUE(big.unconstrained);
  EXPECT_FALSE(big.fitToScreen);

  // Without a known screen even a tiny window is left unconstrained.
  EXPECT_TRUE(screenshotWindow({10, 10}, current, std::nullopt).unconstrained);
}

// The whole text must be the number, with one sign at most. A value too large for the integer
// gives nothing instead of being cut to the largest one.
TEST(LaunchInteger, WholeDecimalNumbersOnly) {
  EXPECT_EQ(parseLaunchInteger("3"), 3);
  EXPECT_EQ(parseLaunchInteger("+3"), 3);
  EXPECT_EQ(parseLaunchInteger("-2"), -2);
  EXPECT_EQ(parseLaunchInteger("3.0"), std::nullopt);
  EXPECT_EQ(parseLaunchInteger(" 3"), std::nullopt);
  EXPECT_EQ(parseLaunchInteger("++3"), std::nullopt);
  EXPECT_EQ(parseLaunchInteger(""), std::nullopt);
  EXPECT_EQ(parseLaunchInteger("99999999999999999999"), std::nullopt);
}

}  // namespace
}  // namespace quova

namespace quova {
namespace {

// The harnesses' edge cases of a launch: which watchdog it arms and where its entries stand.
TEST(LaunchPlan, HarnessLaunchesArmOneHardTimeoutAndAskTheEntriesBeforeThePathIsChecked) {
  // The watchdog and the missing file are separate decisions: "gone.pdf --split" ends with
  // NoSuchFile but arms no timeout, and gone.pdf alone does neither.
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string_view> hardTimeout;
    bool noSuchFile;
  };
  const auto disk = std::map<std::string, PathKind>{{"p.pdf", PathKind::File}};
  for (const auto& c : std::vector<Case>{
           {{"--axdump", "p.pdf"}, std::nullopt, false},
           {{"--modeldelta", "p.pdf"}, std::nullopt, false},
           {{"--detectrevisions", "p.pdf"}, "--detectrevisions", false},
           {{"p.pdf", "--outline", "--labels", "{}"}, "--labels", false},  // one watchdog, the list's first
           {{"p.pdf", "--split"}, std::nullopt, false},
           {{"gone.pdf", "--split"}, std::nullopt, true},
           {{"gone.pdf", "--corpus", "/c"}, std::nullopt, true},
           {{"gone.pdf"}, std::nullopt, false},
       }) {
    auto plan = planLaunch(LaunchArgs(c.args), context(disk));
    const auto name = testing::PrintToString(c.args);
    EXPECT_EQ(plan.hardTimeoutFlag, c.hardTimeout) << name;
    EXPECT_EQ(plan.has(S::NoSuchFile), c.noSuchFile) << name;
    // The launch entries (the corpus runner among them) come before a missing path ends the launch.
    auto at = [&](S s) { return std::find(plan.steps.begin(), plan.steps.end(), s) - plan.steps.begin(); };
    // at() gives the length of the list for a step that is not planned, so a plan without Corpus
    // would fail the comparison below.
    if (c.noSuchFile) {
      EXPECT_LT(at(S::Corpus), at(S::NoSuchFile)) << name;
    }
  }
}

// The names are compared in full and in order, so adding, removing or moving an entry means
// changing this test with it.
TEST(LaunchPlan, EachStepAsksItsEntriesInTheirOrder) {
  using V = std::vector<std::string_view>;
  auto order = [](S s) {
    auto o = entryOrder(s);
    return V(o.begin(), o.end());
  };
  EXPECT_EQ(order(S::Corpus), V{"Corpus.launch"});
  EXPECT_EQ(order(S::DocumentHooks), (V{"Exchange.devLaunch", "SheetIndexUI.devLaunch", "Redaction.devLaunch",
                                        "DetectRevisionsMenu.devLaunch"}));
  EXPECT_EQ(order(S::CommonHooks),
            (V{"BatchCompare.devLaunch", "SearchController.devLaunch", "SplitMenu.devLaunch", "OverlayMenu.devLaunch",
               "DocTools.devLaunch", "PageTools.devLaunch", "BugReport.devLaunch", "OCR.devLaunch"}));
  EXPECT_EQ(order(S::AfterLaunchAids), V{"AXAudit.afterLaunch"});
  EXPECT_TRUE(order(S::OpenDocument).empty());
  const auto aids = captureAidOrder();
  // Guards the indexes below, the highest of which is 17. More aids may follow at the end, but one
  // put in earlier shifts the places checked here.
  ASSERT_GE(aids.size(), 18u);
  EXPECT_EQ(aids.front(), "Doc.screenshotAid");
  EXPECT_EQ(aids[4], "Tabs.screenshotAid");
  EXPECT_EQ(aids[8], "SplitMenu.screenshotAid");
  EXPECT_EQ(aids[17], "FilmstripController.screenshotAid");
}

}  // namespace
}  // namespace quova
