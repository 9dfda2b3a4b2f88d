// The launch hooks' answers from the engine come on a later turn, when the window that asked may be gone
// and the application with it (a test starts the next delegate; the user closes the window). An answer
// that finds its window gone does nothing; while the window lives, the same answer ends the run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/document/LaunchHooks.hpp"
#include "app/shell/AppServices.hpp"
#include "core/document/MessageRouter.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/UiTestSupport.hpp"

namespace quova {
namespace {

// The application: counts the ends asked for in a record that outlives it.
class HooksLifetimeApp : public AppServices {
 public:
  HooksLifetimeApp(std::vector<std::string> args, std::shared_ptr<std::vector<int>> ends)
      : args_(std::move(args)), ends_(std::move(ends)) {}
  const LaunchArgs& args() const override { return args_; }
  bool devMode() const override { return true; }
  const std::vector<std::shared_ptr<Doc>>& docs() const override { return docs_; }
  void openIn(Doc&, const std::filesystem::path&) override {}
  void terminate(int status) override { ends_->push_back(status); }
  std::shared_ptr<Doc> focusedDoc() const override { return nullptr; }
  void toggleToolPalette() override {}
  bool markupsShown() const override { return true; }
  const DefaultsAccess& defaults() const override { return defaults_; }

 private:
  LaunchArgs args_;
  std::shared_ptr<std::vector<int>> ends_;
  std::vector<std::shared_ptr<Doc>> docs_;
  DefaultsAccess defaults_;
};

// The window's engine: keeps the answers the hooks wait for, to give them when the test says.
class HooksLifetimeWindow : public LaunchHooks::Window {
 public:
  void call(const std::string&) override {}
  void pageAsync(const std::string&, const Json&, LaunchHooks::AsyncDone done) override {
    pending.push_back(std::move(done));
  }
  std::string documentURL(const std::filesystem::path& file) override { return "file://" + file.string(); }
  std::vector<LaunchHooks::AsyncDone> pending;
};

struct HooksCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;       // the engine's message that starts the hook
  bool answered;             // the hook waits on an engine answer (else on a timer)
  std::optional<Json> answer;
  int status;                // how the run ends while the window lives
};

const HooksCase kHooksCases[] = {
    {"outline", {"--outline"}, "page", true, Json("1 Plans"), 0},
    {"labels", {"--labels", "{}"}, "page", true, Json{{"pages", Json::array()}, {"n", 0}}, 0},
    {"stamp", {"--stamp", "Approved"}, "page", true, Json("not placed"), 1},
    {"saved", {"--selftest"}, "saved", false, std::nullopt, 0},
};

enum class Gone { Nothing, Window, WindowAndApplication };

// Starts the case's hook and lets its answer come after `gone`; answers the ends the run asked for.
std::vector<int> runHook(const HooksCase& c, Gone gone) {
  auto ends = std::make_shared<std::vector<int>>();
  auto app = std::make_unique<HooksLifetimeApp>(c.args, ends);
  HooksLifetimeWindow window;
  MessageRouter messages;
  auto hooks = std::make_unique<LaunchHooks>(window, *app, messages);
  messages.route(c.message, Json::object());
  if (c.answered) {
    EXPECT_EQ(window.pending.size(), 1u);
  }
  if (gone != Gone::Nothing) hooks.reset();
  if (gone == Gone::WindowAndApplication) app.reset();
  for (auto& done : window.pending) done(c.answer, std::nullopt);
  // The timer's second: waited for while the window lives, and let pass when it is gone.
  if (!c.answered && gone == Gone::Nothing) test::runUntil([&] { return !ends->empty(); }, 10);
  if (!c.answered && gone != Gone::Nothing) test::pump(1.5);
  return *ends;
}

TEST(LaunchHooksLifetime, AnAnswerAfterTheWindowIsGoneDoesNothing) {
  test::startGtk();
  for (const auto& c : kHooksCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runHook(c, Gone::Nothing), std::vector<int>{c.status}) << "the answer ends the run";
    EXPECT_TRUE(runHook(c, Gone::Window).empty());
    EXPECT_TRUE(runHook(c, Gone::WindowAndApplication).empty());
  }
}

}  // namespace
}  // namespace quova
