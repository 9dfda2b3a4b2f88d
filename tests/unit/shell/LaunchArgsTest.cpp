/*
 * Checks how a command line is divided into flags, the values they take and the paths left over,
 * and what is then decided from it. Values come first: what a flag takes can no longer be a path,
 * so a wrong count or shape would open the wrong file or none. Developer mode, the hard timeout,
 * unattended runs and the flag in force within a family are further questions put to the same
 * LaunchArgs. The last test turns to LaunchFlags, which finds the first unknown flag in the raw
 * arguments.
 */
#include <gtest/gtest.h>

#include "core/shell/LaunchArgs.hpp"
#include "core/shell/LaunchFlags.hpp"

namespace quova {
namespace {

using Args = std::vector<std::string>;

// A command line and the paths that must remain of it, in the order they were given.
struct PathsCase {
  Args args;
  Args paths;
};

class LaunchArgsPaths : public testing::TestWithParam<PathsCase> {};

// In {"--screenshot", "--labels", "{}", "plan.pdf"}, --screenshot meets a flag and takes nothing,
// --labels takes "{}", and plan.pdf is left as the only path.
TEST_P(LaunchArgsPaths, FlagValuesAreNeverPaths) {
  EXPECT_EQ(LaunchArgs(GetParam().args).paths(), GetParam().paths);
}

// Optional values are told by their look: --labels takes "{...}" or "[1,2]" but leaves
// "/tmp/none.pdf", and --signature takes "Ann Lee" but leaves "plan.PDF", whatever the case of the
// ending. The files after --combine belong to that flag, so none of them is opened as a path.
INSTANTIATE_TEST_SUITE_P(
    Table, LaunchArgsPaths,
    testing::Values(
        PathsCase{{"--sync-token", "https://sync.example", "tok123"}, {}},
        PathsCase{{"plan.pdf", "other.pdf"}, {"plan.pdf", "other.pdf"}},
        PathsCase{{"--labels", "{\"0\":\"A-1\"}", "plan.pdf"}, {"plan.pdf"}},
        PathsCase{{"--screenshot", "/tmp/out.png", "--bench", "plan.pdf"}, {"plan.pdf"}},
        // A flag where a value was expected stays a flag, and takes its own values.
        PathsCase{{"--screenshot", "--labels", "{}", "plan.pdf"}, {"plan.pdf"}},
        // Optional values are taken only when they have their shape.
        PathsCase{{"--listview", "plan.pdf"}, {"plan.pdf"}},
        PathsCase{{"--labels", "/tmp/none.pdf"}, {"/tmp/none.pdf"}},
        PathsCase{{"--labels", "[1,2]", "plan.pdf"}, {"plan.pdf"}},
        PathsCase{{"--listview", "{\"filter\":{}}", "plan.pdf"}, {"plan.pdf"}},
        PathsCase{{"--signature", "plan.PDF"}, {"plan.PDF"}},
        PathsCase{{"--signature", "Ann Lee", "plan.pdf"}, {"plan.pdf"}},
        PathsCase{{"--signed-answer", "cancel", "--sign-keychain", "id.p12", "plan.pdf"}, {"plan.pdf"}},
        // A set run names the folder right after its flag, then its own values.
        PathsCase{{"--setcsv", "/sets/a", "/tmp/out.csv"}, {"/sets/a"}},
        PathsCase{{"--setgroups", "/sets/a", "status"}, {"/sets/a"}},
        PathsCase{{"--combine", "a.pdf", "b.pdf", "--out", "c.pdf"}, {}},
        // Arguments beginning with "-" are flags, never paths; negative numbers can be values.
        PathsCase{{"-psn_0_1", "plan.pdf"}, {"plan.pdf"}},
        PathsCase{{"--cancel-after", "-1", "plan.pdf"}, {"plan.pdf"}},
        // A value flag at the end takes nothing.
        PathsCase{{"plan.pdf", "--screenshot"}, {"plan.pdf"}}));

// Values are given out all or none. With one of its two values --sync-token has none to offer, yet
// "server" is still used up and does not turn into a path.
TEST(LaunchArgs, ValuesNeedTheRequiredCount) {
  LaunchArgs short_({"--sync-token", "server"});
  EXPECT_EQ(short_.values("--sync-token"), std::nullopt);
  EXPECT_EQ(short_.syncToken(), std::nullopt);
  EXPECT_EQ(short_.paths(), Args{});

  LaunchArgs full({"--sync-token", "server", "token", "plan.pdf"});
  // Stops the test here if the pair is missing, since the next lines dereference it.
  ASSERT_TRUE(full.syncToken());
  EXPECT_EQ(full.syncToken()->first, "server");
  EXPECT_EQ(full.syncToken()->second, "token");
  EXPECT_EQ(full.firstPath(), "plan.pdf");

  // A following flag is not a value.
  EXPECT_EQ(LaunchArgs({"--sync-token", "server", "--bench"}).syncToken(), std::nullopt);
  // A present switch has an empty list of values; a missing flag has none.
  EXPECT_EQ(LaunchArgs({"--bench"}).values("--bench"), Args{});
  EXPECT_EQ(LaunchArgs({"plan.pdf"}).values("--bench"), std::nullopt);
  // The folder right after a set flag is a path and not one of its values, so the list starts with
  // "out.xlsx".
  EXPECT_EQ(LaunchArgs({"--setxlsx", "/sets/a", "out.xlsx", "sheets"}).values("--setxlsx"),
            (Args{"out.xlsx", "sheets"}));
}

// after() looks only at position: the argument behind the first occurrence, or nothing if the flag
// is last or absent.
TEST(LaunchArgs, AfterIsTheArgumentThatFollowsTheFirstOccurrence) {
  LaunchArgs a({"--out", "one.pdf", "--out", "two.pdf", "--screenshot"});
  EXPECT_EQ(a.after("--out"), "one.pdf");
  EXPECT_EQ(a.after("--screenshot"), std::nullopt);
  EXPECT_EQ(a.after("--missing"), std::nullopt);
  // Flags are matched with their case, so "--Out" is not "--out".
  EXPECT_FALSE(a.has("--Out"));
}

// Flags count by their whole name: --axdump makes a developer run and --axdumps does not.
// --signed-answer and --sign-keychain leave an ordinary launch ordinary; in the row after that it
// is --signatures that makes the difference. --overlay counts only with a .json file behind it.
TEST(LaunchArgs, DevModeComesFromTheDeveloperFlagsAndHarnessFamilies) {
  struct Case {
    Args args;
    bool dev;
  };
  for (const auto& c : std::vector<Case>{
           {{}, false},
           {{"plan.pdf"}, false},
           {{"--sync-token", "s", "t"}, false},
           {{"--signed-answer", "cancel", "--sign-keychain", "id.p12", "plan.pdf"}, false},
           {{"--signatures", "--signed-answer", "save", "plan.pdf"}, true},
           // Runs that open and change real files leave nothing behind either.
           {{"--axdump", "plan.pdf"}, true},
           {{"--modeldelta", "plan.pdf"}, true},
           {{"--leakcheck", "plan.pdf"}, true},
           {{"--bench", "--benchfull", "plan.pdf"}, true},
           {{"--benchfull", "plan.pdf"}, true},
           {{"--detectrevisions", "/sets/a"}, true},
           {{"--axdumps", "plan.pdf"}, false},
           {{"--labels", "{}", "plan.pdf"}, true},
           {{"--signature-vault"}, true},
           {{"--setcsv", "/sets/a", "out.csv"}, true},
           {{"--exportbax", "out.bax", "plan.pdf"}, true},
           {{"--combine", "a.pdf", "b.pdf"}, true},
           {{"plan.pdf", "--pdfa", "out.pdf"}, true},
           {{"--profile-export", "p.json"}, true},
           {{"--bugreport-dry", "r.zip", "plan.pdf"}, true},
           {{"--comparesets", "/old", "/new"}, true},
           {{"--overlay", "spec.json", "plan.pdf"}, true},
           {{"--overlay", "spec.txt", "plan.pdf"}, false},
           {{"--overlay", "spec.json", "--compare", "x.pdf"}, true},  // "--compare" is a developer flag itself
       }) {
    EXPECT_EQ(LaunchArgs(c.args).devMode(), c.dev) << testing::PrintToString(c.args);
  }
  // Next to --compare the overlay has no spec, so the last row above is a developer run through
  // --compare alone.
  EXPECT_EQ(LaunchArgs({"--overlay", "spec.json", "--compare", "x.pdf"}).overlaySpec(), std::nullopt);
}

// The list's order decides, not the command line's: --labels is given first here, but --bench
// stands earlier in the list. A flag without its value still counts, as --screenshot shows.
TEST(LaunchArgs, OneHardTimeoutFlagInListOrder) {
  EXPECT_EQ(LaunchArgs({"--labels", "{}", "--bench", "plan.pdf"}).hardTimeoutFlag(), "--bench");
  EXPECT_EQ(LaunchArgs({"plan.pdf", "--screenshot"}).hardTimeoutFlag(), "--screenshot");
  EXPECT_EQ(LaunchArgs({"--detectrevisions", "/sets/a"}).hardTimeoutFlag(), "--detectrevisions");
  EXPECT_EQ(LaunchArgs({"--welcome"}).hardTimeoutFlag(), std::nullopt);
  EXPECT_EQ(LaunchArgs({"--corpus", "/c"}).hardTimeoutFlag(), std::nullopt);
}

// A narrower question than the hard timeout: --screenshot arms one, but it is no unattended run
// here.
TEST(LaunchArgs, UnattendedRunFlags) {
  EXPECT_TRUE(LaunchArgs({"plan.pdf", "--outline"}).unattendedRun());
  EXPECT_TRUE(LaunchArgs({"--setindex", "/sets/a"}).unattendedRun());
  EXPECT_TRUE(LaunchArgs({"plan.pdf", "--bugreport-dry", "r.zip"}).unattendedRun());
  EXPECT_FALSE(LaunchArgs({"plan.pdf", "--importbpx", "p.bpx"}).unattendedRun());
  EXPECT_FALSE(LaunchArgs({"plan.pdf", "--screenshot", "o.png"}).unattendedRun());
  EXPECT_FALSE(LaunchArgs({"plan.pdf"}).unattendedRun());
}

// --transmittal comes first on the command line, but --setcsv comes first in the family's list and
// wins.
TEST(LaunchArgs, FamilyFlagInForceIsTheEarliestInItsList) {
  EXPECT_EQ(LaunchArgs({"--transmittal", "/s", "t.pdf", "--setcsv", "/s", "o.csv"}).setFlag(), "--setcsv");
  EXPECT_EQ(LaunchArgs({"--headers", "--reduce", "a.pdf"}).docToolsFlag(), "--reduce");
}

// Here the command line's order does count: --verbose is reported because it stands before --nope.
TEST(LaunchFlags, UnknownFlagIsTheFirstFlagTheApplicationDoesNotRead) {
  struct Case {
    Args args;
    std::optional<std::string> unknown;
  };
  const Case cases[] = {
      {{"plan.pdf"}, std::nullopt},
      {{"--help"}, std::nullopt},
      {{"--outline", "plan.pdf"}, std::nullopt},
      {{"--selftest", "--flatten", "--columns", "plan.pdf"}, std::nullopt},
      {{"--setcsv", "/sets/a", "/tmp/out.csv"}, std::nullopt},
      {{"--axdump", "plan.pdf"}, std::nullopt},
      {{"--split", "--horizontal", "plan.pdf"}, std::nullopt},
      // The set comparison's switch that takes its clouds off again after the run.
      {{"/sets/b", "--comparesets", "/sets/a", "--undo"}, std::nullopt},
      {{"--outlines", "plan.pdf"}, "--outlines"},
      {{"--screenshot", "/tmp/a.png", "--verbose", "--nope", "plan.pdf"}, "--verbose"},
      // A single dash is no flag of ours: it stays a path.
      {{"-x.pdf"}, std::nullopt},
  };
  // front() needs at least one argument, so a row with an empty command line cannot be added here.
  for (const auto& c : cases) EXPECT_EQ(LaunchFlags::unknownFlag(c.args), c.unknown) << c.args.front();
}

}  // namespace
}  // namespace quova
