// Child processes from an argument vector: output, exit status, the output limit and descriptor 3.
#include <gtest/gtest.h>

#include <thread>

#include "platform/glib/GLibPtr.hpp"
#include "platform/process/ChildProcess.hpp"
#include "tests/unit/chest/ChestTestSupport.hpp"

namespace quova {
namespace {

TEST(ChildProcess, ArgumentsArriveAsTheyStand) {
  // A shell would expand $HOME and the asterisk and run what follows the semicolon; here echo
  // prints them unchanged, which shows that no shell takes part.
  auto out = ChildProcess::run({.argv = {"/bin/echo", "a b", "$HOME", "*", "; true"}});
  ASSERT_TRUE(out.has_value()) << out.error();
  EXPECT_EQ(*out, "a b $HOME * ; true\n");
}

TEST(ChildProcess, FailuresAreValues) {
  struct Case {
    ChildRequest request;
    std::string error;
  };
  std::vector<Case> cases;
  cases.push_back({{.argv = {"/bin/false"}}, "exit status 1"});
  // The child writes 5000 bytes against a limit of 4096, and the result is an error, not the first
  // 4096 bytes.
  cases.push_back({{.argv = {"/usr/bin/head", "-c", "5000", "/dev/zero"}, .outputLimit = 4096},
                   "more than 4096 bytes of output"});
  cases.push_back({{.argv = {"/bin/cat", "/dev/fd/3"}, .descriptor3 = "/nonexistent/file"},
                   "cannot open /nonexistent/file"});
  cases.push_back({{.argv = {}}, "no program"});
  for (const auto& c : cases) {
    auto out = ChildProcess::run(c.request);
    ASSERT_FALSE(out.has_value()) << c.error;
    EXPECT_EQ(out.error(), c.error);
  }
  // Only the failure is checked here, not its wording, unlike the cases above.
  EXPECT_FALSE(ChildProcess::run({.argv = {"/nonexistent/program"}}).has_value());
}

TEST(ChildProcess, TheFileGoesInAsDescriptor3) {
  test::ChestFolder dir;
  // The brackets and the space in the name show that it is taken as a plain path, not as a
  // pattern.
  auto file = dir.write("in [1].txt", "inside");
  auto out = ChildProcess::run({.argv = {"/bin/cat", "/dev/fd/3"}, .descriptor3 = file});
  ASSERT_TRUE(out.has_value()) << out.error();
  EXPECT_EQ(*out, "inside");
}

TEST(ChildProcess, AGivenEnvironmentIsTheChildsWholeEnvironment) {
  // Set in the parent just before the run, so an inherited environment would show up in the output
  // of env.
  g_setenv("QUOVA_CHILD_TEST_SET_HERE", "later", TRUE);
  auto out = ChildProcess::run({.argv = {"/usr/bin/env"}, .environment = std::vector<std::string>{"A=1", "B=two words"}});
  g_unsetenv("QUOVA_CHILD_TEST_SET_HERE");
  ASSERT_TRUE(out.has_value()) << out.error();
  EXPECT_EQ(*out, "A=1\nB=two words\n");
}

TEST(ChildProcess, CancellingEndsTheChild) {
  GObjectPtr<GCancellable> owned(g_cancellable_new());
  GCancellable* cancel = owned.get();
  // The thread gets the bare pointer; owned keeps the object alive, and the join comes before
  // owned is destroyed.
  std::thread later([cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    g_cancellable_cancel(cancel);
  });
  // Left alone, the child would end well after 30 seconds, so an error means that the cancel took
  // effect.
  auto out = ChildProcess::run({.argv = {"/bin/sleep", "30"}, .cancellable = cancel});
  later.join();
  EXPECT_FALSE(out.has_value());
}

}  // namespace
}  // namespace quova
