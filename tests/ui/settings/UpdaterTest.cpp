// Update checks against a feed server on the loopback address: the user's check announces a newer
// version in an alert with a link to its notes and says when it failed; an automatic check that fails
// says nothing.
#include "app/settings/Updater.hpp"

#include <gtest/gtest.h>

#include "tests/support/FeedServer.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
using Kind = UpdateFeed::Outcome::Kind;

namespace {

class UpdaterTest : public ::testing::Test {
 protected:
  // GTK starts before the fixture's window is made, also when this suite is the process's first.
  static void SetUpTestSuite() { test::startGtk(); }
  void SetUp() override {
    parent.set_default_size(400, 300);
    parent.present();
    Updater::shared().onOutcome = [this](const UpdateFeed::Outcome& o, bool) { outcome = o; };
  }
  void TearDown() override {
    Updater::shared().onOutcome = nullptr;
    g_unsetenv("QUOVA_UPDATE_FEED");
    for (auto* d : alerts()) d->response(Gtk::ResponseType::OK);
    test::pump(0.1);
  }

  // Runs a check of the feed at `path` and waits for its outcome.
  void check(const std::string& path, bool user) {
    g_setenv("QUOVA_UPDATE_FEED", server.url(path).c_str(), TRUE);
    outcome.reset();
    Updater::shared().check(user, &parent);
    ASSERT_TRUE(test::runUntil([&] { return outcome.has_value(); }, 30));
    test::pump(0.2);
  }

  static std::vector<Gtk::MessageDialog*> alerts() {
    std::vector<Gtk::MessageDialog*> out;
    for (auto* w : Gtk::Window::list_toplevels())
      if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w); d && d->get_visible()) out.push_back(d);
    return out;
  }

  test::FeedServer server;
  Gtk::Window parent;
  std::optional<UpdateFeed::Outcome> outcome;
};

TEST_F(UpdaterTest, TheUsersCheckAnnouncesANewerVersion) {
  check("/newer.json", true);
  EXPECT_EQ(outcome->kind, Kind::Newer);
  // The feed was asked with the running version and the system's.
  EXPECT_EQ(server.queries["/newer.json"].rfind("v=" + Updater::runningVersion() + "&os=", 0), 0u);
  auto shown = alerts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(std::string(shown[0]->property_text().get_value()), "Quova PDF 0.2.0 is available");
  EXPECT_EQ(shown[0]->get_transient_for(), &parent);
  EXPECT_NE(shown[0]->get_widget_for_response(1), nullptr);  // "Release Notes"
  shown[0]->response(Gtk::ResponseType::OK);
  test::pump(0.1);
  EXPECT_TRUE(alerts().empty());
  EXPECT_TRUE(Updater::shared().canCheck());
}

TEST_F(UpdaterTest, FailuresAreToldOnlyWhenTheUserAsked) {
  check("/missing.json", true);
  EXPECT_EQ(outcome->kind, Kind::Failed);
  auto shown = alerts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(std::string(shown[0]->property_text().get_value()), "Couldn't check for updates");
  shown[0]->response(Gtk::ResponseType::OK);
  test::pump(0.1);

  for (const char* path : {"/garbage.json", "/missing.json", "/same.json"}) {
    check(path, false);
    EXPECT_TRUE(alerts().empty()) << path;
  }
  // An automatic check of a newer version is announced.
  check("/newer.json", false);
  EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(UpdaterTest, AFeedOverPlainHttpToAnotherHostIsNeverFetched) {
  g_setenv("QUOVA_UPDATE_FEED", "http://updates.example.com/feed.json", TRUE);
  outcome.reset();
  Updater::shared().check(true, &parent);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->reason, "The update feed must be reached over https.");
}

}  // namespace
