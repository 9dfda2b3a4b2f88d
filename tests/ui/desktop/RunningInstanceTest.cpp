// Files and folders handed to the running application: a second `quova PATH` (what the file manager
// and `gio open` start through the desktop entry) finds this instance on the session bus, hands its
// path over through GApplication's open and ends; the path opens here, in a window of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "app/document/Doc.hpp"
#include "core/sets/WindowSet.hpp"
#include "app/shell/AppDelegate.hpp"
#include "core/shell/ProductName.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

const fs::path kSample = fs::path(QUOVA_SOURCE_DIR) / "resources" / "Samples" / "A-101 First Floor Plan.pdf";

// Runs the built program with one path and answers its exit status once it ends by itself, or none
// when it is still running after `seconds` (it is then stopped).
std::optional<int> secondLaunch(const std::string& path, double seconds = 30) {
  std::string program = (fs::path(QUOVA_BINARY_DIR) / "quova").string();
  std::vector<char*> argv{program.data(), const_cast<char*>(path.c_str()), nullptr};
  GPid pid = 0;
  GErrorPtr error;
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                     outParam(error))) {
    ADD_FAILURE() << error->message;
    return std::nullopt;
  }
  std::optional<int> status;
  auto* watch = new std::optional<int>*(&status);
  g_child_watch_add(
      pid,
      [](GPid child, gint wait, gpointer data) {
        auto** out = static_cast<std::optional<int>**>(data);
        if (*out) **out = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
        g_spawn_close_pid(child);
        delete out;
      },
      watch);
  // The main loop turns meanwhile: the handed-over path reaches this instance through it.
  if (!test::runUntil([&] { return status.has_value(); }, seconds)) {
    *watch = nullptr;
    kill(pid, SIGKILL);
  }
  return status;
}

class RunningInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    test::startGtk();
    folder = fs::temp_directory_path() / ("quova-desktop-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Set");
    fs::copy_file(kSample, folder / "Set" / "A-101.pdf");
    fs::copy_file(test::kFixtures / "outline.pdf", folder / "Set" / "S-201.pdf");
    // The instance a user started: the application under its own name, first on the bus.
    app = Gtk::Application::create(std::string(ProductName::applicationId), Gio::Application::Flags::HANDLES_OPEN);
    ASSERT_TRUE(app->register_application());
    ASSERT_FALSE(app->is_remote());
    delegate = std::make_unique<AppDelegate>();
    delegate->attach(app, LaunchArgs({kSample.string()}));
    delegate->setDefaults({[this](std::string_view key) -> std::optional<Json> {
                             auto it = stored.find(std::string(key));
                             return it == stored.end() ? std::nullopt : std::optional(it->second);
                           },
                           [this](std::string_view key, const Json& value) { stored[std::string(key)] = value; }});
    delegate->placement().setWorkingArea([] { return WindowFrame{0, 0, 1920, 1200}; });
    delegate->listen();
    delegate->launch();
  }

  void TearDown() override {
    if (delegate) {
      auto docs = delegate->docs();
      for (auto& d : docs) d->close();
      test::runUntil([&] { return delegate->docs().empty(); }, 10);
      delegate.reset();
    }
    test::pump(0.05);
    fs::remove_all(folder);
  }

  bool loaded(Doc& doc) {
    return test::runUntil([&] { return doc.url().has_value(); }, 30);
  }

  fs::path folder;
  Glib::RefPtr<Gtk::Application> app;
  std::unique_ptr<AppDelegate> delegate;
  std::map<std::string, Json> stored;
};

TEST_F(RunningInstance, ASecondLaunchHandsItsFileAndFolderToTheRunningInstance) {
  ASSERT_EQ(delegate->docs().size(), 1u);
  ASSERT_TRUE(loaded(*delegate->docs()[0]));

  // A second file: the second process ends at once and the file gets a second window here.
  EXPECT_EQ(secondLaunch((test::kFixtures / "outline.pdf").string()), 0);
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().size() == 2; }, 10));
  auto second = delegate->docs()[1];
  ASSERT_TRUE(loaded(*second));
  EXPECT_EQ(second->url(), test::kFixtures / "outline.pdf");
  EXPECT_TRUE(second->window().get_visible());
  EXPECT_EQ(second->window().get_application(), app);

  // A folder, as the file manager hands one over: it opens as a set in a window of its own.
  EXPECT_EQ(secondLaunch((folder / "Set").string()), 0);
  ASSERT_TRUE(test::runUntil([&] { return delegate->docs().size() == 3; }, 10));
  auto set = delegate->docs()[2];
  ASSERT_TRUE(loaded(*set));
  EXPECT_EQ(set->set().folder(), fs::canonical(folder / "Set"));
  EXPECT_EQ(set->set().files().size(), 2u);
  EXPECT_EQ(set->url()->parent_path(), fs::canonical(folder / "Set"));

  // The first file again, named another way: its window comes forward and nothing new opens.
  EXPECT_EQ(secondLaunch((kSample.parent_path() / "." / kSample.filename()).string()), 0);
  test::pump(1.0);
  EXPECT_EQ(delegate->docs().size(), 3u);
}

}  // namespace
