#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <ostream>

#include "core/shell/LaunchForward.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

using Args = std::vector<std::string>;
using LaunchForward::PlatformString;

constexpr std::string_view kCwd = "/home/ann/drawings";

LaunchForward::Environment noEnvironment() {
  return [](std::string_view) { return std::optional<std::string>(); };
}

struct ForwardCase {
  Args args;
  Args uris;  // empty: the launch is left to the full program
};

// The case's name in the test list: its arguments.
void PrintTo(const ForwardCase& c, std::ostream* out) { *out << testing::PrintToString(c.args); }

class LaunchForwardPlan : public testing::TestWithParam<ForwardCase> {};

TEST_P(LaunchForwardPlan, OnlyPlainPathsAreHandedOverAsTheirFileUris) {
  const auto request = LaunchForward::plan(GetParam().args, kCwd, noEnvironment());
  if (GetParam().uris.empty()) {
    EXPECT_FALSE(request.has_value());
    return;
  }
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->uris, GetParam().uris);
  EXPECT_EQ(request->busName, "com.brenmoor.quova");
  EXPECT_EQ(request->objectPath, "/com/brenmoor/quova");
  EXPECT_EQ(request->cwd, kCwd);
  EXPECT_TRUE(request->platform.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LaunchForwardPlan,
    testing::Values(
        ForwardCase{{"A-101.pdf"}, {"file:///home/ann/drawings/A-101.pdf"}},
        ForwardCase{{"/plans/A-101.pdf", "../S-201.pdf"},
                    {"file:///plans/A-101.pdf", "file:///home/ann/S-201.pdf"}},
        // "." and ".." and doubled slashes fold away; characters a URI cannot hold are escaped.
        ForwardCase{{"./sets/..//First Floor #2.pdf"}, {"file:///home/ann/drawings/First%20Floor%20%232.pdf"}},
        ForwardCase{{"Überplan.pdf"}, {"file:///home/ann/drawings/%C3%9Cberplan.pdf"}},
        // Folders and paths that do not exist go over as they are: the running application reports them.
        ForwardCase{{"/sets/Tower"}, {"file:///sets/Tower"}},
        ForwardCase{{"/nowhere/none.pdf"}, {"file:///nowhere/none.pdf"}},
        // Nothing to open: the full program activates the running application or starts one.
        ForwardCase{{}, {}},
        // Flags anywhere make a developer run, an error or a question.
        ForwardCase{{"--outline", "A-101.pdf"}, {}},
        ForwardCase{{"A-101.pdf", "--bench"}, {}},
        ForwardCase{{"A-101.pdf", "--screenshot", "out.png"}, {}},
        ForwardCase{{"-h"}, {}},
        ForwardCase{{"--help"}, {}},
        ForwardCase{{"--frobnicate", "A-101.pdf"}, {}},
        ForwardCase{{"-"}, {}},
        ForwardCase{{"--", "A-101.pdf"}, {}},
        ForwardCase{{"-odd name.pdf"}, {}},
        // GApplication would read these as URIs (or as the working folder itself).
        ForwardCase{{"file:///plans/A-101.pdf"}, {}},
        ForwardCase{{"https://example.com/A-101.pdf"}, {}},
        ForwardCase{{"A-101.pdf", "sftp://host/S-201.pdf"}, {}},
        ForwardCase{{"C:A-101.pdf"}, {}},
        ForwardCase{{""}, {}},
        ForwardCase{{"A-101.pdf", ""}, {}}));

TEST(LaunchForward, AnAbsolutePathWithAColonIsStillAPath) {
  EXPECT_EQ(LaunchForward::uriFor("/plans/rev:2.pdf", kCwd), "file:///plans/rev:2.pdf");
  // A colon after a character no scheme holds does not make a scheme.
  EXPECT_EQ(LaunchForward::uriFor("A_101:rev2.pdf", kCwd), "file:///home/ann/drawings/A_101:rev2.pdf");
}

TEST(LaunchForward, TheObjectPathIsTheIdWithSlashesAndUnderscores) {
  EXPECT_EQ(LaunchForward::objectPathFor("com.brenmoor.quova"), "/com/brenmoor/quova");
  EXPECT_EQ(LaunchForward::objectPathFor("org.example.plan-viewer"), "/org/example/plan_viewer");
}

// A launch asks the bus only while the instance file is held: missing or let go, the full program starts
// at once; held by the running instance, the files are handed over.
TEST(LaunchForward, TheInstanceFileTellsWhetherAnInstanceMayRun) {
  test::TempFolder runtime("quova-instance");
  const auto path = LaunchForward::instanceFilePath(runtime.path().string(), "com.brenmoor.quova");
  EXPECT_EQ(path, runtime.path().string() + "/com.brenmoor.quova.instance");
  EXPECT_FALSE(LaunchForward::instanceMayRun(path)) << "never made";

  const int held = LaunchForward::holdInstance(path);
  ASSERT_GE(held, 0);
  struct stat made {};
  ASSERT_EQ(0, ::stat(path.c_str(), &made));
  EXPECT_EQ(0600u, made.st_mode & 0777u) << "the user's alone";
  EXPECT_TRUE(LaunchForward::instanceMayRun(path)) << "held";
  EXPECT_EQ(-1, LaunchForward::holdInstance(path)) << "a second instance does not take it too";

  ::close(held);
  EXPECT_FALSE(LaunchForward::instanceMayRun(path)) << "let go when the instance ends";
  const int again = LaunchForward::holdInstance(path);
  EXPECT_GE(again, 0) << "the next instance takes it";
  ::close(again);
}

TEST(LaunchForward, AnInstanceFileThatCantBeReadLeavesTheQuestionToTheBus) {
  test::TempFolder runtime("quova-instance");
  const auto path = LaunchForward::instanceFilePath(runtime.path().string(), "com.brenmoor.quova");
  // A link in the file's place is not followed: the launch asks the bus rather than guess.
  ASSERT_EQ(0, ::symlink((runtime.path() / "elsewhere").c_str(), path.c_str()));
  EXPECT_TRUE(LaunchForward::instanceMayRun(path));
  EXPECT_EQ(-1, LaunchForward::holdInstance(path));
  EXPECT_FALSE(std::filesystem::exists(runtime.path() / "elsewhere")) << "nothing made through the link";
}

struct TokenCase {
  std::map<std::string, std::string> env;
  std::optional<std::string> token;
};

void PrintTo(const TokenCase& c, std::ostream* out) { *out << testing::PrintToString(c.env); }

class LaunchForwardToken : public testing::TestWithParam<TokenCase> {};

TEST_P(LaunchForwardToken, TheLaunchsStartupTokenGoesWithTheFiles) {
  const auto env = GetParam().env;
  const auto request = LaunchForward::plan({"A-101.pdf"}, kCwd, [&](std::string_view name) {
    auto it = env.find(std::string(name));
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
  ASSERT_TRUE(request.has_value());
  std::vector<PlatformString> expected;
  if (GetParam().token) expected = {{"desktop-startup-id", *GetParam().token}};
  EXPECT_EQ(request->platform, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LaunchForwardToken,
    testing::Values(TokenCase{{}, std::nullopt},
                    TokenCase{{{"DESKTOP_STARTUP_ID", "launcher-42_TIME1234"}}, "launcher-42_TIME1234"},
                    TokenCase{{{"XDG_ACTIVATION_TOKEN", "wl-token"}}, "wl-token"},
                    TokenCase{{{"XDG_ACTIVATION_TOKEN", "wl-token"}, {"DESKTOP_STARTUP_ID", "x11-id"}}, "x11-id"},
                    TokenCase{{{"XDG_ACTIVATION_TOKEN", "wl-token"}, {"DESKTOP_STARTUP_ID", ""}}, "wl-token"},
                    TokenCase{{{"DESKTOP_STARTUP_ID", ""}}, std::nullopt},
                    TokenCase{{{"DESKTOP_STARTUP_ID", "bad\xff"}}, std::nullopt}));

}  // namespace
}  // namespace quova
